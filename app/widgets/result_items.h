// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The words of a result as the result label sees them: where each quoted word of a list
// in the text form lies in the label's text, and which direction each runs in.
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

}  // namespace olmiron
