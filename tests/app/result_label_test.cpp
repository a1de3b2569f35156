// The result label: a result of any length stays one line at the window's top, centred
// on its middle and cut off at the window's edges rather than wrapped, on the plain
// QLabel path and on the measured one past ResultLabel::long_text_characters; it is
// copied and read out whole, shows as typed, and a cut-off result shows whole in its
// tooltip.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <memory>

#include "app/program.h"
#include "testing/ink_check.h"
#include "testing/window_fixture.h"

using fixtures::change_chain_to;
using fixtures::press_generate;
using olmiron::ResultLabel;

namespace {

// The topmost row with ink within the label's rows, from first_column up to end_column,
// or -1.
int top_ink_row(const QImage& window, int first_column, int end_column) {
  const QRect rows = olmiron::answerr->geometry();
  return fixtures::top_ink_row(
      window, QRect(QPoint(first_column, rows.top()), QPoint(end_column - 1, rows.bottom())));
}

QImage grab_window() {
  QApplication::processEvents();  // the layout places the label at its new size
  return olmiron::root->grab().toImage();
}

QString accessible_name(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// What a tooltip's rich text reads as, line by line.
QStringList tooltip_lines(const QString& rich) {
  QTextDocument document;
  document.setHtml(rich);
  return document.toPlainText().split(u'\n');
}

QString shown_tooltip_for_label() {
  QToolTip::hideText();
  const QPoint inside = olmiron::answerr->mapFromParent(QPoint(200, olmiron::answerr->y() + 2));
  QHelpEvent help(QEvent::ToolTip, inside, olmiron::answerr->mapToGlobal(inside));
  QApplication::sendEvent(olmiron::answerr, &help);
  return QToolTip::text();
}

}  // namespace

class ResultLabelTest : public QObject {
  Q_OBJECT

  fixtures::WindowFixture window_;

 private slots:
  void initTestCase() {
    QVERIFY2(fixtures::WindowFixture::prepare_process(), "the built icon's folder");
  }
  void init() {
    QVERIFY(window_.open());
    QApplication::processEvents();
  }
  void cleanup() { window_.close(); }

  // Nine long words through the real actions: the label is one line, centred, at its
  // natural size, wider than the window, and paints the middle of the result out to
  // both edges instead of wrapping it or painting nothing.
  void longWordsShowTheResultsMiddleOnOneLine_data() {
    QTest::addColumn<int>("word_length");
    QTest::addColumn<bool>("measured");
    QTest::newRow("words of 150 characters: the plain label") << 150 << false;
    QTest::newRow("words of a million characters: the measured label") << 1'000'000 << true;
  }
  void longWordsShowTheResultsMiddleOnOneLine() {
    QFETCH(int, word_length);
    QFETCH(bool, measured);
    const int one_line = olmiron::answerr->height();
    const QString word(word_length, u'x');
    window_.discard_trace();  // the trace of such words runs to tens of megabytes
    change_chain_to(word + u' ' + QString(word_length, u'y') + u' ' + word);
    press_generate();
    window_.capture_trace();
    const QString result = olmiron::answerr->text();
    QCOMPARE(result.size(), 9 * word_length + 9 * 2 + 8 * 2 + 2);
    QVERIFY(result.startsWith(u"['"));
    QCOMPARE(result.size() > ResultLabel::long_text_characters, measured);

    const QImage window = grab_window();  // after the layout has reacted to the wider label
    QCOMPARE(window.size(), QSize(400, 300));
    QCOMPARE(olmiron::root->size(), QSize(400, 300));
    QCOMPARE(olmiron::answerr->height(), one_line);
    QCOMPARE(olmiron::answerr->size(), olmiron::answerr->sizeHint());
    QVERIFY(olmiron::answerr->width() > 400);
    QVERIFY(qAbs(olmiron::answerr->geometry().center().x() - 200) <= 1);
    QVERIFY2(top_ink_row(window, 0, 6) >= 0, "the result reaches the left edge");
    QVERIFY2(top_ink_row(window, 394, 400) >= 0, "the result reaches the right edge");
  }

  // Centred on its middle, not left-aligned, whichever way the label lays its text out.
  void longResultIsCentredOnItsMiddle_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("measured");
    QTest::newRow("810 characters: the plain label") << 400 << false;
    QTest::newRow("just past the measured length") << 6'000 << true;
    QTest::newRow("ten million characters") << 5'000'000 << true;
  }
  void longResultIsCentredOnItsMiddle() {
    QFETCH(int, side);
    QFETCH(bool, measured);
    // Tall capitals in the middle of low letters: only the middle of the window shows
    // ink as high as the capitals'.
    const QString text = QString(side, u'x') + QString(10, u'X') + QString(side, u'x');
    QCOMPARE(text.size() > ResultLabel::long_text_characters, measured);
    olmiron::answerr->setText(text);
    QImage window = grab_window();
    const int capitals_top = top_ink_row(window, 195, 205);
    const int letters_top = top_ink_row(window, 0, 100);
    QVERIFY(capitals_top >= 0 && letters_top >= 0);
    QVERIFY2(capitals_top < letters_top, "the capitals are in the middle");
    QCOMPARE(top_ink_row(window, 300, 400), letters_top);

    // Blank but for its two far ends: nothing at all shows, since only its middle fits.
    olmiron::answerr->setText(u'W' + QString(2 * static_cast<qsizetype>(side), u' ') + u'W');
    window = grab_window();
    QCOMPARE(top_ink_row(window, 0, 400), -1);
    QCOMPARE(olmiron::root->size(), QSize(400, 300));
  }

  void longResultIsCopiedAndReadOutWhole() {
    QString text = QStringLiteral("['<b>x</b>', '");
    text += QString(200'000, u'ж') + QStringLiteral("\t\n', 'конец']");
    olmiron::answerr->setText(text);
    QCOMPARE(olmiron::answerr->text(), text);
    QCOMPARE(olmiron::answerr->property("text").toString(), text);
    QCOMPARE(accessible_name(olmiron::answerr), text);

    olmiron::answerr->setFocus();
    QTest::keyClick(olmiron::answerr, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(olmiron::answerr->selectedText(), text);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(olmiron::answerr, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    // From the context menu, after a click has dropped the selection.
    QTest::mouseClick(olmiron::answerr, Qt::LeftButton, {},
                      QPoint(olmiron::answerr->width() / 2, 2));
    QVERIFY(!olmiron::answerr->hasSelectedText());
    QGuiApplication::clipboard()->clear();
    std::unique_ptr<QMenu> menu = olmiron::answerr->createContextMenu();
    QVERIFY(!menu->actions().at(0)->isEnabled());  // nothing to copy yet
    menu->actions().at(1)->trigger();              // select all
    menu = olmiron::answerr->createContextMenu();
    menu->actions().at(0)->trigger();  // copy
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    // A short result afterwards is an ordinary selectable label again.
    olmiron::answerr->setText(QStringLiteral("['a', 'b']"));
    QVERIFY(olmiron::answerr->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    QCOMPARE(olmiron::answerr->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(grab_window().size(), QSize(400, 300));
    QCOMPARE(olmiron::answerr->size(), olmiron::answerr->sizeHint());
    QCOMPARE(accessible_name(olmiron::answerr), QStringLiteral("['a', 'b']"));

    // Cleared while long, it is an empty ordinary label that paints.
    olmiron::answerr->setText(text);
    olmiron::answerr->clear();
    QCOMPARE(olmiron::answerr->text(), QString());
    QVERIFY(olmiron::answerr->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    QCOMPARE(grab_window().size(), QSize(400, 300));
  }

  void tooltipText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("most");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fits") << "ab cd" << 10 << 100 << "<p style=\"white-space:pre\">ab cd</p>";
    QTest::newRow("broken at spaces")
        << "aaa bbb ccc" << 5 << 100 << "<p style=\"white-space:pre\">aaa<br>bbb<br>ccc</p>";
    QTest::newRow("a word longer than a line")
        << "abcdefghij" << 4 << 100 << "<p style=\"white-space:pre\">abcd<br>efgh<br>ij</p>";
    QTest::newRow("shortened") << "abcdefghijklmnop" << 10 << 6
                               << "<p style=\"white-space:pre\">abcdef…</p>";
    QTest::newRow("markup escaped")
        << "<b>&\"" << 10 << 100 << "<p style=\"white-space:pre\">&lt;b&gt;&amp;&quot;</p>";
    QTest::newRow("control characters as spaces")
        << "a\tb\nc" << 10 << 100 << "<p style=\"white-space:pre\">a b c</p>";
    QTest::newRow("a surrogate pair stays whole")
        << QStringLiteral("ab\U0001F600") << 10 << 3 << "<p style=\"white-space:pre\">ab…</p>";
  }
  void tooltipText() {
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, most);
    QFETCH(QString, shown);
    QCOMPARE(olmiron::tooltip_text(text, line, most), shown);
  }

  void cutOffResultShowsWholeOnHovering() {
    olmiron::answerr->setText(QStringLiteral("['a', 'b']"));
    grab_window();
    QCOMPARE(shown_tooltip_for_label(), QString());  // fits: no tooltip

    const QString word = QString(150, u'w');
    QString text = QStringLiteral("['<b>x</b>'");
    for (int i = 0; i < 8; ++i) text += QStringLiteral(", '") + word + u'\'';
    text += u']';
    olmiron::answerr->setText(text);
    grab_window();
    QStringList lines = tooltip_lines(shown_tooltip_for_label());
    QVERIFY(lines.size() > 8);
    for (const QString& line : lines)
      QVERIFY(line.size() <= ResultLabel::max_tooltip_line_characters);
    // Whole, and as typed: the line breaks took only spaces.
    QCOMPARE(lines.join(QString()), QString(text).remove(u' '));

    olmiron::answerr->setText(QString(3'000'000, u'q'));
    grab_window();
    lines = tooltip_lines(shown_tooltip_for_label());
    QVERIFY(lines.size() > 1);
    QVERIFY(lines.back().endsWith(u'…'));
    QCOMPARE(lines.join(QString()),
             QString(ResultLabel::max_tooltip_characters, u'q') + QStringLiteral("…"));
  }

  void markupIsShownAsTyped() {
    change_chain_to(QStringLiteral("<b>x</b> <b>x</b>"));
    press_generate();
    const QString shown = olmiron::answerr->text();
    QCOMPARE(shown, QStringLiteral("['<b>x</b>', '<b>x</b>', '<b>x</b>', '<b>x</b>', '<b>x</b>', "
                                   "'<b>x</b>', '<b>x</b>', '<b>x</b>', '<b>x</b>']"));
    // Rendered as markup, the tags would vanish and the label would need far less room.
    const int literal_width = olmiron::answerr->fontMetrics().horizontalAdvance(shown);
    QVERIFY(olmiron::answerr->sizeHint().width() >= literal_width);
  }
};

QTEST_MAIN(ResultLabelTest)
#include "result_label_test.moc"
