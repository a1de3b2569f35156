// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The text side of the widgets' accessible interfaces, with no widget in it: the bounded
// name a screen reader speaks for a result of any length, and the parts of a text by
// characters, words, sentences and lines that a text interface hands out, each of a
// bounded length and found at a cost that does not grow with the text.
#pragma once

#include <QAccessible>
#include <QString>
#include <QStringView>
#include <array>

namespace olmiron {

// A name up to this many characters (code points) is the text itself: every result of
// the seed chain is read whole.
inline constexpr qsizetype max_whole_name_characters = 120;

// The name of a result: `text` itself when it has at most max_whole_name_characters
// characters; else its first textform::max_message_word_chars characters, "…" and its
// length, as the program's messages cut a long word: "['жжж…" then " (9000036 символов)".
// Costs O(size) for a long text.
[[nodiscard]] QString accessible_name_of(const QString& text);

// A text that is read a slice at a time and never joined whole: one string, or the
// three consecutive pieces of a line edit's text (before its excerpt, the excerpt, after
// it). The views must outlive this.
class TextSlices {
 public:
  explicit TextSlices(QStringView whole) : pieces_{whole, {}, {}}, size_(whole.size()) {}
  TextSlices(QStringView before, QStringView middle, QStringView after)
      : pieces_{before, middle, after}, size_(before.size() + middle.size() + after.size()) {}

  [[nodiscard]] qsizetype size() const { return size_; }
  // QChars [from, to) of the text, clamped to it. O(to - from).
  [[nodiscard]] QString slice(qsizetype from, qsizetype to) const;
  // The QChar at `index`, which must be inside the text.
  [[nodiscard]] QChar at(qsizetype index) const;

 private:
  std::array<QStringView, 3> pieces_;
  qsizetype size_;
};

// How long a part a boundary request hands out: characters, words, sentences and lines
// (paragraphs are lines) of at most longest() QChars are the text's own, as Qt's rules
// find them in the whole text; a longer one is handed out in pieces of at most that
// length, cut near every `grid`th QChar of the text (after a space, when one lies within
// `snap` QChars before, else at the nearest character's edge), never nearer than
// `margin` to the item's own ends. The cuts depend on the text around them alone, so
// that every request finds the same pieces.
struct PieceBounds {
  qsizetype grid = 500;
  qsizetype snap = 100;
  qsizetype margin = 200;

  // Every grid step is one cut, and an item's ends keep their margin, in this length.
  [[nodiscard]] constexpr qsizetype longest() const { return grid + snap + 2 * margin; }
};
inline constexpr PieceBounds default_piece_bounds{};

// QChars [start, end) of `text` (-1 for `end`: the text's end), clamped to it and to at
// most bounds.longest() QChars from `start`, cut off a surrogate pair: what a text
// interface hands out for a range, so that a request for the whole of a huge text costs
// no more than one for a line, while every part stays reachable by its offsets.
[[nodiscard]] QString text_in_range(const TextSlices& text, int start, int end,
                                    const PieceBounds& bounds = default_piece_bounds);
[[nodiscard]] inline QString text_in_range(const QString& text, int start, int end,
                                           const PieceBounds& bounds = default_piece_bounds) {
  return text_in_range(TextSlices(text), start, end, bounds);
}

// The text of `text` before, at or after `offset` up to boundaries of `type`, as
// QAccessibleTextInterface's textBeforeOffset() and its kin find it in the whole text,
// but in pieces bounded by `bounds`, and looked for in a window of `first_reach` QChars
// on each side of the offset (0: as many as `bounds` need), widened until the answer
// lies well inside it: O(longest()) rather than O(size), but for a run of combining
// marks or format characters, which is read whole, as what it belongs to is decided by
// the character before it. (Unlike Qt's own walks, these always end.) -1 for `offset` is
// the text's end. NoBoundary is the whole text, as text_in_range() hands it out.
enum class TextSide { before, at, after };
[[nodiscard]] QString text_by_boundary(const TextSlices& text, TextSide side, int offset,
                                       QAccessible::TextBoundaryType type, int* start, int* end,
                                       const PieceBounds& bounds = default_piece_bounds,
                                       qsizetype first_reach = 0);
[[nodiscard]] inline QString text_by_boundary(const QString& text, TextSide side, int offset,
                                              QAccessible::TextBoundaryType type, int* start,
                                              int* end,
                                              const PieceBounds& bounds = default_piece_bounds,
                                              qsizetype first_reach = 0) {
  return text_by_boundary(TextSlices(text), side, offset, type, start, end, bounds, first_reach);
}

}  // namespace olmiron
