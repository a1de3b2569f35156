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
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "app/widgets/accessible_text.h"
#include "app/widgets/result_label.h"
#include "tests/widgets/plain_parent.h"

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

// What the text by boundaries at `offset` of `text` differs in from the whole text's,
// and from Qt's own where its walk ends, for every boundary and side; empty when
// nothing does.
QString boundary_mismatch(const QString& text, int offset) {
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
      const QString found = olmiron::text_by_boundary(text, side, offset, type, &start, &end);
      int whole_start = 0;
      int whole_end = 0;
      const QString in_whole = olmiron::text_by_boundary(text, side, offset, type, &whole_start,
                                                         &whole_end, text.size() + 2);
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
      if (start != qt_start || end != qt_end || found != by_qt) {
        return where +
               QStringLiteral(": %1-%2, Qt %3-%4").arg(start).arg(end).arg(qt_start).arg(qt_end);
      }
    }
  }
  return {};
}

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
  // must widen, as found in the whole text, and as Qt's own rules find it there, where
  // Qt's own walk comes to an end.
  void boundariesAreQtsOwnOnTheWholeText() {
    std::mt19937 random(20'240'601);
    for (int round = 0; round < 30; ++round) {
      QString text = generated_text(random, 50 + 60 * round);
      if (round % 3 == 0) text.remove(u'\n');  // so that a line is long
      std::uniform_int_distribution<int> offsets(-1, static_cast<int>(text.size()) + 1);
      for (int probe = 0; probe < 40; ++probe) {
        const int offset = probe == 0 ? static_cast<int>(text.size()) : offsets(random);
        const QString mismatch = boundary_mismatch(text, offset);
        QVERIFY2(mismatch.isEmpty(),
                 qPrintable(QStringLiteral("round %1: ").arg(round) + mismatch));
      }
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
