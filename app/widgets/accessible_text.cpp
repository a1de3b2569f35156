// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/accessible_text.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "app/widgets/code_points.h"
#include "textform/textform.h"

namespace olmiron {

namespace {

// What a boundary type divides a text into. Qt takes paragraphs as lines: both end
// after a line feed.
enum class Items { characters, words, sentences, lines };

Items items_of(QAccessible::TextBoundaryType type) {
  switch (type) {
    case QAccessible::WordBoundary:
      return Items::words;
    case QAccessible::SentenceBoundary:
      return Items::sentences;
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
      return Items::lines;
    default:
      return Items::characters;
  }
}

// Characters are graphemes; words and sentences are themselves.
QTextBoundaryFinder::BoundaryType finder_type(Items items) {
  switch (items) {
    case Items::words:
      return QTextBoundaryFinder::Word;
    case Items::sentences:
      return QTextBoundaryFinder::Sentence;
    default:
      return QTextBoundaryFinder::Grapheme;
  }
}

// A boundary this near a window's edge inside the text may be the edge's doing.
constexpr qsizetype window_guard = 32;

bool splits_surrogate_pair(const TextSlices& text, qsizetype place) {
  return place > 0 && place < text.size() && text.at(place - 1).isHighSurrogate() &&
         text.at(place).isLowSurrogate();
}

// A place where a window may start or end: between two code points that are neither
// marks nor format characters, which boundary rules read together with what comes
// before them, however far.
bool is_firm_place(const TextSlices& text, qsizetype place) {
  if (place <= 0 || place >= text.size()) return true;
  if (splits_surrogate_pair(text, place)) return false;
  const auto alone = [](char32_t code_point) {
    switch (QChar::category(code_point)) {
      case QChar::Mark_NonSpacing:
      case QChar::Mark_SpacingCombining:
      case QChar::Mark_Enclosing:
      case QChar::Other_Format:
        return false;
      default:
        return true;
    }
  };
  const QChar before = text.at(place - 1);
  char32_t code_point_before = before.unicode();
  if (before.isLowSurrogate() && place >= 2 && text.at(place - 2).isHighSurrogate()) {
    code_point_before = QChar::surrogateToUcs4(text.at(place - 2), before);
  }
  const QChar after = text.at(place);
  char32_t code_point_after = after.unicode();
  if (after.isHighSurrogate() && place + 1 < text.size() && text.at(place + 1).isLowSurrogate()) {
    code_point_after = QChar::surrogateToUcs4(after, text.at(place + 1));
  }
  return alone(code_point_before) && alone(code_point_after);
}

// QChars [from, to) of the text, in which boundaries are looked for.
struct Window {
  qsizetype from = 0;
  qsizetype to = 0;
};

// `reach` QChars each side of `offset`, widened to firm places: by a few QChars, but
// over the whole of a run of marks, whose items the character before it decides.
Window window_around(const TextSlices& text, qsizetype offset, qsizetype reach) {
  Window window{.from = std::max<qsizetype>(0, offset - reach),
                .to = std::min(text.size(), offset + reach)};
  while (!is_firm_place(text, window.from)) --window.from;
  while (!is_firm_place(text, window.to)) ++window.to;
  return window;
}

// The places in a window where an item of the text starts or ends, as Qt's walks take
// them (a line starts after a line feed; the others start or end where
// QTextBoundaryFinder says StartOfItem or EndOfItem), in order; they are all there are
// in [trusted_from, trusted_to].
struct ItemEdges {
  std::vector<qsizetype> places;
  qsizetype trusted_from = 0;
  qsizetype trusted_to = 0;
};

ItemEdges item_edges(const TextSlices& text, Window window, Items items) {
  const QString part = text.slice(window.from, window.to);
  ItemEdges edges;
  if (items == Items::lines) {
    // The place at the window's start needs the character before it.
    edges.trusted_from = window.from == 0 ? 0 : window.from + 1;
    edges.trusted_to = window.to;
    for (qsizetype at = 0; at < part.size(); ++at) {
      if (part[at] == u'\n') edges.places.push_back(window.from + at + 1);
    }
    return edges;
  }
  edges.trusted_from = window.from == 0 ? 0 : window.from + window_guard;
  edges.trusted_to = window.to == text.size() ? text.size() : window.to - window_guard;
  QTextBoundaryFinder finder(finder_type(items), part);
  for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary()) {
    const qsizetype place = window.from + at;
    const bool edge = (finder.boundaryReasons() &
                       (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) != 0;
    if (edge && place >= edges.trusted_from && place <= edges.trusted_to) {
      edges.places.push_back(place);
    }
  }
  return edges;
}

// Where a long item is cut near `grid_point` (inside the text): after the last space
// within bounds.snap QChars before it, else at the last grapheme's edge there, else at
// the grid point itself, kept off a surrogate pair. It depends on the text near the
// grid point alone. O(bounds.snap).
qsizetype cut_near(const TextSlices& text, qsizetype grid_point, const PieceBounds& bounds) {
  const qsizetype from = std::max<qsizetype>(0, grid_point - bounds.snap - window_guard);
  const QString part = text.slice(from, std::min(text.size(), grid_point + window_guard));
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, part);
  std::optional<qsizetype> grapheme_edge;
  const qsizetype lowest = std::max<qsizetype>(1, grid_point - bounds.snap + 1);
  for (qsizetype place = grid_point; place >= lowest; --place) {
    graphemes.setPosition(place - from);
    if (!graphemes.isAtBoundary()) continue;
    if (part[place - from - 1].isSpace() && !part[place - from].isSpace()) return place;
    if (!grapheme_edge) grapheme_edge = place;
  }
  if (grapheme_edge) return *grapheme_edge;
  return splits_surrogate_pair(text, grid_point) ? grid_point - 1 : grid_point;
}

// Whether `cut` falls inside an item longer than bounds.longest(), at least
// bounds.margin from its ends, by the items' edges `own` of a text of `size`, which
// must be trusted for bounds.longest() around the cut.
bool cuts_long_item(const ItemEdges& own, qsizetype cut, qsizetype size,
                    const PieceBounds& bounds) {
  const qsizetype longest = bounds.longest();
  // The item the cut falls in; past the trusted part it is longer than `longest`.
  const auto after = std::ranges::upper_bound(own.places, cut);
  qsizetype item_start = own.trusted_from == 0 ? 0 : cut - longest - 1;
  if (after != own.places.begin()) item_start = *std::prev(after);
  if (item_start == cut) return false;  // an edge of its own already
  qsizetype item_end = own.trusted_to == size ? size : cut + longest + 1;
  if (after != own.places.end()) item_end = *after;
  return item_end - item_start > longest && cut - item_start >= bounds.margin &&
         item_end - cut >= bounds.margin;
}

// The edges of the pieces handed out, known in [from, to] of a text of `size`: the
// items' own, 0, and the cuts inside items longer than PieceBounds::longest().
struct Zone {
  qsizetype from = 0;
  qsizetype to = -1;
  qsizetype size = 0;
  std::vector<qsizetype> edges;  // in order

  // The last edge at or before `place`; none when the zone cannot tell.
  [[nodiscard]] std::optional<qsizetype> lastAtOrBefore(qsizetype place) const {
    if (place < from || place > to) return std::nullopt;
    const auto after = std::ranges::upper_bound(edges, place);
    if (after == edges.begin()) return std::nullopt;
    return *std::prev(after);
  }
  // The first edge after `place`, or the text's end when there is none; none when the
  // zone cannot tell.
  [[nodiscard]] std::optional<qsizetype> firstAfter(qsizetype place) const {
    if (place < from || place > to) return std::nullopt;
    const auto after = std::ranges::upper_bound(edges, place);
    if (after != edges.end()) return *after;
    return to == size ? std::optional<qsizetype>(size) : std::nullopt;
  }
  // Whether the text's end is an edge: a line starts there after a final line feed, or
  // a word or sentence ends there.
  [[nodiscard]] bool endIsEdge() const { return !edges.empty() && edges.back() == size; }
};

// The zone around `offset` that a window of `reach` QChars on each side tells: the
// window's trusted part less PieceBounds::longest() on each side inside the text, where
// the item around a cut might reach past it. O(reach).
Zone zone_around(const TextSlices& text, qsizetype offset, qsizetype reach, Items items,
                 const PieceBounds& bounds) {
  const qsizetype size = text.size();
  const qsizetype longest = bounds.longest();
  const ItemEdges own = item_edges(text, window_around(text, offset, reach), items);
  Zone zone{.from = own.trusted_from == 0 ? 0 : own.trusted_from + longest,
            .to = own.trusted_to == size ? size : own.trusted_to - longest,
            .size = size,
            .edges = {}};
  if (zone.from > zone.to) return zone;
  // The text's start is an edge of the walks whatever the rules say of it.
  if (zone.from == 0 && (own.places.empty() || own.places.front() != 0)) zone.edges.push_back(0);
  for (const qsizetype place : own.places) {
    if (place >= zone.from && place <= zone.to) zone.edges.push_back(place);
  }
  const qsizetype first_grid_point =
      std::max<qsizetype>(1, (zone.from + bounds.grid - 1) / bounds.grid) * bounds.grid;
  const qsizetype last_grid_point = std::min(zone.to + bounds.snap, size - 1);
  for (qsizetype grid_point = first_grid_point; grid_point <= last_grid_point;
       grid_point += bounds.grid) {
    const qsizetype cut = cut_near(text, grid_point, bounds);
    if (cut > 0 && cut < size && cut >= zone.from && cut <= zone.to &&
        cuts_long_item(own, cut, size, bounds)) {
      zone.edges.push_back(cut);
    }
  }
  // Each cut lies inside an item, none on an edge of its own: sorting leaves no repeat.
  std::ranges::sort(zone.edges);
  return zone;
}

// QChars [start, end) of the text; -1 for each when there is nothing, and a start of
// -1 with an end of 0 where Qt's walk before the first item runs out at the start.
struct Found {
  qsizetype start = -1;
  qsizetype end = -1;
};

// QAccessibleTextInterface's walks over the pieces' edges: the piece at the offset, or
// the one before or after it. Qt's own differ for lines only at the text's two ends.
// None when the zone cannot tell.
std::optional<Found> piece_at(const Zone& zone, qsizetype offset) {
  const std::optional<qsizetype> start = zone.lastAtOrBefore(offset);
  if (!start) return std::nullopt;
  const std::optional<qsizetype> end =
      *start == zone.size ? std::optional<qsizetype>(zone.size) : zone.firstAfter(*start);
  if (!end) return std::nullopt;
  return Found{.start = *start, .end = *end};
}

std::optional<Found> piece_before(const Zone& zone, qsizetype offset, Items items) {
  const std::optional<qsizetype> end = zone.lastAtOrBefore(offset);
  if (!end) return std::nullopt;
  if (*end == 0) return items == Items::lines ? Found{} : Found{.start = -1, .end = 0};
  const std::optional<qsizetype> start = zone.lastAtOrBefore(*end - 1);
  if (!start) return std::nullopt;
  return Found{.start = *start, .end = *end};
}

std::optional<Found> piece_after(const Zone& zone, qsizetype offset, Items items) {
  const std::optional<qsizetype> start = zone.firstAfter(offset);
  if (!start) return std::nullopt;
  if (*start == zone.size) {
    // An empty line follows a final line feed; nothing follows anything else.
    if (items == Items::lines && zone.endIsEdge())
      return Found{.start = zone.size, .end = zone.size};
    return Found{};
  }
  const std::optional<qsizetype> end = zone.firstAfter(*start);
  if (!end) return std::nullopt;
  return Found{.start = *start, .end = *end};
}

std::optional<Found> answer_in(const Zone& zone, TextSide side, qsizetype offset, Items items) {
  switch (side) {
    case TextSide::at:
      return piece_at(zone, offset);
    case TextSide::before:
      return piece_before(zone, offset, items);
    case TextSide::after:
      return piece_after(zone, offset, items);
  }
  return std::nullopt;
}

// Whether `offset` has no text on `side` of it, as Qt's walks take it: there is none
// before the start, at the end only for lines and the like, and none after the end.
bool outside_of(TextSide side, qsizetype offset, qsizetype size) {
  switch (side) {
    case TextSide::before:
      return offset <= 0 || offset > size;
    case TextSide::after:
      return offset < 0 || offset >= size;
    case TextSide::at:
      break;
  }
  return offset < 0 || offset > size;
}

}  // namespace

QString TextSlices::slice(qsizetype from, qsizetype to) const {
  from = std::clamp<qsizetype>(from, 0, size_);
  to = std::clamp(to, from, size_);
  QString slice;
  slice.reserve(to - from);
  qsizetype piece_start = 0;
  for (const QStringView piece : pieces_) {
    const qsizetype first = std::clamp(from - piece_start, qsizetype{0}, piece.size());
    const qsizetype last = std::clamp(to - piece_start, qsizetype{0}, piece.size());
    if (first < last) slice.append(piece.sliced(first, last - first));
    piece_start += piece.size();
  }
  return slice;
}

QChar TextSlices::at(qsizetype index) const {
  for (const QStringView piece : pieces_) {
    if (index < piece.size()) return piece[index];
    index -= piece.size();
  }
  return {};
}

QString accessible_name_of(const QString& text) {
  if (text.size() <= max_whole_name_characters) return text;
  qsizetype characters = 0;
  qsizetype cut = 0;
  for (qsizetype at = 0; at < text.size(); ++characters) {
    if (characters == static_cast<qsizetype>(textform::max_message_word_chars)) cut = at;
    at += code_point_at(text, at).second;
  }
  if (characters <= max_whole_name_characters) return text;
  return text.left(cut) + QStringLiteral("… (") +
         QString::fromStdString(textform::characters_phrase(static_cast<std::size_t>(characters))) +
         u')';
}

QString text_in_range(const TextSlices& text, int start, int end, const PieceBounds& bounds) {
  const qsizetype size = text.size();
  const qsizetype from = std::clamp<qsizetype>(start, 0, size);
  qsizetype to = std::clamp<qsizetype>(end == -1 ? size : end, from, size);
  to = std::min(to, from + bounds.longest());
  if (to > from + 1 && splits_surrogate_pair(text, to)) --to;
  return text.slice(from, to);
}

QString text_by_boundary(const TextSlices& text, TextSide side, int offset,
                         QAccessible::TextBoundaryType type, int* start, int* end,
                         const PieceBounds& bounds, qsizetype first_reach) {
  const qsizetype size = text.size();
  const qsizetype at = offset == -1 ? size : offset;
  *start = *end = -1;
  if (size == 0 || outside_of(side, at, size)) return {};
  if (type == QAccessible::NoBoundary) {
    // The whole text, as Qt's rules have it: there is nothing before or after it.
    if (side != TextSide::at) return {};
    QString whole = text_in_range(text, 0, static_cast<int>(size), bounds);
    *start = 0;
    *end = static_cast<int>(whole.size());
    return whole;
  }
  if (side == TextSide::at && at == size && type == QAccessible::CharBoundary) return {};
  const Items items = items_of(type);
  // Enough for an answer of two short items at once; long ones take one widening.
  qsizetype reach = first_reach > 0 ? first_reach : bounds.longest() + 4 * window_guard;
  for (;; reach *= 2) {
    const std::optional<Found> found =
        answer_in(zone_around(text, at, reach, items, bounds), side, at, items);
    if (!found) continue;
    *start = static_cast<int>(found->start);
    *end = static_cast<int>(found->end);
    return found->start < 0 ? QString() : text.slice(found->start, found->end);
  }
}

}  // namespace olmiron
