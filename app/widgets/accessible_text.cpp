// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/accessible_text.h"

#include <QAccessibleInterface>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "app/widgets/code_points.h"
#include "textform/textform.h"

namespace olmiron {

namespace {

// A walk over the boundaries of a text's characters, words or sentences that stops at
// those that start or end one (QTextBoundaryFinder's StartOfItem and EndOfItem), as
// QAccessibleTextInterface's own walks do.
struct ItemWalk {
  ItemWalk(QStringView text, QAccessible::TextBoundaryType type)
      : finder(finderType(type), text.data(), text.size()), size(text.size()) {}

  // Characters are graphemes; words and sentences are themselves.
  static QTextBoundaryFinder::BoundaryType finderType(QAccessible::TextBoundaryType type) {
    switch (type) {
      case QAccessible::WordBoundary:
        return QTextBoundaryFinder::Word;
      case QAccessible::SentenceBoundary:
        return QTextBoundaryFinder::Sentence;
      default:
        return QTextBoundaryFinder::Grapheme;
    }
  }

  [[nodiscard]] int position() const { return static_cast<int>(finder.position()); }
  [[nodiscard]] bool atItemEdge() const {
    return (finder.boundaryReasons() &
            (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) != 0;
  }
  // On to the next edge, or to the end.
  void forward() {
    while (true) {
      const qsizetype next = finder.toNextBoundary();
      if (next < 0) finder.setPosition(size);
      if (next < 0 || next >= size || atItemEdge()) return;
    }
  }
  // Back to the edge here or before, or to the start.
  void backToEdge() {
    while (!atItemEdge() && finder.toPreviousBoundary() > 0) {
    }
  }
  // Back to the edge before this one; to -1 when there is no boundary before.
  void back() {
    while (finder.toPreviousBoundary() > 0 && !atItemEdge()) {
    }
  }

  QTextBoundaryFinder finder;
  qsizetype size;
};

// Part of a text as a text interface of its own, so that Qt's boundary rules, which
// read the whole of what they are given, read only that part.
class TextPart final : public QAccessibleTextInterface {
 public:
  explicit TextPart(QStringView part) : part_(part) {}

  [[nodiscard]] QString text(int start, int end) const override {
    start = std::clamp(start, 0, characterCount());
    end = std::clamp(end, start, characterCount());
    return part_.sliced(start, end - start).toString();
  }
  [[nodiscard]] int characterCount() const override { return static_cast<int>(part_.size()); }

  // Nothing else is asked of a part.
  void selection(int /*index*/, int* start, int* end) const override { *start = *end = 0; }
  [[nodiscard]] int selectionCount() const override { return 0; }
  void addSelection(int /*start*/, int /*end*/) override {}
  void removeSelection(int /*index*/) override {}
  void setSelection(int /*index*/, int /*start*/, int /*end*/) override {}
  [[nodiscard]] int cursorPosition() const override { return 0; }
  void setCursorPosition(int /*position*/) override {}
  [[nodiscard]] QRect characterRect(int /*offset*/) const override { return {}; }
  [[nodiscard]] int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
  void scrollToSubstring(int /*start*/, int /*end*/) override {}
  [[nodiscard]] QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

  // Qt's own rules for lines and for the whole text; for characters, words and
  // sentences its rules too, but with an end to each walk, which Qt's own may miss
  // (textAtOffset() by sentences can walk on past the text's end for ever).
  [[nodiscard]] QString sideOf(TextSide side, int offset, QAccessible::TextBoundaryType type,
                               int* start, int* end) const {
    const bool by_finder = type == QAccessible::CharBoundary || type == QAccessible::WordBoundary ||
                           type == QAccessible::SentenceBoundary;
    if (by_finder) return byBoundaryFinder(side, offset, type, start, end);
    switch (side) {
      case TextSide::before:
        return textBeforeOffset(offset, type, start, end);
      case TextSide::at:
        return textAtOffset(offset, type, start, end);
      case TextSide::after:
        return textAfterOffset(offset, type, start, end);
    }
    return {};
  }

 private:
  // Whether `offset` has no text on `side` of it, as Qt's walks take it: there is none
  // before the start, at the end only for lines and the like, and none after the end.
  static bool outsideOf(TextSide side, int offset, int size) {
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

  // QAccessibleTextInterface's walks for characters, words and sentences: from the
  // offset to the nearest boundary that starts or ends an item, then on to the next
  // such one, back for the text before, forward for the text at and after.
  [[nodiscard]] QString byBoundaryFinder(TextSide side, int offset,
                                         QAccessible::TextBoundaryType type, int* start,
                                         int* end) const {
    const int size = characterCount();
    *start = *end = -1;
    if (size == 0 || outsideOf(side, offset, size)) return {};
    if (side == TextSide::at && offset == size && type == QAccessible::CharBoundary) return {};
    ItemWalk walk(part_, type);
    walk.finder.setPosition(offset);
    switch (side) {
      case TextSide::after:
        walk.forward();
        *start = walk.position();
        walk.forward();
        *end = walk.position();
        if (*start == *end) *start = *end = -1;
        break;
      case TextSide::before:
        walk.backToEdge();
        *end = walk.position();
        walk.back();
        // -1 when the walk ran out at the start, as Qt's does.
        *start = walk.position();
        break;
      case TextSide::at:
        walk.backToEdge();
        // Qt's walk goes on for ever from where it ran out; this one takes the start.
        if (walk.position() < 0) walk.finder.setPosition(0);
        *start = walk.position();
        walk.forward();
        *end = walk.position();
        break;
    }
    return *start < 0 && *end < 0 ? QString() : text(*start, *end);
  }

  QStringView part_;
};

// A place where a window may start or end: between two characters that are neither
// marks, format characters nor halves of a surrogate pair, which boundary rules would
// read together with what lies outside.
bool is_firm_place(const QString& text, qsizetype place) {
  if (place <= 0 || place >= text.size()) return true;
  const auto alone = [](QChar character) {
    if (character.isSurrogate()) return false;
    switch (character.category()) {
      case QChar::Mark_NonSpacing:
      case QChar::Mark_SpacingCombining:
      case QChar::Mark_Enclosing:
      case QChar::Other_Format:
        return false;
      default:
        return true;
    }
  };
  return alone(text[place - 1]) && alone(text[place]);
}

// A boundary this near a window's edge inside the text may be the edge's doing.
constexpr qsizetype window_guard = 32;

// QChars [from, to) of a text of `size`, in which boundaries are looked for.
struct Window {
  qsizetype from = 0;
  qsizetype to = 0;
  qsizetype size = 0;

  [[nodiscard]] bool isWhole() const { return from == 0 && to == size; }
  // Whether what was found in the window, [start, end) counted from its start or -1
  // for nothing, is what the whole text gives: boundaries well inside it, or nothing
  // where the window's edge on that side is the text's.
  [[nodiscard]] bool answers(TextSide side, int start, int end) const {
    if (isWhole()) return true;
    if (start < 0)
      return side == TextSide::before ? from == 0 : side == TextSide::after && to == size;
    const bool starts_inside = from == 0 || start >= window_guard;
    const bool ends_inside = to == size || end <= (to - from) - window_guard;
    return starts_inside && ends_inside;
  }
};

// `reach` QChars each side of `offset`, widened to firm places.
Window window_around(const QString& text, qsizetype offset, qsizetype reach) {
  Window window{.from = std::max<qsizetype>(0, offset - reach),
                .to = std::min(text.size(), offset + reach),
                .size = text.size()};
  while (!is_firm_place(text, window.from)) --window.from;
  while (!is_firm_place(text, window.to)) ++window.to;
  return window;
}

}  // namespace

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

QString text_by_boundary(const QString& text, TextSide side, int offset,
                         QAccessible::TextBoundaryType type, int* start, int* end,
                         qsizetype first_reach) {
  const qsizetype size = text.size();
  if (offset == -1) offset = static_cast<int>(size);
  if (offset < 0 || offset > size) {
    *start = *end = -1;
    return {};
  }
  for (qsizetype reach = std::max(first_reach, 2 * window_guard);; reach *= 2) {
    const Window window = window_around(text, offset, reach);
    const TextPart part(QStringView(text).sliced(window.from, window.to - window.from));
    int found_start = -1;
    int found_end = -1;
    QString found =
        part.sideOf(side, static_cast<int>(offset - window.from), type, &found_start, &found_end);
    if (window.answers(side, found_start, found_end)) {
      *start = found_start < 0 ? -1 : found_start + static_cast<int>(window.from);
      *end = found_end < 0 ? -1 : found_end + static_cast<int>(window.from);
      return found;
    }
  }
}

}  // namespace olmiron
