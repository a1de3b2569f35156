// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// What assistive technology gets from the result label, made alone in a plain parent: its text
// boundaries, held to Qt's own rules on the whole text over many generated texts; the selection and
// the caret in the text's own offsets on both of the label's paths; and the places of the
// characters, which follow the words' order on the screen.
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "app/widgets/accessible_text.h"
#include "app/widgets/result_label.h"
#include "tests/widgets/plain_parent.h"

using olmiron::PieceBounds;
using olmiron::ResultLabel;
using olmiron::TextSide;
using widget_tests::PlainParent;

namespace {

// A whole text behind Qt's default boundary rules, which read all of it for each call.
class WholeText final : public QAccessibleTextInterface {
 public:
  explicit WholeText(QString text) : text_(std::move(text)) {}
  [[nodiscard]] QString text(int start, int end) const override {
    return text_.mid(start, end - start);
  }
  [[nodiscard]] int characterCount() const override { return static_cast<int>(text_.size()); }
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

  [[nodiscard]] QString sideOf(TextSide side, int offset, QAccessible::TextBoundaryType type,
                               int* start, int* end) const {
    switch (side) {
      case TextSide::before:
        return textBeforeOffset(offset, type, start, end);
      case TextSide::at:
        return textAtOffset(offset, type, start, end);
      case TextSide::after:
        break;
    }
    return textAfterOffset(offset, type, start, end);
  }

 private:
  QString text_;
};

// Pieces that the boundary rules treat differently: letters of three scripts, digits,
// spaces, punctuation inside and between words, a combining mark, a joiner, emoji and
// regional indicators, and line breaks.
const QStringList pieces{
    QStringLiteral("a"),          QStringLiteral("Ж"),          QStringLiteral("ש"),
    QStringLiteral("م"),          QStringLiteral("1"),          QStringLiteral(" "),
    QStringLiteral("'"),          QStringLiteral(", "),         QStringLiteral("."),
    QStringLiteral("?"),          QStringLiteral("\u0301"),     QStringLiteral("\u200D"),
    QStringLiteral("\U0001F600"), QStringLiteral("\U0001F1F7"), QStringLiteral("\n"),
    QStringLiteral("ab"),         QStringLiteral("Ab. "),
};

QString generated_text(std::mt19937& random, int pieces_count) {
  std::uniform_int_distribution<qsizetype> which(0, pieces.size() - 1);
  QString text;
  for (int i = 0; i < pieces_count; ++i) text += pieces[which(random)];
  return text;
}

// Whether QAccessibleTextInterface::textAtOffset() returns for `offset` of `text`: its
// walk forward goes on for ever from the text's end, where it is when asked at the end,
// and from before its start, where it runs off when the start is no edge of an item.
bool qt_walk_ends(const QString& text, QAccessible::TextBoundaryType type, int offset) {
  if (type != QAccessible::CharBoundary && type != QAccessible::WordBoundary &&
      type != QAccessible::SentenceBoundary) {
    return true;
  }
  if (offset == -1) offset = static_cast<int>(text.size());
  if (offset != 0 && offset != text.size()) return true;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  if (type == QAccessible::WordBoundary)
    finder = QTextBoundaryFinder(QTextBoundaryFinder::Word, text);
  if (type == QAccessible::SentenceBoundary) {
    finder = QTextBoundaryFinder(QTextBoundaryFinder::Sentence, text);
  }
  finder.setPosition(offset);
  const bool at_item_edge = (finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem |
                                                         QTextBoundaryFinder::EndOfItem)) != 0;
  return offset == 0 ? at_item_edge : !at_item_edge;
}

// The edges of Qt's own items of `type` in the whole of `text`, its start and end among
// them: where a line starts after a line feed, or where QTextBoundaryFinder finds the
// start or the end of a character, a word or a sentence.
std::vector<qsizetype> qt_edges(const QString& text, QAccessible::TextBoundaryType type) {
  std::vector<qsizetype> edges{0};
  if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
    for (qsizetype at = 0; at < text.size(); ++at) {
      if (text[at] == u'\n') edges.push_back(at + 1);
    }
  } else {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    if (type == QAccessible::WordBoundary)
      finder = QTextBoundaryFinder(QTextBoundaryFinder::Word, text);
    if (type == QAccessible::SentenceBoundary) {
      finder = QTextBoundaryFinder(QTextBoundaryFinder::Sentence, text);
    }
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
      if ((finder.boundaryReasons() &
           (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) != 0) {
        edges.push_back(at);
      }
    }
  }
  if (edges.back() != text.size()) edges.push_back(text.size());
  return edges;
}

// The length of Qt's own item of `type` around `offset` (-1: the end) in `text`.
qsizetype qt_item_length(const QString& text, QAccessible::TextBoundaryType type, int offset) {
  if (type == QAccessible::NoBoundary) return text.size();
  if (offset == -1) offset = static_cast<int>(text.size());
  const std::vector<qsizetype> edges = qt_edges(text, type);
  const auto after = std::ranges::upper_bound(edges, offset);
  // At the end, the last item, which lies before it.
  if (after == edges.end()) return edges.size() < 2 ? 0 : text.size() - edges[edges.size() - 2];
  return *after - *std::prev(after);
}

// What the text by boundaries at `offset` of `text` differs in, for every boundary and
// side: from what a window of the whole text gives; and from Qt's own rules on the whole
// text, where Qt's walk ends and its items there are no longer than `bounds` keeps whole.
// Empty when nothing does.
QString boundary_mismatch(const QString& text, int offset, const PieceBounds& bounds) {
  const WholeText whole(text);
  const QAccessible::TextBoundaryType types[] = {
      QAccessible::CharBoundary, QAccessible::WordBoundary,      QAccessible::SentenceBoundary,
      QAccessible::LineBoundary, QAccessible::ParagraphBoundary, QAccessible::NoBoundary};
  for (const QAccessible::TextBoundaryType type : types) {
    for (const TextSide side : {TextSide::before, TextSide::at, TextSide::after}) {
      const QString where = QStringLiteral("offset %1 of %2, boundary %3, side %4")
                                .arg(offset)
                                .arg(text.size())
                                .arg(static_cast<int>(type))
                                .arg(static_cast<int>(side));
      int start = 0;
      int end = 0;
      const QString found =
          olmiron::text_by_boundary(text, side, offset, type, &start, &end, bounds);
      int whole_start = 0;
      int whole_end = 0;
      const QString in_whole = olmiron::text_by_boundary(text, side, offset, type, &whole_start,
                                                         &whole_end, bounds, text.size() + 2);
      if (start != whole_start || end != whole_end || found != in_whole) {
        return where + QStringLiteral(": %1-%2, in the whole %3-%4")
                           .arg(start)
                           .arg(end)
                           .arg(whole_start)
                           .arg(whole_end);
      }
      if (side == TextSide::at && !qt_walk_ends(text, type, offset)) continue;
      int qt_start = 0;
      int qt_end = 0;
      const QString by_qt = whole.sideOf(side, offset, type, &qt_start, &qt_end);
      const bool qt_items_kept_whole = qt_item_length(text, type, offset) <= bounds.longest() &&
                                       qt_end - qt_start <= bounds.longest();
      if (!qt_items_kept_whole) continue;
      if (start != qt_start || end != qt_end || found != by_qt) {
        return where +
               QStringLiteral(": %1-%2, Qt %3-%4").arg(start).arg(end).arg(qt_start).arg(qt_end);
      }
    }
  }
  return {};
}

// Whether the cuts among the edges of a walk's pieces, `edges`, are where they may be:
// every edge of Qt's own items among them, and every other edge inside an item of Qt's
// longer than `longest`. Empty when they are.
QString cut_mismatch(const QString& text, QAccessible::TextBoundaryType type,
                     const std::vector<qsizetype>& edges, qsizetype longest) {
  const std::vector<qsizetype> qt_own = qt_edges(text, type);
  for (const qsizetype edge : qt_own) {
    if (!std::ranges::binary_search(edges, edge)) {
      return QStringLiteral("Qt's edge at %1 is in a piece").arg(edge);
    }
  }
  for (const qsizetype edge : edges) {
    if (std::ranges::binary_search(qt_own, edge)) continue;
    const auto after = std::ranges::upper_bound(qt_own, edge);
    if (*after - *std::prev(after) <= longest) {
      return QStringLiteral("a cut at %1 in an item of %2 QChars")
          .arg(edge)
          .arg(*after - *std::prev(after));
    }
  }
  return {};
}

// What the pieces of `type` that a walk by textAfterOffset() hands out from the text's
// start differ in from what they must be: one after the other from the start to the
// end, none longer than bounds.longest(), each the piece at the offsets in it and the
// piece before the next, and cut only where cut_mismatch() allows. Empty when nothing
// does.
QString walk_mismatch(const QString& text, QAccessible::TextBoundaryType type,
                      const PieceBounds& bounds) {
  const auto piece_of = [&](TextSide side, qsizetype offset) {
    std::pair<int, int> piece{0, 0};
    const QString found = olmiron::text_by_boundary(text, side, static_cast<int>(offset), type,
                                                    &piece.first, &piece.second, bounds);
    const bool right_text =
        piece.first < 0 || found == text.mid(piece.first, piece.second - piece.first);
    return right_text ? piece : std::pair<int, int>{-2, -2};
  };
  const QString what =
      QStringLiteral("boundary %1 in %2 QChars: ").arg(static_cast<int>(type)).arg(text.size());
  std::vector<qsizetype> edges{0};
  std::pair<int, int> piece = piece_of(TextSide::at, 0);
  if (piece.first != 0)
    return what + QStringLiteral("the first piece starts at %1").arg(piece.first);
  while (true) {
    const auto [start, end] = piece;
    const QString here = what + QStringLiteral("piece %1-%2: ").arg(start).arg(end);
    if (end - start > bounds.longest()) return here + QStringLiteral("too long");
    for (const qsizetype inside : {start, (start + end) / 2, end - 1}) {
      if (inside >= start && inside < end && piece_of(TextSide::at, inside) != piece) {
        return here + QStringLiteral("not the piece at %1").arg(inside);
      }
    }
    edges.push_back(end);
    const std::pair<int, int> next = piece_of(TextSide::after, start);
    if (next.first == -1) break;
    if (next.first != end) return here + QStringLiteral("the next starts at %1").arg(next.first);
    if (piece_of(TextSide::before, next.first) != piece) {
      return here + QStringLiteral("not the piece before the next");
    }
    if (next.second == next.first) break;  // the empty line after a final line feed
    piece = next;
  }
  if (edges.back() != text.size()) {
    return what + QStringLiteral("the walk ends at %1").arg(edges.back());
  }
  const QString cuts = cut_mismatch(text, type, edges, bounds.longest());
  return cuts.isEmpty() ? QString() : what + cuts;
}

// Small bounds, with which short generated texts hold many pieces of long items.
constexpr PieceBounds small_bounds{.grid = 20, .snap = 5, .margin = 8};

QAccessibleInterface* interface_of(ResultLabel* label) {
  return QAccessible::queryAccessibleInterface(label);
}

// The caret's places that the label tells a screen reader of, while one of these lives,
// instead of the bridge that they would go to: each move and each change of the
// selection, with the caret's place.
std::vector<int>* told_carets = nullptr;
void record_caret(QAccessibleEvent* event) {
  if (event->type() == QAccessible::TextCaretMoved ||
      event->type() == QAccessible::TextSelectionChanged) {
    told_carets->push_back(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
  }
}
class ToldCarets {
 public:
  ToldCarets() : previous_(QAccessible::installUpdateHandler(&record_caret)) {
    told_carets = &carets_;
  }
  ToldCarets(const ToldCarets&) = delete;
  ToldCarets& operator=(const ToldCarets&) = delete;
  ~ToldCarets() {
    QAccessible::installUpdateHandler(previous_);
    told_carets = nullptr;
  }
  std::vector<int> taken() { return std::exchange(carets_, {}); }

 private:
  std::vector<int> carets_;
  QAccessible::UpdateHandler previous_;
};

}  // namespace

Q_DECLARE_METATYPE(olmiron::PieceBounds)

class ResultLabelAccessibleTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PlainParent> parent_;
  ResultLabel* label_ = nullptr;

  [[nodiscard]] QAccessibleInterface* labelInterface() const { return interface_of(label_); }

 private slots:
  void init() {
    parent_ = std::make_unique<PlainParent>();
    label_ = parent_->label;
    parent_->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent_.get()));
  }
  void cleanup() {
    label_ = nullptr;
    parent_.reset();
  }

  // The text before, at and after an offset by characters, words, sentences, lines,
  // paragraphs and the whole: for texts long enough that the windows around the offsets
  // must widen, the same as a window of the whole text gives, and as Qt's own rules find
  // it there, where Qt's walk comes to an end and its items are short enough to be
  // handed out whole. With small bounds, most lines and many sentences are cut.
  void boundariesAreQtsOwnOnTheWholeText_data() {
    QTest::addColumn<PieceBounds>("bounds");
    QTest::newRow("default bounds") << olmiron::default_piece_bounds;
    QTest::newRow("small bounds") << small_bounds;
  }
  void boundariesAreQtsOwnOnTheWholeText() {
    QFETCH(PieceBounds, bounds);
    std::mt19937 random(20'240'601);
    for (int round = 0; round < 30; ++round) {
      QString text = generated_text(random, 50 + 60 * round);
      if (round % 3 == 0) text.remove(u'\n');  // so that a line is long
      std::uniform_int_distribution<int> offsets(-1, static_cast<int>(text.size()) + 1);
      for (int probe = 0; probe < 40; ++probe) {
        const int offset = probe == 0 ? static_cast<int>(text.size()) : offsets(random);
        const QString mismatch = boundary_mismatch(text, offset, bounds);
        QVERIFY2(mismatch.isEmpty(),
                 qPrintable(QStringLiteral("round %1: ").arg(round) + mismatch));
      }
    }
  }

  // A walk by pieces covers the text exactly, each piece bounded, and cuts only Qt's
  // items that are too long to hand out whole: generated texts with small bounds, and
  // a result of long words, one of a long run of combining marks, and a text ending in
  // a line feed with the real ones.
  void walksByBoundedPiecesCoverTheText() {
    const QAccessible::TextBoundaryType types[] = {
        QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
        QAccessible::LineBoundary};
    std::mt19937 random(20'260'103);
    for (int round = 0; round < 12; ++round) {
      QString text = generated_text(random, 40 + 50 * round);
      if (round % 2 == 0) text.remove(u'\n');
      for (const QAccessible::TextBoundaryType type : types) {
        const QString mismatch = walk_mismatch(text, type, small_bounds);
        QVERIFY2(mismatch.isEmpty(),
                 qPrintable(QStringLiteral("round %1: ").arg(round) + mismatch));
      }
    }
    const QStringList long_items{
        QStringLiteral("['%1', 'שלום', '%2', 'ab']")
            .arg(QString(3'001, u'ж'), QString(2'500, u'x')),
        QStringLiteral("['a%1', 'b']").arg(QString(2'100, QChar(0x0301))),
        QStringLiteral("%1.\n\n%2\n")
            .arg(QString(1'500, u'ы'), QStringLiteral("ab ").repeated(700))};
    for (const QString& text : long_items) {
      for (const QAccessible::TextBoundaryType type : types) {
        const QString mismatch = walk_mismatch(text, type, olmiron::default_piece_bounds);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
      }
    }
  }

  // A result of nine million characters through the label's interface: its whole length,
  // ranges of it anywhere but no longer than the bounds, and at its start, middle and end pieces of
  // every kind that hold the offset asked for, no longer than the bounds, next to the pieces before
  // and after them. A line of a result of short words is cut after a space.
  void aHugeResultIsHandedOutInBoundedPieces() {
    const QString word(1'000'000, u'ж');
    const QString text = QStringLiteral("['") + QStringList(9, word).join(QStringLiteral("', '")) +
                         QStringLiteral("']");
    label_->setText(text);
    QAccessibleTextInterface* read = labelInterface()->textInterface();
    const int size = read->characterCount();
    QCOMPARE(size, 9'000'036);
    const qsizetype longest = olmiron::default_piece_bounds.longest();
    // A range is handed out up to the bounded length from its start, anywhere.
    QCOMPARE(read->text(0, size), text.left(longest));
    QCOMPARE(read->text(0, -1), text.left(longest));
    QCOMPARE(read->text(4'500'000, 4'500'010), text.mid(4'500'000, 10));
    QCOMPARE(read->text(size - 10, size + 5), text.right(10));
    for (const QAccessible::TextBoundaryType type :
         {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
          QAccessible::LineBoundary, QAccessible::ParagraphBoundary}) {
      for (const int offset : {0, 1, 4'500'000, size - 1, -1}) {
        const QString where = QStringLiteral("boundary %1 at %2").arg(type).arg(offset);
        const int place = offset == -1 ? size : offset;
        int start = 0;
        int end = 0;
        const QString at = read->textAtOffset(offset, type, &start, &end);
        if (type == QAccessible::CharBoundary && place == size) {
          QVERIFY2(start == -1 && at.isEmpty(), qPrintable(where));
          continue;
        }
        QVERIFY2(start <= place && (place < end || place == size) && end - start <= longest,
                 qPrintable(where + QStringLiteral(": %1-%2").arg(start).arg(end)));
        QCOMPARE(at, text.mid(start, end - start));
        int before_start = 0;
        int before_end = 0;
        const QString before = read->textBeforeOffset(offset, type, &before_start, &before_end);
        if (start > 0) {
          QVERIFY2(before_end == start && start - before_start <= longest, qPrintable(where));
          QCOMPARE(before, text.mid(before_start, before_end - before_start));
        }
        int after_start = 0;
        int after_end = 0;
        const QString after = read->textAfterOffset(offset, type, &after_start, &after_end);
        if (end < size) {
          QVERIFY2(after_start == end && after_end - end <= longest, qPrintable(where));
          QCOMPARE(after, text.mid(after_start, after_end - after_start));
        } else {
          QVERIFY2(after_start == -1, qPrintable(where));
        }
      }
    }

    QString short_words = QStringLiteral("['ab");
    while (short_words.size() < 20'000) short_words += QStringLiteral("', 'ab");
    short_words += QStringLiteral("']");
    label_->setText(short_words);
    int start = 0;
    int end = 0;
    for (int offset = 0; end < short_words.size(); offset = end) {
      read->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
      QVERIFY(end - start <= longest);
      QVERIFY2(start == 0 || short_words[start - 1] == u' ', qPrintable(QString::number(start)));
    }
  }

  // The selection and the caret are in the text's own offsets, at any length, and a
  // screen reader that sets them sets the label's.
  void selectionIsInTheTextsOffsets_data() {
    QTest::addColumn<int>("word_length");
    QTest::newRow("a short result") << 10;
    QTest::newRow("a long result") << 2'000;
  }
  void selectionIsInTheTextsOffsets() {
    QFETCH(int, word_length);
    const QString word(word_length, u'ж');
    const QString text = QStringLiteral("['%1', 'שלום', '%1']").arg(word);
    label_->setText(text);
    QAccessibleTextInterface* read = labelInterface()->textInterface();
    QVERIFY(read != nullptr);
    QCOMPARE(read->selectionCount(), 0);

    const int size = static_cast<int>(text.size());
    read->setSelection(0, 3, size - 3);
    int start = 0;
    int end = 0;
    QCOMPARE(read->selectionCount(), 1);
    QCOMPARE(label_->selectedText(), text.mid(3, size - 6));
    read->selection(0, &start, &end);
    QCOMPARE(start, 3);
    QCOMPARE(end, size - 3);
    QCOMPARE(read->cursorPosition(), size - 3);
    read->removeSelection(0);
    QCOMPARE(read->selectionCount(), 0);
    QVERIFY(!label_->hasSelectedText());
    QCOMPARE(read->cursorPosition(), size - 3);
    read->setCursorPosition(5);
    QCOMPARE(label_->cursorPosition(), 5);

    QAccessible::State state = labelInterface()->state();
    QVERIFY(state.readOnly && state.selectableText && state.focusable);
  }

  // The places a magnifier or a braille display is told of: each word's characters lie
  // on the screen in the list's order, a right-to-left word's first character at its
  // right end, and the character at a character's place is that character.
  void charactersArePlacedAsTheWordsAreDrawn_data() {
    QTest::addColumn<int>("word_length");
    QTest::newRow("a short result") << 10;
    QTest::newRow("a long result") << 2'000;
  }
  void charactersArePlacedAsTheWordsAreDrawn() {
    QFETCH(int, word_length);
    const QString pad(word_length, u'x');
    const QString text = QStringLiteral("['%1', 'שלום', '123', 'abc', '%1']").arg(pad);
    label_->setText(text);
    QApplication::processEvents();
    QAccessibleTextInterface* read = labelInterface()->textInterface();
    const auto x_of = [read](qsizetype index) {
      return read->characterRect(static_cast<int>(index)).center().x();
    };
    const qsizetype hebrew = text.indexOf(u'ש');
    const qsizetype number = text.indexOf(u'1');
    const qsizetype latin = text.indexOf(u'a');
    QVERIFY(x_of(hebrew - 2) < x_of(hebrew + 3));  // the comma before the word, its end
    QVERIFY(x_of(hebrew + 3) < x_of(hebrew));      // right to left inside
    QVERIFY(x_of(hebrew + 5) < x_of(number));      // the comma after it, the number
    QVERIFY(x_of(number) < x_of(number + 2));
    QVERIFY(x_of(number + 2) < x_of(latin));
    for (const qsizetype index : {latin, latin + 1, number, hebrew + 1}) {
      const QPoint place = read->characterRect(static_cast<int>(index)).center();
      QCOMPARE(read->offsetAtPoint(place), static_cast<int>(index));
    }
  }

  // Each move of the caret reaches a screen reader with its place, by keys and clicks,
  // with a short result and with nine million characters, once a move.
  void caretMovesAreTold_data() {
    QTest::addColumn<int>("word_length");
    QTest::newRow("a short result") << 3;
    QTest::newRow("nine million characters") << 1'000'000;
  }
  void caretMovesAreTold() {
    QFETCH(int, word_length);
    // Qt hands the events on only while a screen reader's bridge is on.
    if (!QAccessible::isActive()) {
      QSKIP(
          "run through ctest's widgets.result_label_accessible_atspi, on an accessibility bus "
          "with Qt's bridge on");
    }
    const QString text =
        QStringLiteral("['%1']").arg(QString(9 * static_cast<qsizetype>(word_length), u'ж'));
    label_->setText(text);
    label_->setFocus();
    ToldCarets told;
    const int size = static_cast<int>(text.size());
    QTest::keyClick(label_, Qt::Key_Right);
    QTest::keyClick(label_, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(label_, Qt::Key_End);
    QTest::keyClick(label_, Qt::Key_End);  // no move, nothing told
    QTest::keyClick(label_, Qt::Key_Left);
    QCOMPARE(told.taken(), (std::vector<int>{1, 2, size, size - 1}));
    QCOMPARE(labelInterface()->textInterface()->cursorPosition(), size - 1);
    QTest::mouseClick(label_, Qt::LeftButton, {},
                      label_->characterRect(2).topLeft() + QPoint(0, 2));
    QCOMPARE(told.taken(), (std::vector<int>{2}));
  }

  // A name given to the label by hand wins over the result's.
  void anAccessibleNameOfItsOwnWins() {
    label_->setAccessibleName(QStringLiteral("Результат"));
    QCOMPARE(labelInterface()->text(QAccessible::Name), QStringLiteral("Результат"));
    label_->setAccessibleName(QString());
    QCOMPARE(labelInterface()->text(QAccessible::Name), label_->text());
  }
};

QTEST_MAIN(ResultLabelAccessibleTest)
#include "result_label_accessible_test.moc"
