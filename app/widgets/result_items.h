// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The words of a result as the result label sees them: where each quoted word of a list
// in the text form lies in the label's text, which direction each runs in, and the text
// that the plain label draws, in which each word keeps its own direction, with the
// offsets between the two.
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace olmiron {

// One quoted word of a list: QChars [first, end) of the text, both marks included.
struct ItemSpan {
  qsizetype first = 0;
  qsizetype end = 0;

  friend bool operator==(const ItemSpan&, const ItemSpan&) = default;
};

// The quoted words of `text` when it is a list as the text form writes one: "[", then
// words in apostrophes or quotation marks, inside which a backslash takes the next
// character as it is, separated by ", ", then "]". Any other text, "[]" included, has
// none. Costs O(size).
[[nodiscard]] std::vector<ItemSpan> list_items(QStringView text);

// Whether `part` runs right to left: whether its first strong character is, as U+2068
// FIRST STRONG ISOLATE would decide. Costs O(characters up to that one).
[[nodiscard]] bool is_right_to_left(QStringView part);

// What the plain label is given to draw: `text` with each of `items` embedded in its
// own direction, between U+202B RIGHT-TO-LEFT EMBEDDING or U+202A LEFT-TO-RIGHT
// EMBEDDING and U+202C POP DIRECTIONAL FORMATTING, and, when there are items, a U+200E
// LEFT-TO-RIGHT MARK first, which makes the line left to right whatever its first word.
// Each word then lies on a level of its own and the list's punctuation on the line's,
// so the bidirectional algorithm never moves a word across the punctuation, nor a
// number into a right-to-left word before it: the words keep the list's order.
// (Isolates would say as much, but fonts such as DejaVu lack them, and a fallback font
// for them makes the line taller.) The text form escapes every format character, so
// in a result these marks are always the label's own.
[[nodiscard]] QString directed_text(const QString& text, const std::vector<ItemSpan>& items);

// The places in the text before which directed_text() puts its marks, in order, one
// entry for each mark.
[[nodiscard]] std::vector<qsizetype> mark_places(const std::vector<ItemSpan>& items);

// The place in directed_text() of the place `index` in the text, where `marks` are its
// mark_places(): before the marks that stand there. Costs O(log marks).
[[nodiscard]] qsizetype directed_index(const std::vector<qsizetype>& marks, qsizetype index);

// The place in the text of the place `index` in directed_text(); a place between two
// marks, or between a mark and the character it stands by, is that character's place.
// Costs O(log marks).
[[nodiscard]] qsizetype text_index(const std::vector<qsizetype>& marks, qsizetype index);

}  // namespace olmiron
