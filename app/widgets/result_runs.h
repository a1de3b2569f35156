// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// A result laid out on one line as the result label draws it: a list of runs, each
// a piece of the text drawn as a unit at its place, and measured exactly as it is drawn
// before it is drawn, so that the glyphs of neighbouring runs meet in any script, and a
// repaint of any part of it draws what a repaint of the whole draws there.
//
// Shaping is what costs (a microsecond a character of Arabic or Devanagari), so only
// the first eager_shaped_characters of shaped text are shaped when the text is laid
// out. Every later shaped run is first given an estimate, the sum of its characters'
// advances one by one, and is shaped when it is first drawn or asked for (refine());
// the difference then goes to a nearby run that is still an estimate, on the side
// where nothing has been drawn, so that neither the line's width nor any run already
// drawn moves: what was drawn stays where it is, and the label keeps its size and its
// centre.
#pragma once

#include <QBrush>
#include <QColor>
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
  // Whether the run's width is the one it is drawn at: always for a plain run; for a
  // shaped one, once it has been shaped.
  bool exact = true;
};

// Runs [first, end) of a line, in visual order.
struct PaintedRuns {
  qsizetype first = 0;
  qsizetype end = 0;

  friend bool operator==(const PaintedRuns&, const PaintedRuns&) = default;
};

// The runs that reach into the `exposed` rectangle, from where each run ends, in visual
// order (`ends`, not decreasing, x 0 being the line's left end), with the line's left
// end at x `left`: every run that reaches into the rectangle's columns widened by
// `overhang` on each side, for glyphs that overhang their run. Of these a paint draws
// those that painted_run() gives. An empty rectangle gives none. Costs O(log runs).
[[nodiscard]] PaintedRuns runs_to_paint(std::span<const qreal> ends, qreal left, QRect exposed,
                                        qreal overhang);

// How many runs a paint draws at most where they stand within a pixel of each other.
inline constexpr qsizetype max_runs_in_a_pixel = 8;

// The first run from `run` on that a paint draws: every run but one that, with the
// max_runs_in_a_pixel - 1 runs before it, spans less than a pixel. So a pile of runs
// with no width (a long run of marks with nothing to stand on, cut into runs) costs a
// bounded paint, and every rectangle that reaches a run draws it or leaves it alike.
// `ends.size()` when there is none. Costs O(log runs) for each place it passes.
//
//   painted_run({10, 10, ..., 10, 20}, 0)  // run 0; from run 8 on, 20 at the end
[[nodiscard]] qsizetype painted_run(std::span<const qreal> ends, qsizetype run);

// A part of the text drawn as selected: QChars [first, end), filled with `highlight`
// over the line's rows [top, top + height), its glyphs in `highlighted_text`.
struct DrawnSelection {
  qsizetype first = 0;
  qsizetype end = 0;
  qreal top = 0;
  qreal height = 0;
  QBrush highlight;
  QColor highlighted_text;
};

// The layout of one text in one font.
class ResultRuns {
 public:
  // The most QChars in a run: enough that a paint draws a few runs, few enough that it
  // shapes a few hundred characters, whatever the text's length.
  static constexpr qsizetype max_run_characters = 256;
  // How many characters of shaped runs layOut() shapes before it estimates the rest:
  // a few milliseconds of shaping, and all of any text of ordinary length.
  static constexpr qsizetype eager_shaped_characters = 16'384;

  // Lays `text` out in `font`: the list's punctuation left to right, each of `items` in
  // the direction of its first strong character, cut into runs at grapheme boundaries
  // where shaping does not reach across. A text with no items is laid out as one item.
  // A text of up to eager_shaped_characters is shaped throughout; in a longer one, runs
  // of characters that need no shaping are plain.
  // Plain runs cost a table look-up a character; a shaped run's width is taken from an
  // equal run before it where there is one, and equal items are laid out once; past
  // eager_shaped_characters of shaping a shaped run costs a table look-up a character.
  void layOut(const QString& text, const std::vector<ItemSpan>& items, const QFont& font);
  void clear();

  [[nodiscard]] qreal width() const { return ends_.empty() ? 0 : ends_.back(); }
  // In visual order, and where each ends, as for runs_to_paint().
  [[nodiscard]] const std::vector<TextRun>& runs() const { return runs_; }
  [[nodiscard]] std::span<const qreal> ends() const { return ends_; }

  // Draws what `exposed` needs of the line laid out from `text`, its left end at x
  // `left` and its baseline at y `baseline`, in the painter's pen, having shaped the
  // estimates among the runs it reaches (refine()); the part of `selection` among them
  // as selected. Costs the runs it draws.
  void draw(QPainter& painter, const QString& text, qreal left, qreal baseline, QRect exposed,
            const DrawnSelection& selection = {});

  // From x to x of the character at `index` of `text`, counted from the line's left end;
  // `index` at the text's end gives the place after its last character. A run not yet
  // refined stands at its estimated place. Costs O(log runs + a run's length).
  [[nodiscard]] std::pair<qreal, qreal> characterSpan(const QString& text, qsizetype index) const;
  // The index of the character at x `x` from the line's left end, or the nearer end.
  [[nodiscard]] qsizetype indexAt(const QString& text, qreal x) const;
  // The place between characters nearest x `x`, where a click there puts the caret.
  [[nodiscard]] qsizetype cursorAt(const QString& text, qreal x) const;
  // The x of the caret before the character at `index` (after the last at the text's
  // end), on the side the character's direction starts from.
  [[nodiscard]] qreal cursorX(const QString& text, qsizetype index) const;
  // Makes exact what draw() would for `exposed` (refine()), without drawing it: places
  // found after it stay put when that part is drawn. Costs the shaping of those runs.
  void settleFor(const QString& text, qreal left, QRect exposed);

 private:
  // Makes runs [first, end) (in visual order) exact, shaping those that are estimates,
  // and keeps them where they then are, as drawn: each newly shaped stretch keeps its
  // left end and settles its difference with the estimates among the runs not yet
  // drawn after it, or, where a drawn run follows, keeps its right end and settles with
  // those before it. Only where drawn runs stand on both sides do drawn runs move (the
  // nearest estimate, right or else left, settles), and only with no estimate left
  // does the line's width change. Costs the shaping of the runs.
  void refine(const QString& text, qsizetype first, qsizetype end);
  // The runs draw() draws for `exposed`, made exact first.
  [[nodiscard]] PaintedRuns settledRunsFor(const QString& text, qreal left, QRect exposed);
  void layOutSegment(const QString& text, qsizetype first, qsizetype end, bool item);
  [[nodiscard]] qreal measured(const QString& text, TextRun& run);
  [[nodiscard]] qreal shapedWidth(const QString& text, const TextRun& run) const;
  [[nodiscard]] qreal estimated(const QString& text, const TextRun& run);
  // Sets runs [first, first + widths.size()) to `widths` and settles the difference
  // as refine() says.
  void settle(qsizetype first, const std::vector<qreal>& widths);
  [[nodiscard]] qreal widthOf(std::size_t run) const { return ends_[run] - startOf(run); }
  [[nodiscard]] const QFont& fontOf(const TextRun& run) const;
  [[nodiscard]] qreal startOf(std::size_t run) const;
  // The run, in visual order, that holds the character at `index`; the last in text
  // order for the text's end.
  [[nodiscard]] std::size_t runHolding(qsizetype index) const;
  // The run, in visual order, at x `x` (the first or the last beyond the line's ends),
  // and x within it.
  [[nodiscard]] std::pair<std::size_t, qreal> runAt(qreal x) const;

  QFont shaped_font_;
  QFont plain_font_;
  // The plain font's width of each QChar, NaN until it is measured; kept while the
  // font stays.
  std::vector<qreal> plain_widths_;
  // The shaped font's advance of each code point drawn alone, NaN until it is measured,
  // for the estimates; marks and format characters count for nothing. Empty (and 512 KiB
  // once made) until a text is long enough to need an estimate.
  std::vector<qreal> estimate_widths_;
  QHash<char32_t, qreal> astral_estimate_widths_;
  // While layOut() runs: how many characters it has shaped.
  qsizetype shaped_characters_ = 0;
  // While layOut() runs: whether the text is short enough that every run is shaped.
  bool shape_all_ = false;
  // While layOut() runs: the width of each shaped run's content, left to right and
  // right to left, so that a long repeated word is shaped once a distinct run.
  std::array<QHash<QStringView, qreal>, 2> shaped_widths_;
  std::vector<TextRun> runs_;
  std::vector<qreal> ends_;
  // Whether each run has been drawn (or refined), after which it stays where it is.
  std::vector<bool> drawn_;
  // The runs' indices in text order.
  std::vector<std::size_t> in_text_order_;
};

}  // namespace olmiron
