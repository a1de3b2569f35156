// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The text model of the text entry, with no widget in it: a whole text of which a line
// edit shows and edits only an excerpt, the selection in the whole text, and the undo
// history of the operations on the whole text.
#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace olmiron {

// A whole text of which a line edit holds the excerpt around the cursor.
//
// The model keeps the whole text as it was when the excerpt was last placed, with the
// excerpt's bounds in it; what lies before and after the excerpt stays as it was, and
// the excerpt itself is whatever the line edit holds now, which every question about
// the whole text is given as an `Excerpt`. place() cuts the excerpt: about
// excerpt_characters long and centred on the cursor, never splitting a surrogate pair,
// and the whole text when it has at most twice that. A selection's anchor may lie
// outside the excerpt; the line edit then selects from the excerpt's edge facing it.
//
// The history holds whole texts, each with its selection, kept as the QString it was
// (implicitly shared, so keeping one copies nothing), at most max_undo_steps texts of
// max_undo_characters in all, dropping the oldest but always keeping the latest. The
// line edit's own history of edits within the excerpt is newer than all of it; the
// entry interleaves the two.
//
//   ExcerptedText model(8);
//   const auto shown = model.place(QStringLiteral("abcdefghijklmnopqrst"), 10, 10);
//   // shown.text == "ghijklmn", shown.cursor == 4, model.excerptStart() == 6
//   model.text(u"ghiXklmn");  // "abcdefghiXklmnopqrst"
class ExcerptedText {
 public:
  static constexpr qsizetype default_excerpt_characters = 10'000;
  // Bounds on the whole texts kept for undo, the latest of which is always kept.
  static constexpr std::size_t max_undo_steps = 100;
  static constexpr qsizetype max_undo_characters = 32'000'000;

  // A whole text, with its selection's anchor and the cursor (equal when none).
  struct Snapshot {
    QString text;
    qsizetype cursor = 0;
    qsizetype anchor = 0;
  };
  // What the line edit holds now: the excerpt as edited (shared with the line edit,
  // not copied), and the cursor and the selection's anchor in it (equal when nothing
  // is selected).
  struct Excerpt {
    QString text;
    qsizetype cursor = 0;
    qsizetype anchor = 0;
  };
  // What the line edit is to hold after a placement, as an Excerpt.
  struct Placement {
    QString text;
    qsizetype cursor = 0;
    qsizetype anchor = 0;
  };

  // Excerpts shorter than 8 QChars are taken as 8.
  explicit ExcerptedText(qsizetype excerpt_characters = default_excerpt_characters);

  [[nodiscard]] qsizetype excerptCharacters() const { return excerpt_; }
  // Where the excerpt starts in the whole text, and the length of the text after it.
  [[nodiscard]] qsizetype excerptStart() const { return excerpt_from_; }
  [[nodiscard]] qsizetype sizeAfter() const { return placed_.text.size() - excerpt_to_; }
  // Whether the excerpt is less than the whole text.
  [[nodiscard]] bool excerpted() const {
    return excerpt_from_ > 0 || excerpt_to_ < placed_.text.size();
  }
  [[nodiscard]] qsizetype wholeSize(qsizetype excerpt_size) const {
    return excerpt_from_ + excerpt_size + sizeAfter();
  }
  // The whole text as placed, around what the excerpt holds now.
  [[nodiscard]] const Snapshot& placed() const { return placed_; }

  // [from, to) of the whole text, copying only that much.
  [[nodiscard]] QString textBetween(QStringView excerpt, qsizetype from, qsizetype to) const;
  // The whole text. O(n).
  [[nodiscard]] QString text(QStringView excerpt) const {
    return textBetween(excerpt, 0, wholeSize(excerpt.size()));
  }
  // The selection's anchor and the cursor in the whole text; equal when none.
  [[nodiscard]] std::pair<qsizetype, qsizetype> selectionInText(const Excerpt& now) const;
  [[nodiscard]] Snapshot current(const Excerpt& now) const;
  // Whether the selection's anchor lies outside the excerpt.
  [[nodiscard]] bool hasOuterAnchor() const { return outer_anchor_.has_value(); }

  // Cuts the excerpt of `whole` around `cursor`, with `anchor` kept, and keeps `whole`
  // as placed. Touches the history only by ending a typing over a selection.
  [[nodiscard]] Placement place(const QString& whole, qsizetype cursor, qsizetype anchor);
  // After the line edit has handled an event: keeps the outer anchor only while the
  // line edit's selection runs from the excerpt's edge facing it; with nothing selected
  // there, only when the event carried a selection on (`extending`: a drag, a
  // Shift+click) onto that edge.
  void settleAnchor(const Excerpt& now, bool extending);
  // Whether the excerpt is to be placed again around the cursor: it has grown past
  // twice its length, the cursor is within a quarter of it of an edge with more text
  // behind, or the whole text fits in twice the excerpt again.
  [[nodiscard]] bool needsPlacing(const Excerpt& now) const;

  // The history of whole texts.
  [[nodiscard]] bool canUndo() const { return !undo_.empty(); }
  [[nodiscard]] bool canRedo() const { return !redo_.empty(); }
  void pushUndo(Snapshot snapshot);
  void pushRedo(Snapshot snapshot) { redo_.push_back(std::move(snapshot)); }
  [[nodiscard]] Snapshot takeUndo();
  [[nodiscard]] Snapshot takeRedo();
  void clearRedo() { redo_.clear(); }
  void clearHistory();
  // Keeps the text placed last as a step, when the line edit has edits on it to undo
  // (`edited`) and `now` differs from it; a new step drops what there was to redo.
  void keepEditsSincePlacement(const QString& now, bool edited);
  // Replaces [from, to) of the whole text with `with` as one step, the cursor after
  // it: the text now goes into the history, after the placed one when `edited`.
  [[nodiscard]] Placement replaceRange(const Excerpt& now, bool edited, qsizetype from,
                                       qsizetype to, const QString& with);

  // The line edit's first step since the placement is typing that replaced a selection
  // past the excerpt, which the latest step of the history took out: undoing one
  // undoes both.
  void markTypedOverSelection() { typed_over_selection_ = true; }
  [[nodiscard]] bool typedOverSelection() const { return typed_over_selection_; }

 private:
  // A selection's anchor outside the excerpt: an index into the text before the
  // excerpt, or into the text after it.
  struct OuterAnchor {
    bool after;
    qsizetype index;
  };

  qsizetype excerpt_;
  Snapshot placed_;
  qsizetype excerpt_from_ = 0;
  qsizetype excerpt_to_ = 0;
  std::optional<OuterAnchor> outer_anchor_;
  bool typed_over_selection_ = false;
  std::deque<Snapshot> undo_;   // oldest first
  std::vector<Snapshot> redo_;  // the next to redo last
};

}  // namespace olmiron
