// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The text entry's model alone, with no widget and no QApplication: where the excerpt
// is cut, what the whole text and the selection in it are around an edited excerpt,
// when the excerpt is placed again, and the history of whole texts.
#include "app/widgets/excerpted_text.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>

using olmiron::ExcerptedText;

namespace {

// Distinct neighbours, so that a character out of place shows in a comparison.
QString numbered_text(qsizetype size) {
  QString text;
  for (qsizetype i = 0; text.size() < size; ++i) text += QString::number(i) + u'.';
  text.truncate(size);
  return text;
}

std::string utf8(const QString& text) {
  return text.toStdString();
}

constexpr char32_t emoji = U'\U0001F600';  // a surrogate pair in UTF-16

QString repeated(char32_t code_point, qsizetype times) {
  QString text;
  for (qsizetype i = 0; i < times; ++i) text += QString::fromUcs4(&code_point, 1);
  return text;
}

TEST(ExcerptedText, HeaderExampleHolds) {
  ExcerptedText model(8);
  const auto shown = model.place(QStringLiteral("abcdefghijklmnopqrst"), 10, 10);
  EXPECT_EQ(utf8(shown.text), "ghijklmn");
  EXPECT_EQ(shown.cursor, 4);
  EXPECT_EQ(model.excerptStart(), 6);
  EXPECT_EQ(utf8(model.text(u"ghiXklmn")), "abcdefghiXklmnopqrst");
}

// Where place() cuts: the excerpt is excerpt_characters long around the cursor, the
// whole text up to twice that, and an edge never splits a surrogate pair.
TEST(ExcerptedText, PlaceCutsTheExcerptAroundTheCursor) {
  const struct {
    const char* name;
    QString text;
    qsizetype excerpt;
    qsizetype cursor;
    qsizetype expected_start;
    qsizetype expected_size;
  } cases[] = {
      {.name = "twice the excerpt is held whole",
       .text = numbered_text(32),
       .excerpt = 16,
       .cursor = 5,
       .expected_start = 0,
       .expected_size = 32},
      {.name = "one more is cut",
       .text = numbered_text(33),
       .excerpt = 16,
       .cursor = 16,
       .expected_start = 8,
       .expected_size = 16},
      {.name = "at the start",
       .text = numbered_text(100),
       .excerpt = 16,
       .cursor = 0,
       .expected_start = 0,
       .expected_size = 16},
      {.name = "at the end",
       .text = numbered_text(100),
       .excerpt = 16,
       .cursor = 100,
       .expected_start = 84,
       .expected_size = 16},
      {.name = "in the middle",
       .text = numbered_text(100),
       .excerpt = 16,
       .cursor = 50,
       .expected_start = 42,
       .expected_size = 16},
      {.name = "under 8 is taken as 8",
       .text = numbered_text(100),
       .excerpt = 2,
       .cursor = 50,
       .expected_start = 46,
       .expected_size = 8},
      // 50 pairs: the cut at 42 and at 58 would each fall inside a pair, and both
      // move back by one, keeping the length.
      {.name = "edges off surrogate pairs",
       .text = repeated(emoji, 50),
       .excerpt = 16,
       .cursor = 51,
       .expected_start = 42,
       .expected_size = 16},
      {.name = "pairs from an odd index",
       .text = QStringLiteral("a") + repeated(emoji, 50),
       .excerpt = 16,
       .cursor = 52,
       .expected_start = 43,
       .expected_size = 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExcerptedText model(c.excerpt);
    const auto shown = model.place(c.text, c.cursor, c.cursor);
    EXPECT_EQ(model.excerptStart(), c.expected_start);
    EXPECT_EQ(shown.text.size(), c.expected_size);
    EXPECT_EQ(shown.text, c.text.mid(c.expected_start, c.expected_size));
    EXPECT_EQ(shown.cursor, c.cursor - c.expected_start);
    EXPECT_EQ(model.excerpted(), c.expected_size < c.text.size());
    EXPECT_EQ(model.sizeAfter(), c.text.size() - c.expected_start - c.expected_size);
    EXPECT_FALSE(shown.text.front().isLowSurrogate());
    EXPECT_FALSE(shown.text.back().isHighSurrogate());
    EXPECT_EQ(model.text(shown.text), c.text);
  }
}

// The whole text and any part of it, around an excerpt that was edited after placing:
// what lies outside the excerpt is the placed text, what lies inside is the edit's.
TEST(ExcerptedText, TextBetweenJoinsThePlacedTextAndTheEditedExcerpt) {
  ExcerptedText model(8);
  const QString whole = QStringLiteral("abcdefghijklmnopqrst");
  const auto shown = model.place(whole, 10, 10);  // "ghijklmn" from 6
  ASSERT_EQ(utf8(shown.text), "ghijklmn");
  const QString edited = QStringLiteral("gh-XYZ-lmn");  // "ijk" became "-XYZ-"
  const struct {
    qsizetype from;
    qsizetype to;
    const char* expected;
  } cases[] = {
      {.from = 0, .to = 22, .expected = "abcdefgh-XYZ-lmnopqrst"},
      {.from = 0, .to = 6, .expected = "abcdef"},
      {.from = 4, .to = 9, .expected = "efgh-"},
      {.from = 8, .to = 13, .expected = "-XYZ-"},
      {.from = 15, .to = 19, .expected = "nopq"},
      {.from = 16, .to = 22, .expected = "opqrst"},
      {.from = 3, .to = 3, .expected = ""},
      {.from = 21, .to = 22, .expected = "t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(utf8(model.textBetween(edited, c.from, c.to)), c.expected);
  }
  EXPECT_EQ(model.wholeSize(edited.size()), 22);
}

// A selection whose anchor lies outside the excerpt: the line edit selects from the
// edge facing it, and the selection in the whole text still runs from the anchor, also
// after the excerpt changed length.
TEST(ExcerptedText, AnAnchorOutsideTheExcerptIsKeptInTheWholeText) {
  const QString whole = numbered_text(100);
  const struct {
    const char* name;
    qsizetype cursor;
    qsizetype anchor;
    qsizetype expected_local_anchor;
    bool expected_outer;
  } cases[] = {
      {.name = "no selection",
       .cursor = 50,
       .anchor = 50,
       .expected_local_anchor = 8,
       .expected_outer = false},
      {.name = "anchor inside",
       .cursor = 50,
       .anchor = 45,
       .expected_local_anchor = 3,
       .expected_outer = false},
      {.name = "anchor on the start edge",
       .cursor = 50,
       .anchor = 42,
       .expected_local_anchor = 0,
       .expected_outer = false},
      {.name = "anchor before",
       .cursor = 50,
       .anchor = 3,
       .expected_local_anchor = 0,
       .expected_outer = true},
      {.name = "anchor on the end edge",
       .cursor = 50,
       .anchor = 58,
       .expected_local_anchor = 16,
       .expected_outer = false},
      {.name = "anchor after",
       .cursor = 50,
       .anchor = 97,
       .expected_local_anchor = 16,
       .expected_outer = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExcerptedText model(16);
    const auto shown = model.place(whole, c.cursor, c.anchor);
    ASSERT_EQ(model.excerptStart(), 42);
    EXPECT_EQ(shown.anchor, c.expected_local_anchor);
    EXPECT_EQ(model.hasOuterAnchor(), c.expected_outer);
    EXPECT_EQ(
        model.selectionInText({.text = shown.text, .cursor = shown.cursor, .anchor = shown.anchor}),
        std::make_pair(c.anchor, c.cursor));
    // Two characters typed at the excerpt's start: an anchor after moves with them.
    const QString typed = QStringLiteral("xx") + shown.text;
    const qsizetype moved = c.anchor > 58 ? c.anchor + 2 : c.anchor;
    if (c.expected_outer) {
      EXPECT_EQ(model.selectionInText({.text = typed,
                                       .cursor = shown.cursor + 2,
                                       .anchor = c.anchor > 58 ? typed.size() : 0}),
                std::make_pair(moved, c.cursor + 2));
    }
  }
}

// The outer anchor stays while the line edit's selection runs from the edge facing it,
// or, with nothing selected, a drag or Shift+click ends on that edge.
TEST(ExcerptedText, TheOuterAnchorGoesWhenTheSelectionLeavesItsEdge) {
  const QString whole = numbered_text(100);
  const struct {
    const char* name;
    qsizetype anchor;  // in the whole text: before (3) or after (97) the excerpt
    qsizetype local_cursor;
    qsizetype local_anchor;
    bool extending;
    bool expected_kept;
  } cases[] = {
      {.name = "selected from the start edge",
       .anchor = 3,
       .local_cursor = 5,
       .local_anchor = 0,
       .extending = false,
       .expected_kept = true},
      {.name = "selected from elsewhere",
       .anchor = 3,
       .local_cursor = 5,
       .local_anchor = 2,
       .extending = false,
       .expected_kept = false},
      {.name = "selected from the far edge",
       .anchor = 3,
       .local_cursor = 5,
       .local_anchor = 16,
       .extending = false,
       .expected_kept = false},
      {.name = "nothing selected, not extending",
       .anchor = 3,
       .local_cursor = 0,
       .local_anchor = 0,
       .extending = false,
       .expected_kept = false},
      {.name = "dragged onto the start edge",
       .anchor = 3,
       .local_cursor = 0,
       .local_anchor = 0,
       .extending = true,
       .expected_kept = true},
      {.name = "dragged elsewhere, nothing selected",
       .anchor = 3,
       .local_cursor = 4,
       .local_anchor = 4,
       .extending = true,
       .expected_kept = false},
      {.name = "selected from the end edge",
       .anchor = 97,
       .local_cursor = 5,
       .local_anchor = 16,
       .extending = false,
       .expected_kept = true},
      {.name = "dragged onto the end edge",
       .anchor = 97,
       .local_cursor = 16,
       .local_anchor = 16,
       .extending = true,
       .expected_kept = true},
      {.name = "selected from the start, anchor after",
       .anchor = 97,
       .local_cursor = 5,
       .local_anchor = 0,
       .extending = false,
       .expected_kept = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExcerptedText model(16);
    const auto shown = model.place(whole, 50, c.anchor);
    ASSERT_TRUE(model.hasOuterAnchor());
    model.settleAnchor({.text = shown.text, .cursor = c.local_cursor, .anchor = c.local_anchor},
                       c.extending);
    EXPECT_EQ(model.hasOuterAnchor(), c.expected_kept);
  }
}

// When the excerpt is to be placed again: it grew past twice its length, the cursor
// came within a quarter of it of an edge with text behind, or the text fits whole.
TEST(ExcerptedText, TheExcerptIsPlacedAgainNearAnEdgeWithTextBehind) {
  const struct {
    const char* name;
    qsizetype text_size;
    qsizetype cursor;        // where the excerpt was placed around
    qsizetype local_cursor;  // where the cursor is now in the excerpt
    qsizetype typed;         // characters typed into the excerpt since
    bool expected;
  } cases[] = {
      {.name = "in the middle",
       .text_size = 100,
       .cursor = 50,
       .local_cursor = 8,
       .typed = 0,
       .expected = false},
      {.name = "a quarter from the start",
       .text_size = 100,
       .cursor = 50,
       .local_cursor = 4,
       .typed = 0,
       .expected = false},
      {.name = "within a quarter of the start",
       .text_size = 100,
       .cursor = 50,
       .local_cursor = 3,
       .typed = 0,
       .expected = true},
      {.name = "within a quarter of the end",
       .text_size = 100,
       .cursor = 50,
       .local_cursor = 13,
       .typed = 0,
       .expected = true},
      {.name = "at the text's own start",
       .text_size = 100,
       .cursor = 0,
       .local_cursor = 0,
       .typed = 0,
       .expected = false},
      {.name = "at the text's own end",
       .text_size = 100,
       .cursor = 100,
       .local_cursor = 16,
       .typed = 0,
       .expected = false},
      {.name = "grown past twice",
       .text_size = 100,
       .cursor = 50,
       .local_cursor = 8,
       .typed = 17,
       .expected = true},
      {.name = "a whole text is never placed again",
       .text_size = 20,
       .cursor = 10,
       .local_cursor = 0,
       .typed = 0,
       .expected = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExcerptedText model(16);
    const auto shown = model.place(numbered_text(c.text_size), c.cursor, c.cursor);
    const QString now = shown.text + QString(c.typed, u'x');
    EXPECT_EQ(model.needsPlacing({.text = now, .cursor = c.local_cursor, .anchor = c.local_cursor}),
              c.expected);
  }
  // Text deleted from a long excerpt until the whole fits in twice the excerpt.
  ExcerptedText model(16);
  const auto shown = model.place(numbered_text(40), 20, 20);
  ASSERT_TRUE(model.excerpted());
  EXPECT_TRUE(model.needsPlacing({.text = shown.text.left(8), .cursor = 4, .anchor = 4}));
}

// replaceRange() keeps the text before it, after the placed text when the line edit
// had edits on it, and drops what there was to redo.
TEST(ExcerptedText, ReplaceRangeKeepsTheTextsBeforeIt) {
  ExcerptedText model(8);
  const QString whole = QStringLiteral("abcdefghijklmnopqrst");
  const auto shown = model.place(whole, 10, 10);  // "ghijklmn" from 6
  model.pushRedo({.text = QStringLiteral("later"), .cursor = 0, .anchor = 0});
  // The line edit typed "X" over "k" (local 4) and has that to undo.
  const QString edited = QStringLiteral("ghijXlmn");
  const auto placed = model.replaceRange({.text = edited, .cursor = 5, .anchor = 5}, true, 0, 3,
                                         QStringLiteral("-"));
  EXPECT_EQ(utf8(model.text(placed.text)), "-defghijXlmnopqrst");
  EXPECT_EQ(model.excerptStart() + placed.cursor, 1);
  EXPECT_FALSE(model.canRedo());
  ASSERT_TRUE(model.canUndo());
  const ExcerptedText::Snapshot before = model.takeUndo();
  EXPECT_EQ(utf8(before.text), "abcdefghijXlmnopqrst");
  EXPECT_EQ(before.cursor, 11);
  ASSERT_TRUE(model.canUndo());
  EXPECT_EQ(model.takeUndo().text, whole);  // as placed, before the line edit's edits
  EXPECT_FALSE(model.canUndo());
  static_cast<void>(shown);
}

// The history keeps at most max_undo_steps texts and max_undo_characters in all,
// dropping the oldest, but always the latest however long.
TEST(ExcerptedText, TheHistoryDropsTheOldestButKeepsTheLatest) {
  ExcerptedText model;
  for (std::size_t i = 0; i < ExcerptedText::max_undo_steps + 5; ++i) {
    model.pushUndo({.text = QString::number(i), .cursor = 0, .anchor = 0});
  }
  std::size_t kept = 0;
  QString oldest;
  QString latest;
  while (model.canUndo()) {
    const QString text = model.takeUndo().text;
    if (kept == 0) latest = text;
    oldest = text;
    ++kept;
  }
  EXPECT_EQ(kept, ExcerptedText::max_undo_steps);
  EXPECT_EQ(latest, QString::number(ExcerptedText::max_undo_steps + 4));
  EXPECT_EQ(oldest, QStringLiteral("5"));

  const qsizetype half = ExcerptedText::max_undo_characters / 2;
  model.pushUndo({.text = QString(half, u'a'), .cursor = 0, .anchor = 0});
  model.pushUndo({.text = QString(half, u'b'), .cursor = 0, .anchor = 0});
  model.pushUndo({.text = QStringLiteral("c"), .cursor = 0, .anchor = 0});
  EXPECT_EQ(utf8(model.takeUndo().text), "c");
  EXPECT_EQ(model.takeUndo().text.front(), u'b');
  EXPECT_FALSE(model.canUndo());

  model.pushUndo(
      {.text = QString(ExcerptedText::max_undo_characters + 1, u'd'), .cursor = 0, .anchor = 0});
  ASSERT_TRUE(model.canUndo());
  EXPECT_EQ(model.takeUndo().text.size(), ExcerptedText::max_undo_characters + 1);
}

// The placed text goes into the history only when the line edit has edits on it to
// undo and they changed it.
TEST(ExcerptedText, EditsSincePlacementAreKeptOnlyWhenTheyChangedTheText) {
  const QString whole = numbered_text(40);
  const struct {
    const char* name;
    bool edited;
    QString now;
    bool expected_kept;
  } cases[] = {
      {.name = "edited", .edited = true, .now = whole + u'x', .expected_kept = true},
      {.name = "edited back to the same", .edited = true, .now = whole, .expected_kept = false},
      {.name = "nothing to undo", .edited = false, .now = whole + u'x', .expected_kept = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExcerptedText model(8);
    static_cast<void>(model.place(whole, 0, 0));
    model.pushRedo({.text = QStringLiteral("later"), .cursor = 0, .anchor = 0});
    model.keepEditsSincePlacement(c.now, c.edited);
    EXPECT_EQ(model.canUndo(), c.expected_kept);
    EXPECT_EQ(model.canRedo(), !c.expected_kept);
  }
}

TEST(ExcerptedText, PlacingEndsATypingOverASelection) {
  ExcerptedText model(8);
  model.markTypedOverSelection();
  EXPECT_TRUE(model.typedOverSelection());
  static_cast<void>(model.place(numbered_text(40), 0, 0));
  EXPECT_FALSE(model.typedOverSelection());
}

}  // namespace
