// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/result_items.h"

#include <algorithm>

namespace olmiron {

namespace {

// The end of the quoted word that opens at `first`, just past its closing mark, or -1
// when it is not closed. The closing mark is the first one after an even run of
// backslashes: a word of a million letters is found with one search.
qsizetype quoted_end(QStringView text, qsizetype first) {
  const QChar mark = text[first];
  qsizetype from = first + 1;
  while (true) {
    const qsizetype closing = text.indexOf(mark, from);
    if (closing < 0) return -1;
    qsizetype backslashes = 0;
    while (text[closing - 1 - backslashes] == u'\\') ++backslashes;
    if (backslashes % 2 == 0) return closing + 1;
    from = closing + 1;
  }
}

}  // namespace

std::vector<ItemSpan> list_items(QStringView text) {
  std::vector<ItemSpan> items;
  if (text.size() < 4 || text.front() != u'[' || text.back() != u']') return {};
  qsizetype at = 1;
  while (true) {
    if (text[at] != u'\'' && text[at] != u'"') return {};
    const qsizetype end = quoted_end(text, at);
    if (end < 0) return {};
    items.push_back({.first = at, .end = end});
    if (end == text.size() - 1) return items;
    if (!text.sliced(end).startsWith(u", ") || end + 2 >= text.size() - 1) return {};
    at = end + 2;
  }
}

bool is_right_to_left(QStringView part) {
  for (qsizetype at = 0; at < part.size(); ++at) {
    char32_t code_point = part[at].unicode();
    if (part[at].isHighSurrogate() && at + 1 < part.size() && part[at + 1].isLowSurrogate()) {
      code_point = QChar::surrogateToUcs4(part[at], part[at + 1]);
      ++at;
    }
    switch (QChar::direction(code_point)) {
      case QChar::DirL:
        return false;
      case QChar::DirR:
      case QChar::DirAL:
        return true;
      default:
        break;
    }
  }
  return false;
}

}  // namespace olmiron
