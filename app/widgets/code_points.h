// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Walking a QString by whole code points: the code point at or before an index, and
// where a cut may fall without splitting a surrogate pair, which would leave half a
// character on each side.
#pragma once

#include <QChar>
#include <QString>
#include <utility>

namespace olmiron {

// The code point that starts at `index`, and how many QChars it takes: 2 for a
// surrogate pair, 1 for anything else, a lone surrogate included. `index` must be
// inside the text.
[[nodiscard]] inline std::pair<char32_t, qsizetype> code_point_at(const QString& text,
                                                                  qsizetype index) {
  const QChar first = text[index];
  if (first.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
    return {QChar::surrogateToUcs4(first, text[index + 1]), 2};
  }
  return {first.unicode(), 1};
}

// The code point that ends just before `index`, and how many QChars it takes, as
// code_point_at() counts them. `index` must be from 1 to the text's size.
[[nodiscard]] inline std::pair<char32_t, qsizetype> code_point_before(const QString& text,
                                                                      qsizetype index) {
  const QChar last = text[index - 1];
  if (last.isLowSurrogate() && index >= 2 && text[index - 2].isHighSurrogate()) {
    return {QChar::surrogateToUcs4(text[index - 2], last), 2};
  }
  return {last.unicode(), 1};
}

// Where a cut at `index` falls, moved back by one when it would split a surrogate
// pair. Indices outside the text are given back unchanged.
[[nodiscard]] inline qsizetype whole_code_points(const QString& text, qsizetype index) {
  if (index > 0 && index < text.size() && text[index - 1].isHighSurrogate() &&
      text[index].isLowSurrogate()) {
    return index - 1;
  }
  return index;
}

}  // namespace olmiron
