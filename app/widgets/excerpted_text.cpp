// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/excerpted_text.h"

#include <algorithm>

#include "app/widgets/code_points.h"

namespace olmiron {

ExcerptedText::ExcerptedText(qsizetype excerpt_characters)
    : excerpt_(std::max<qsizetype>(excerpt_characters, 8)) {}

QString ExcerptedText::textBetween(QStringView excerpt, qsizetype from, qsizetype to) const {
  const QStringView placed(placed_.text);
  QString slice;
  slice.reserve(std::max<qsizetype>(0, to - from));
  const auto take = [&slice, from, to](QStringView piece, qsizetype piece_start) {
    const qsizetype first = std::clamp(from - piece_start, qsizetype{0}, piece.size());
    const qsizetype last = std::clamp(to - piece_start, qsizetype{0}, piece.size());
    if (first < last) slice.append(piece.sliced(first, last - first));
  };
  take(placed.first(excerpt_from_), 0);
  take(excerpt, excerpt_from_);
  take(placed.sliced(excerpt_to_), excerpt_from_ + excerpt.size());
  return slice;
}

std::pair<qsizetype, qsizetype> ExcerptedText::selectionInText(const Excerpt& now) const {
  const qsizetype cursor = excerpt_from_ + now.cursor;
  if (outer_anchor_) {
    const qsizetype anchor = outer_anchor_->after
                                 ? excerpt_from_ + now.text.size() + outer_anchor_->index
                                 : outer_anchor_->index;
    return {anchor, cursor};
  }
  return {excerpt_from_ + now.anchor, cursor};
}

ExcerptedText::Snapshot ExcerptedText::current(const Excerpt& now) const {
  const auto [anchor, cursor] = selectionInText(now);
  return {.text = text(now.text), .cursor = cursor, .anchor = anchor};
}

ExcerptedText::Placement ExcerptedText::place(const QString& whole, qsizetype cursor,
                                              qsizetype anchor) {
  qsizetype start = 0;
  qsizetype end = whole.size();
  if (whole.size() > 2 * excerpt_) {
    // Both edges are counted from the same place, so that the cursor, at most excerpt_
    // past it, stays inside when the start moves back off a surrogate pair.
    const qsizetype from = std::clamp(cursor - excerpt_ / 2, qsizetype{0}, whole.size() - excerpt_);
    start = whole_code_points(whole, from);
    end = whole_code_points(whole, from + excerpt_);
  }
  placed_ = {.text = whole, .cursor = cursor, .anchor = anchor};
  excerpt_from_ = start;
  excerpt_to_ = end;
  typed_over_selection_ = false;
  outer_anchor_.reset();
  Placement shown{
      .text = whole.mid(start, end - start), .cursor = cursor - start, .anchor = anchor - start};
  if (anchor < start || anchor > end) {
    // The line edit shows the part within the excerpt, anchored at the edge facing the
    // anchor.
    shown.anchor = anchor < start ? 0 : end - start;
    outer_anchor_ = anchor < start ? OuterAnchor{.after = false, .index = anchor}
                                   : OuterAnchor{.after = true, .index = anchor - end};
  }
  return shown;
}

void ExcerptedText::settleAnchor(const Excerpt& now, bool extending) {
  if (!outer_anchor_) return;
  const qsizetype edge = outer_anchor_->after ? now.text.size() : 0;
  const bool still_anchored =
      now.anchor != now.cursor ? now.anchor == edge : now.cursor == edge && extending;
  if (!still_anchored) outer_anchor_.reset();
}

bool ExcerptedText::needsPlacing(const Excerpt& now) const {
  const qsizetype shown = now.text.size();
  const qsizetype margin = excerpt_ / 4;
  const bool near_edge = (excerpt_from_ > 0 && now.cursor < margin) ||
                         (sizeAfter() > 0 && shown - now.cursor < margin);
  const bool fits_whole = excerpted() && wholeSize(shown) <= 2 * excerpt_;
  return shown > 2 * excerpt_ || near_edge || fits_whole;
}

void ExcerptedText::pushUndo(Snapshot snapshot) {
  undo_.push_back(std::move(snapshot));
  qsizetype kept = 0;
  for (const Snapshot& step : undo_) kept += step.text.size();
  while (undo_.size() > 1 && (undo_.size() > max_undo_steps || kept > max_undo_characters)) {
    kept -= undo_.front().text.size();
    undo_.pop_front();
  }
}

ExcerptedText::Snapshot ExcerptedText::takeUndo() {
  Snapshot earlier = std::move(undo_.back());
  undo_.pop_back();
  return earlier;
}

ExcerptedText::Snapshot ExcerptedText::takeRedo() {
  Snapshot later = std::move(redo_.back());
  redo_.pop_back();
  return later;
}

void ExcerptedText::clearHistory() {
  undo_.clear();
  redo_.clear();
}

void ExcerptedText::keepEditsSincePlacement(const QString& now, bool edited) {
  if (!edited || now == placed_.text) return;
  pushUndo(placed_);
  redo_.clear();
}

ExcerptedText::Placement ExcerptedText::replaceRange(const Excerpt& now, bool edited,
                                                     qsizetype from, qsizetype to,
                                                     const QString& with) {
  Snapshot before = current(now);
  keepEditsSincePlacement(before.text, edited);
  const QStringView was(before.text);
  QString after;
  after.reserve(was.size() - (to - from) + with.size());
  after.append(was.first(from));
  after.append(with);
  after.append(was.sliced(to));
  pushUndo(std::move(before));
  redo_.clear();
  return place(after, from + with.size(), from + with.size());
}

}  // namespace olmiron
