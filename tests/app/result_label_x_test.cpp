// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The result label in the window on a real X server, pressed and clicked with the X
// server's own keys and pointer (xdotool), with a short result and with one of nine
// million characters: while the label has the keyboard focus and the pointer rests on
// it, nothing of the label's covers the other widgets, each of which takes its click;
// and the keys reach the whole text, the caret showing wherever it goes.
//   with_xvfb.sh result_label_x_test   (ctest's app.result_label_x)
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

#include "app/program.h"
#include "app/widgets/result_label.h"
#include "app/widgets/text_entry.h"
#include "testing/window_fixture.h"

using fixtures::change_chain_to;
using fixtures::press_generate;

namespace {

bool xdotool(const QStringList& arguments) {
  const bool done = QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
  QTest::qWait(150);  // the window takes the X server's events
  return done;
}

bool key(const QString& keys) {
  return xdotool(QStringList{QStringLiteral("key")} + keys.split(u' '));
}

// The real pointer to `place` in the window, clicking there when `click`: what is on the
// screen at that point gets the click.
bool pointer_to(QPoint place, bool click) {
  const QPoint on_screen = olmiron::root->mapToGlobal(place);
  QStringList arguments = {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                           QString::number(on_screen.x()), QString::number(on_screen.y())};
  if (click) arguments << QStringLiteral("click") << QStringLiteral("1");
  return xdotool(arguments);
}

// Counts the mouse presses that reach a widget.
class PressCount : public QObject {
 public:
  int presses = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) ++presses;
    return QObject::eventFilter(watched, event);
  }
};

// The windows of the program that show, other than its main window: a tooltip or a
// popup of the label's would be one.
QWidgetList other_windows_shown() {
  QWidgetList shown;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window != olmiron::root.get() && window->isVisible()) shown.append(window);
  }
  return shown;
}

// Where the label's caret is drawn, in the window's coordinates.
int caret_x() {
  const olmiron::ResultLabel* label = olmiron::answerr;
  return label->mapToParent(label->characterRect(label->cursorPosition()).topLeft()).x();
}

}  // namespace

class ResultLabelXTest : public QObject {
  Q_OBJECT

  fixtures::WindowFixture window_;

  // The label gets the focus from the keyboard, Shift+Tab from Generate, and the pointer
  // rests on it, when `hover`, for longer than a tooltip waits.
  void focusTheLabel(bool hover) {
    olmiron::button->setFocus();
    QVERIFY(key(QStringLiteral("shift+Tab")));
    QTRY_VERIFY(olmiron::answerr->hasFocus());
    QVERIFY(pointer_to(QPoint(200, olmiron::answerr->geometry().center().y()), false));
    if (hover) QTest::qWait(1'200);
    QVERIFY2(other_windows_shown().isEmpty(), "a window of the label's over the others");
  }

  void showResult(int word_length) {
    if (word_length > 100) {
      const QString word(word_length, u'ж');
      window_.discard_trace();  // tens of megabytes of it
      change_chain_to(word + u' ' + word);
    }
    press_generate();
    if (word_length > 100) QCOMPARE(olmiron::answerr->text().size(), 9 * word_length + 36);
  }

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != u"xcb") {
      QSKIP("run through ctest's app.result_label_x, on an X server with a pointer");
    }
    QVERIFY2(fixtures::WindowFixture::prepare_process(), "the built icon's folder");
  }
  void init() {
    QVERIFY(window_.open());
    QVERIFY(QTest::qWaitForWindowExposed(olmiron::root.get()));
    QVERIFY(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                     QString::number(olmiron::root->winId())}));
    QVERIFY(QTest::qWaitForWindowActive(olmiron::root.get()));
  }
  void cleanup() {
    pointer_to(QPoint(-30, -30), false);
    window_.close();
  }

  void everyWidgetTakesItsClickWhileTheLabelHasTheFocus_data() {
    QTest::addColumn<int>("word_length");
    QTest::newRow("a short result") << 6;
    QTest::newRow("nine million characters") << 1'000'000;
  }
  void everyWidgetTakesItsClickWhileTheLabelHasTheFocus() {
    QFETCH(int, word_length);
    showResult(word_length);
    const QSignalSpy generated(olmiron::button, &QPushButton::clicked);
    const QSignalSpy changed(olmiron::change, &QPushButton::clicked);
    struct Target {
      QWidget* widget;
      QPoint place;  // in the window
    };
    const std::vector<Target> targets = {
        {.widget = olmiron::button, .place = olmiron::button->geometry().center()},
        {.widget = olmiron::changer, .place = olmiron::changer->geometry().center()},
        {.widget = olmiron::change, .place = olmiron::change->geometry().center()},
        {.widget = olmiron::message, .place = olmiron::message->geometry().center()},
        {.widget = olmiron::answerr,
         .place = QPoint(200, olmiron::answerr->geometry().center().y())},
    };
    // Generate first, just after the pointer has rested on the label.
    for (const Target& target : targets) {
      focusTheLabel(target.widget == olmiron::button);
      PressCount count;
      target.widget->installEventFilter(&count);
      QVERIFY(pointer_to(target.place, true));
      target.widget->removeEventFilter(&count);
      QVERIFY2(count.presses == 1, qPrintable(target.widget->metaObject()->className()));
    }
    QCOMPARE(generated.count(), 1);
    QCOMPARE(changed.count(), 1);  // the entry is empty: a chain of the empty word
    QCOMPARE(olmiron::answerr->text().size() > 1'000, word_length > 100);
  }

  void wholeTextIsReachableByKeys_data() {
    QTest::addColumn<int>("word_length");
    QTest::newRow("a short result") << 6;
    QTest::newRow("nine million characters") << 1'000'000;
  }
  void wholeTextIsReachableByKeys() {
    QFETCH(int, word_length);
    showResult(word_length);
    focusTheLabel(false);
    olmiron::ResultLabel* label = olmiron::answerr;
    const QString text = label->text();
    const QRect geometry = label->geometry();
    QAccessibleTextInterface* read = QAccessible::queryAccessibleInterface(label)->textInterface();
    const auto caret_shows = [] { return caret_x() >= 0 && caret_x() < olmiron::root->width(); };

    QVERIFY(key(QStringLiteral("End")));
    QCOMPARE(label->cursorPosition(), text.size());
    QVERIFY2(caret_shows(), qPrintable(QString::number(caret_x())));
    QCOMPARE(read->cursorPosition(), static_cast<int>(text.size()));
    QVERIFY(key(QStringLiteral("shift+Left shift+Left")));
    QCOMPARE(label->selectedText(), text.right(2));
    QVERIFY(key(QStringLiteral("Home")));
    QCOMPARE(label->cursorPosition(), 0);
    QVERIFY(caret_shows());
    // By a word, the next one's start, or, in a word of a million letters, a step on.
    QVERIFY(key(QStringLiteral("Right Right ctrl+Right")));
    const qsizetype moved = label->cursorPosition();
    QVERIFY(moved > 2 && moved <= text.indexOf(QStringLiteral("', '")) + 4);
    QVERIFY(caret_shows());
    QVERIFY(key(QStringLiteral("shift+End")));
    QCOMPARE(label->selectionRange(), std::make_pair(moved, text.size()));
    QVERIFY(key(QStringLiteral("ctrl+a ctrl+c")));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), text);
    QCOMPARE(label->geometry(), geometry);
  }
};

QTEST_MAIN(ResultLabelXTest)
#include "result_label_x_test.moc"
