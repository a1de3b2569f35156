// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// A long result laid out on one line as the result label draws it: a list of runs, each
// a piece of the text that is measured exactly as it is drawn and drawn as a unit at its
// measured place, so that the line's width is the drawn text's in any script, and a
// repaint of any part of it draws what a repaint of the whole draws there.
#pragma once

#include <QFont>
#include <QHash>
#include <QRect>
#include <QString>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "app/widgets/result_items.h"

class QPainter;

namespace olmiron {

// A piece of the text: QChars [first, first + length), in one direction. A plain run
// holds only characters that need no shaping (Latin, Cyrillic, Greek, CJK and the like,
// without marks) and is drawn without shaping or kerning, so that its width is the sum
// of its characters' widths; a shaped run is drawn and measured with the font's shaping.
struct TextRun {
  qsizetype first = 0;
  qsizetype length = 0;
  bool right_to_left = false;
  bool shaped = false;
};

// Runs [first, end) of a line, in visual order.
struct PaintedRuns {
  qsizetype first = 0;
  qsizetype end = 0;

  friend bool operator==(const PaintedRuns&, const PaintedRuns&) = default;
};

// The runs to draw for the `exposed` rectangle, from where each run ends, in visual
// order (`ends`, not decreasing, x 0 being the line's left end), with the line's left
// end at x `left`: every run that reaches into the rectangle's columns widened by
// `overhang` on each side, for glyphs that overhang their run; at most `max_runs` of
// them from the left, so that a pile of runs with no width costs a bounded paint. An
// empty rectangle gives none. Costs O(log runs).
[[nodiscard]] PaintedRuns runs_to_paint(std::span<const qreal> ends, qreal left, QRect exposed,
                                        qreal overhang, qsizetype max_runs);

// The layout of one text in one font.
class ResultRuns {
 public:
  // The most QChars in a run: enough that a paint draws a few runs, few enough that it
  // shapes a few hundred characters, whatever the text's length.
  static constexpr qsizetype max_run_characters = 256;

  // Lays `text` out in `font`: the list's punctuation left to right, each of `items` in
  // the direction of its first strong character, cut into runs at grapheme boundaries
  // where shaping does not reach across. A text with no items is laid out as one item.
  // Plain runs cost a table look-up a character; a shaped run's width is taken from an
  // equal run before it where there is one, and equal items are laid out once.
  void layOut(const QString& text, const std::vector<ItemSpan>& items, const QFont& font);
  void clear();

  [[nodiscard]] qreal width() const { return ends_.empty() ? 0 : ends_.back(); }
  // In visual order, and where each ends, as for runs_to_paint().
  [[nodiscard]] const std::vector<TextRun>& runs() const { return runs_; }
  [[nodiscard]] std::span<const qreal> ends() const { return ends_; }

  // Draws what `exposed` needs of the line laid out from `text`, its left end at x
  // `left` and its baseline at y `baseline`, in the painter's pen.
  void draw(QPainter& painter, const QString& text, qreal left, qreal baseline,
            QRect exposed) const;

  // From x to x of the character at `index` of `text`, counted from the line's left end;
  // `index` at the text's end gives the place after its last character. Costs
  // O(log runs + a run's length).
  [[nodiscard]] std::pair<qreal, qreal> characterSpan(const QString& text, qsizetype index) const;
  // The index of the character at x `x` from the line's left end, or the nearer end.
  [[nodiscard]] qsizetype indexAt(const QString& text, qreal x) const;

 private:
  void layOutSegment(const QString& text, qsizetype first, qsizetype end, bool item);
  [[nodiscard]] qreal measured(const QString& text, const TextRun& run);
  [[nodiscard]] const QFont& fontOf(const TextRun& run) const;
  [[nodiscard]] qreal startOf(std::size_t run) const;

  QFont shaped_font_;
  QFont plain_font_;
  // The plain font's width of each QChar, NaN until it is measured; kept while the
  // font stays.
  std::vector<qreal> plain_widths_;
  // While layOut() runs: the width of each shaped run's content, left to right and
  // right to left, so that a long repeated word is shaped once a distinct run.
  std::array<QHash<QStringView, qreal>, 2> shaped_widths_;
  std::vector<TextRun> runs_;
  std::vector<qreal> ends_;
  // The runs' indices in text order.
  std::vector<std::size_t> in_text_order_;
};

}  // namespace olmiron
