// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/result_items.h"

#include <algorithm>

namespace olmiron {

namespace {

constexpr char16_t left_to_right_mark = u'\u200E';
constexpr char16_t left_to_right_embedding = u'\u202A';
constexpr char16_t right_to_left_embedding = u'\u202B';
constexpr char16_t pop_directional_formatting = u'\u202C';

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

QString directed_text(const QString& text, const std::vector<ItemSpan>& items) {
  QString directed;
  directed.reserve(text.size() + 2 * static_cast<qsizetype>(items.size()) + 1);
  if (!items.empty()) directed += left_to_right_mark;
  qsizetype done = 0;
  for (const ItemSpan& item : items) {
    const QStringView word = QStringView(text).sliced(item.first, item.end - item.first);
    directed += QStringView(text).sliced(done, item.first - done);
    directed += is_right_to_left(word) ? right_to_left_embedding : left_to_right_embedding;
    directed += word;
    directed += pop_directional_formatting;
    done = item.end;
  }
  directed += QStringView(text).sliced(done);
  return directed;
}

std::vector<qsizetype> mark_places(const std::vector<ItemSpan>& items) {
  if (items.empty()) return {};
  std::vector<qsizetype> places{0};
  places.reserve(2 * items.size() + 1);
  for (const ItemSpan& item : items) {
    places.push_back(item.first);
    places.push_back(item.end);
  }
  return places;
}

qsizetype directed_index(const std::vector<qsizetype>& marks, qsizetype index) {
  const auto before =
      std::ranges::partition_point(marks, [index](qsizetype place) { return place < index; });
  return index + (before - marks.begin());
}

qsizetype text_index(const std::vector<qsizetype>& marks, qsizetype index) {
  // The j-th mark stands at marks[j] + j in the directed text: a binary search for the
  // marks before `index`.
  std::size_t low = 0;
  std::size_t high = marks.size();
  while (low < high) {
    const std::size_t mark = low + (high - low) / 2;
    if (marks[mark] + static_cast<qsizetype>(mark) < index) {
      low = mark + 1;
    } else {
      high = mark;
    }
  }
  return index - static_cast<qsizetype>(low);
}

}  // namespace olmiron
