// Results and entry texts of megabytes in the real window: what the label paints,
// copies and tells a screen reader, its tooltip, and an entry that keeps every
// character through typing, pasting and selections while QLineEdit holds an excerpt.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "textform/trace.h"

using namespace std::chrono_literals;
using olmiron::ResultLabel;
using olmiron::TextEntry;

namespace {

// The topmost row with ink (dark pixels) in `columns` of the label's rows, or -1.
int top_ink_row(const QImage& window, int first_column, int end_column) {
  const QRect rows = olmiron::answerr->geometry();
  for (int y = std::max(rows.top(), 0); y <= std::min(rows.bottom(), window.height() - 1); ++y) {
    for (int x = first_column; x < end_column; ++x) {
      if (qGray(window.pixel(x, y)) < 110) return y;
    }
  }
  return -1;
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

// Distinct neighbours, so that a character out of place shows in a comparison.
QString numbered_text(qsizetype size) {
  QString text;
  for (qsizetype i = 0; text.size() < size; ++i) text += QString::number(i) + u'.';
  text.truncate(size);
  return text;
}

// The topmost row of ink in a widget painted alone, its frame left out.
int top_ink_row_of(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  for (int y = 4; y < image.height() - 4; ++y) {
    for (int x = 4; x < image.width() - 4; ++x) {
      if (qGray(image.pixel(x, y)) < 110) return y;
    }
  }
  return -1;
}

struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  int times = 1;
};

}  // namespace

class HugeTextTest : public QObject {
  Q_OBJECT

  std::string traced_;
  textform::TraceWriter capture_ = textform::TraceWriter::capturing(traced_);
  textform::TraceWriter no_trace_ = textform::TraceWriter::discarding();

 private slots:
  void initTestCase() {
    textform::prepare_standard_streams();
    QVERIFY2(QDir::setCurrent(QStringLiteral(OLMIRON_ICON_DIR)), "the built icon's folder");
  }

  void init() {
    traced_.clear();
    olmiron::trace = &capture_;
    QVERIFY(olmiron::start_up(0s));
    QApplication::processEvents();
  }

  void cleanup() {
    olmiron::root.reset();
    olmiron::chain.clear();
    olmiron::trace = &capture_;
  }

  // Words of a million characters, through the real actions: the label is one line,
  // centred, and paints the middle of the result instead of nothing.
  void millionCharacterWordsShowTheirMiddle() {
    const int one_line = olmiron::answerr->height();
    const QString word(1'000'000, u'x');
    olmiron::trace = &no_trace_;  // the trace of such words runs to tens of megabytes
    olmiron::changer->setText(word + u' ' + QString(1'000'000, u'y') + u' ' + word);
    QTest::mouseClick(olmiron::change, Qt::LeftButton);
    QTest::mouseClick(olmiron::button, Qt::LeftButton);
    olmiron::trace = &capture_;
    const QString result = olmiron::answerr->text();
    QCOMPARE(result.size(), 9 * 1'000'000 + 9 * 2 + 8 * 2 + 2);
    QVERIFY(result.startsWith(u"['"));

    const QImage window = grab_window();
    QCOMPARE(olmiron::root->size(), QSize(400, 300));
    QCOMPARE(olmiron::answerr->height(), one_line);
    QVERIFY(qAbs(olmiron::answerr->geometry().center().x() - 200) <= 1);
    QVERIFY2(top_ink_row(window, 0, 6) >= 0, "the result reaches the left edge");
    QVERIFY2(top_ink_row(window, 394, 400) >= 0, "the result reaches the right edge");
  }

  void longResultIsCentredOnItsMiddle_data() {
    QTest::addColumn<int>("side");
    QTest::newRow("just past the measured length") << 6'000;
    QTest::newRow("ten million characters") << 5'000'000;
  }
  void longResultIsCentredOnItsMiddle() {
    QFETCH(int, side);
    // Tall capitals in the middle of low letters: only the middle of the window shows
    // ink as high as the capitals'.
    const QString text = QString(side, u'x') + QString(10, u'X') + QString(side, u'x');
    olmiron::answerr->setText(text);
    QImage window = grab_window();
    const int capitals_top = top_ink_row(window, 195, 205);
    const int letters_top = top_ink_row(window, 0, 100);
    QVERIFY(capitals_top >= 0 && letters_top >= 0);
    QVERIFY2(capitals_top < letters_top, "the capitals are in the middle");
    QCOMPARE(top_ink_row(window, 300, 400), letters_top);

    // Blank but for its two far ends: nothing at all shows.
    olmiron::answerr->setText(u'W' + QString(2 * static_cast<qsizetype>(side), u' ') + u'W');
    window = grab_window();
    QCOMPARE(top_ink_row(window, 0, 400), -1);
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

  // Ten megabytes in the entry of the window: QLineEdit never holds more than an
  // excerpt, while typing and pasting land where they should and gen gets it all.
  void tenMegabytesInTheEntryStayWhole() {
    TextEntry& entry = *olmiron::changer;
    const QString half(5'000'000, u'a');
    QGuiApplication::clipboard()->setText(half + u' ' + QString(5'000'000, u'b'));
    entry.setFocus();
    QTest::keyClick(&entry, Qt::Key_V, Qt::ControlModifier);
    QString expected = half + u' ' + QString(5'000'000, u'b');
    QCOMPARE(entry.text(), expected);
    QVERIFY(entry.QLineEdit::text().size() <= 2 * TextEntry::default_excerpt_characters);

    QTest::keyClicks(&entry, "yz");  // at the end, where the paste left the cursor
    QTest::keyClick(&entry, Qt::Key_Home);
    QTest::keyClicks(&entry, "x");
    expected = u'x' + expected + QStringLiteral("yz");
    QCOMPARE(entry.text(), expected);
    QVERIFY(entry.QLineEdit::text().size() <= 2 * TextEntry::default_excerpt_characters);
    QVERIFY2(top_ink_row_of(entry) >= 0, "the entry shows its text");

    // Back to the first two words and built into a chain, every character in place.
    QTest::keyClick(&entry, Qt::Key_Backspace);
    QTest::keyClick(&entry, Qt::Key_End);
    QTest::keyClick(&entry, Qt::Key_Backspace);
    QTest::keyClick(&entry, Qt::Key_Backspace);
    olmiron::trace = &no_trace_;
    QTest::mouseClick(olmiron::change, Qt::LeftButton);
    olmiron::trace = &capture_;
    QCOMPARE(olmiron::chain.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(olmiron::chain[0].word), half);
    QCOMPARE(QString::fromStdString(olmiron::chain[1].word), QString(5'000'000, u'b'));
  }

  // A small excerpt, so that short texts move it about: each row's keys, then the
  // whole text and the clipboard against what a plain line edit would give.
  void editingAcrossTheExcerptKeepsTheWholeText() {
    const QString original = numbered_text(1'000);
    struct Case {
      const char* name;
      std::vector<Key> keys;
      std::function<QString(const QString&)> expected_text;
      QString expected_clipboard;  // null: not checked
    };
    const Case cases[] = {
        {"arrows across the edges, then typing",
         {{Qt::Key_Home}, {Qt::Key_Right, Qt::NoModifier, 500}, {Qt::Key_Z}},
         [](const QString& t) { return t.left(500) + u'z' + t.mid(500); },
         {}},
        {"select all, then typing replaces everything",
         {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Q}},
         [](const QString&) { return QStringLiteral("q"); },
         {}},
        {"select all, then copy",
         {{Qt::Key_Home}, {Qt::Key_A, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier}},
         [](const QString& t) { return t; },
         original},
        {"select all, then Left goes to the start",
         {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Left}, {Qt::Key_Z}},
         [](const QString& t) { return u'z' + t; },
         {}},
        {"Shift+Home from the middle, then cut",
         {{Qt::Key_Left, Qt::NoModifier, 400},
          {Qt::Key_Home, Qt::ShiftModifier},
          {Qt::Key_X, Qt::ControlModifier}},
         [](const QString& t) { return t.mid(600); },
         original.left(600)},
        {"a keyboard selection carried across the edges, then deleted",
         {{Qt::Key_Home},
          {Qt::Key_Right, Qt::NoModifier, 100},
          {Qt::Key_Right, Qt::ShiftModifier, 300},
          {Qt::Key_C, Qt::ControlModifier},
          {Qt::Key_Backspace}},
         [](const QString& t) { return t.left(100) + t.mid(400); },
         original.mid(100, 300)},
        {"a selection made back past the start edge, then pasted over",
         {{Qt::Key_Left, Qt::NoModifier, 100},
          {Qt::Key_Left, Qt::ShiftModifier, 300},
          {Qt::Key_V, Qt::ControlModifier}},
         [](const QString& t) { return t.left(600) + QStringLiteral("PASTED") + t.mid(900); },
         {}},
    };
    constexpr qsizetype excerpt = 40;
    for (const Case& c : cases) {
      TextEntry entry(olmiron::root.get(), excerpt);
      entry.show();
      entry.setFocus();
      entry.setText(original);
      QGuiApplication::clipboard()->setText(QStringLiteral("PASTED"));
      for (const Key& key : c.keys) {
        for (int i = 0; i < key.times; ++i) {
          QTest::keyClick(&entry, key.key, key.modifiers);
          QVERIFY2(entry.QLineEdit::text().size() <= 2 * excerpt, c.name);
        }
      }
      QVERIFY2(entry.text() == c.expected_text(original), c.name);
      if (!c.expected_clipboard.isNull()) {
        QVERIFY2(QGuiApplication::clipboard()->text() == c.expected_clipboard, c.name);
      }
    }
  }

  // Tab into the entry selects its text, as QLineEdit does: all of it, not the excerpt.
  void tabIntoTheEntrySelectsAllOfIt() {
    QVERIFY(QTest::qWaitForWindowActive(olmiron::root.get()));
    const QString text = numbered_text(3 * TextEntry::default_excerpt_characters);
    olmiron::changer->setText(text);
    olmiron::button->setFocus();
    QTest::keyClick(olmiron::button, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), olmiron::changer);
    QCOMPARE(olmiron::changer->selectedText(), text);
    QTest::keyClick(olmiron::changer, Qt::Key_Delete);
    QCOMPARE(olmiron::changer->text(), QString());
  }

  void contextMenuActsOnTheWholeText() {
    const QString original = numbered_text(1'000);
    TextEntry entry(olmiron::root.get(), 40);
    entry.setText(original);
    std::unique_ptr<QMenu> menu = entry.createContextMenu();
    const auto action = [&menu](const QString& text) {
      for (QAction* candidate : menu->actions()) {
        if (candidate->text() == text) return candidate;
      }
      return static_cast<QAction*>(nullptr);
    };
    QVERIFY(!action(QStringLiteral("Копировать"))->isEnabled());
    action(QStringLiteral("Выделить всё"))->trigger();
    menu = entry.createContextMenu();
    action(QStringLiteral("Вырезать"))->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), original);
    QCOMPARE(entry.text(), QString());
    menu = entry.createContextMenu();
    action(QStringLiteral("Вставить"))->trigger();
    QCOMPARE(entry.text(), original);

    entry.clear();  // all of it, not only the excerpt
    QCOMPARE(entry.text(), QString());
  }
};

QTEST_MAIN(HugeTextTest)
#include "huge_text_test.moc"
