// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's wiring, driven in-process on its real widgets: the start-up steps
// without the pause, the window's place and layout (a result wider than the window
// among them), and the two actions end to end
// through clicks, keys and the keyboard's focus order, with the trace captured and
// stderr caught.
#include <fcntl.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "testing/ink_check.h"
#include "testing/stderr_to_file.h"
#include "testing/window_fixture.h"
#include "textform/trace.h"

using fixtures::change_chain_to;
using fixtures::press_generate;
using fixtures::StderrToFile;

namespace {

// One key event per character: QTest::keyClicks cannot send non-ASCII text.
void type(QWidget* widget, const QString& text) {
  for (const QChar character : text) {
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(character),
                        Qt::NoModifier);
  }
}

// The words of a result such as "['a', 'b']", for words without quotes or backslashes.
QStringList shown_words() {
  const QString text = olmiron::answerr->text();
  if (!text.startsWith(u"['") || !text.endsWith(u"']")) return {};
  return text.mid(2, text.size() - 4).split(QStringLiteral("', '"));
}

// The topmost row with ink within the result label's rows, from first_column up to
// end_column, or -1.
int top_ink_row(const QImage& window, int first_column, int end_column) {
  const QRect rows = olmiron::answerr->geometry();
  return fixtures::top_ink_row(
      window, QRect(QPoint(first_column, rows.top()), QPoint(end_column - 1, rows.bottom())));
}

QImage grab_window() {
  QApplication::processEvents();  // the layout places the label at its new size
  return olmiron::root->grab().toImage();
}

// The widget a key goes to.
enum class Focused { generate, entry, change_button };

QString seed() {
  return QString::fromUtf8(olmiron::seed_text.data(), olmiron::seed_text.size());
}

// The five widgets top to bottom: the text each is made with, and the name a screen
// reader gives it where that is not its text.
struct ExpectedWidget {
  QWidget* widget;
  QString text;
  QString spoken_name;
};
std::vector<ExpectedWidget> five_widgets() {
  return {
      {.widget = olmiron::answerr,
       .text = QStringLiteral("Тут появится результат генерации"),
       .spoken_name = QString()},
      {.widget = olmiron::button,
       .text = QStringLiteral("Сгенерировать"),
       .spoken_name = QString()},
      {.widget = olmiron::changer,
       .text = QString(),
       .spoken_name = QStringLiteral("Текст для новой цепи маркова")},
      {.widget = olmiron::change,
       .text = QStringLiteral("Изменить цепь маркова на ту, что в вводе"),
       .spoken_name = QString()},
      {.widget = olmiron::message,
       .text = QStringLiteral("Ольмирон 2.0 Quorbel от Brakkenwold"),
       .spoken_name = QString()},
  };
}

// Where `image` has ink (gray below fixtures::ink_gray_below), leaving out the pixels
// that are the same in `leaving_out`, when given, an image of the same size. An empty
// rect when there is none.
QRect ink_box(const QImage& image, const QImage* leaving_out = nullptr) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qGray(pixel) < fixtures::ink_gray_below &&
          (leaving_out == nullptr || pixel != leaving_out->pixel(x, y))) {
        box |= QRect(x, y, 1, 1);
      }
    }
  }
  return box;
}

// Where `widget` draws its text, in device pixels of its own picture: the ink that is
// not there when it draws no text, which leaves out its frame.
QRect text_ink(QWidget* widget) {
  const QString text = widget->property("text").toString();
  const QImage drawn = widget->grab().toImage();
  widget->setProperty("text", QString());
  const QImage blank = widget->grab().toImage();  // at the same size: no layout ran between
  widget->setProperty("text", text);
  return ink_box(drawn, &blank);
}

// Where `widget`'s text is drawn alone with room all round, in its font and colours, at
// its screen's scale and font DPI: ink that no edge cuts, in device pixels.
QRect uncut_text_ink(const QWidget* widget) {
  const QString text = widget->property("text").toString();
  const QFontMetrics metrics(widget->font());
  const int room = 2 * metrics.height();
  const qreal ratio = widget->devicePixelRatioF();
  QImage image((QSizeF(metrics.horizontalAdvance(text) + 2 * room, 2 * room) * ratio).toSize(),
               QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  constexpr qreal inches_per_meter = 39.37;
  image.setDotsPerMeterX(qRound(widget->logicalDpiX() * inches_per_meter));
  image.setDotsPerMeterY(qRound(widget->logicalDpiY() * inches_per_meter));
  image.fill(widget->palette().color(widget->backgroundRole()));
  QPainter painter(&image);
  painter.setFont(widget->font());
  painter.setPen(widget->palette().color(widget->foregroundRole()));
  painter.drawText(QPointF(room, room), text);
  painter.end();
  return ink_box(image);
}

QString describe(QSize size) {
  return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

  fixtures::WindowFixture window_;

 private slots:
  void initTestCase() {
    QVERIFY2(fixtures::WindowFixture::prepare_process(), "the built icon's folder");
  }
  void init() { QVERIFY(window_.open()); }
  void cleanup() { window_.close(); }

  void cornerCentresTheWindow_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("corner");
    QTest::newRow("800 x 600") << QSize(800, 600) << QPoint(200, 150);
    QTest::newRow("801 x 601, halves dropped") << QSize(801, 601) << QPoint(200, 150);
    QTest::newRow("299 x 199, toward zero, not down") << QSize(299, 199) << QPoint(-50, -50);
    QTest::newRow("the window's own size") << QSize(400, 300) << QPoint(0, 0);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QPoint(760, 390);
  }
  void cornerCentresTheWindow() {
    QFETCH(QSize, screen);
    QFETCH(QPoint, corner);
    QCOMPARE(olmiron::window_corner(screen), corner);
  }

  void windowIsTitledFixedCentredAndHasTheIcon() {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (screen != QSize(299, 199)) {
      QSKIP("run through ctest, which gives this test a 299 x 199 offscreen screen");
    }
    QWidget& window = *olmiron::root;
    QCOMPARE(window.windowTitle(), QStringLiteral("Ольмирон"));
    QCOMPARE(window.pos(), QPoint(-50, -50));  // a smaller screen's negative corner, applied
    QCOMPARE(window.size(), QSize(400, 300));
    QCOMPARE(window.minimumSize(), QSize(400, 300));
    QCOMPARE(window.maximumSize(), QSize(400, 300));
    QVERIFY(window.isVisible());
    QVERIFY(window.windowIcon().availableSizes().contains(QSize(64, 64)));
  }

  void widgetsArePackedAtTheTopInOrderAtNaturalSize() {
    QApplication::processEvents();
    int previous_bottom = -1;
    for (const auto& [widget, text, spoken_name] : five_widgets()) {
      const QByteArray which = (text.isEmpty() ? spoken_name : text).toUtf8();
      QCOMPARE(widget->parentWidget(), olmiron::root.get());
      QCOMPARE(widget->property("text").toString(), text);
      QVERIFY2(widget->size() == widget->sizeHint(), which);
      QVERIFY2(qAbs(widget->geometry().center().x() - 200) <= 1, which);
      QVERIFY2(widget->y() > previous_bottom, which);
      previous_bottom = widget->geometry().bottom();
    }
    QVERIFY2(previous_bottom < 200, "the widgets stay at the top, the free space below");
  }

  // Each of the five widgets shows its text whole, at the desktop's font DPI (ctest's
  // app.window_dpi120 and app.window_dpi120_unscaled run this at a "large text" one):
  // it lies inside the window, and the ink of its text is as large as that of the same
  // text drawn with room all round, give or take a pixel of rounding. Letters with marks
  // above and tails below show a line's whole height.
  void widgetsShowTheirTextWhole_data() {
    QTest::addColumn<QString>("chain_text");  // of the result shown; none for the first text
    QTest::addColumn<QString>("typed");
    QTest::newRow("as the window starts") << QString() << QString();
    QTest::newRow("a result and a typed text of tall and deep letters")
        << QStringLiteral("Ё Ё") << QStringLiteral("Ёжик ÅÉ gjpqy");
  }
  void widgetsShowTheirTextWhole() {
    QFETCH(QString, chain_text);
    QFETCH(QString, typed);
    if (!chain_text.isNull()) {
      change_chain_to(chain_text);
      press_generate();
      QCOMPARE(olmiron::answerr->text(),
               QStringLiteral("['Ё', 'Ё', 'Ё', 'Ё', 'Ё', 'Ё', 'Ё', 'Ё', 'Ё']"));
    }
    olmiron::changer->setText(typed);
    QApplication::processEvents();  // the layout places the widgets at their sizes
    for (const auto& [widget, text, spoken_name] : five_widgets()) {
      const QString shown = widget->property("text").toString();
      if (shown.isEmpty()) continue;  // the entry, as the window starts
      const QRect place = widget->geometry();
      QVERIFY2(olmiron::root->rect().contains(place),
               qPrintable(shown + QStringLiteral(": out of the window at ") +
                          QString::number(place.x()) + u',' + QString::number(place.y()) + u' ' +
                          describe(place.size())));
      const QSize drawn = text_ink(widget).size();
      const QSize uncut = uncut_text_ink(widget).size();
      QVERIFY2(
          qAbs(drawn.width() - uncut.width()) <= 1 && qAbs(drawn.height() - uncut.height()) <= 1,
          qPrintable(shown + QStringLiteral(": ink of ") + describe(drawn) +
                     QStringLiteral(", of ") + describe(uncut) + QStringLiteral(" whole")));
    }
  }

  // Nine long words through the real actions: the label is one line, centred, at its
  // natural size, wider than the window, and paints the middle of the result out to
  // both edges instead of wrapping it or painting nothing.
  void longWordsShowTheResultsMiddleOnOneLine_data() {
    QTest::addColumn<int>("word_length");
    QTest::newRow("words of 150 characters") << 150;
    QTest::newRow("words of a million characters") << 1'000'000;
  }
  void longWordsShowTheResultsMiddleOnOneLine() {
    QFETCH(int, word_length);
    const int one_line = olmiron::answerr->height();
    const QString word(word_length, u'x');
    window_.discard_trace();  // the trace of such words runs to tens of megabytes
    change_chain_to(word + u' ' + QString(word_length, u'y') + u' ' + word);
    press_generate();
    window_.capture_trace();
    const QString result = olmiron::answerr->text();
    QCOMPARE(result.size(), 9 * word_length + 9 * 2 + 8 * 2 + 2);
    QVERIFY(result.startsWith(u"['"));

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

  // A result of words that look like markup, through the real actions, is shown as
  // typed.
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

  // A long pasted text with tabs, line breaks and Cyrillic reaches the chain whole
  // through the entry and the change button.
  void pastedTextReachesTheChainWhole() {
    // 100,000 characters with tabs, line breaks and Cyrillic, and one space: two words.
    const QString piece = QStringLiteral("ab\tв\nг\r");
    QString half;
    while (half.size() < 50'000) half += piece;
    half.truncate(50'000);
    const QString text = half + u' ' + half.sliced(1) + u'x';
    QCOMPARE(text.size(), 100'001);
    QGuiApplication::clipboard()->setText(text);
    olmiron::changer->setFocus();
    olmiron::changer->paste();
    QCOMPARE(olmiron::changer->text(), text);
    QTest::mouseClick(olmiron::change, Qt::LeftButton);
    QCOMPARE(olmiron::chain.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(olmiron::chain[0].word), half);
    QCOMPARE(QString::fromStdString(olmiron::chain[1].word), half.sliced(1) + u'x');
  }

  void generateShowsNineWordsOfTheSeedChain() {
    const QStringList seed_words = seed().split(u' ');
    std::set<std::pair<QString, QString>> neighbours;
    for (qsizetype i = 0; i + 1 < seed_words.size(); ++i) {
      neighbours.insert({seed_words[i], seed_words[i + 1]});
    }
    constexpr int presses = 30;
    for (int press = 0; press < presses; ++press) {
      press_generate();
      const QStringList words = shown_words();
      QCOMPARE(words.size(), 9);
      for (qsizetype i = 0; i < words.size(); ++i) {
        QVERIFY2(seed_words.contains(words[i]), qPrintable(olmiron::answerr->text()));
        if (i > 0) QVERIFY(neighbours.count({words[i - 1], words[i]}) == 1);
      }
    }
    // Every press wrote its notice, and its trace was flushed by the time it returned.
    const QString trace = QString::fromStdString(window_.traced());
    QCOMPARE(trace.count(QStringLiteral("\nгенерируем...\n")), presses);
    QVERIFY(trace.endsWith(u" b\n"));  // the last step's final line
  }

  void changeBuildsTheChainFromTheEntry_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("a b a") << QStringLiteral("a b a") << QStringLiteral("a") << QStringLiteral("b");
    QTest::newRow("Cyrillic, typed key by key")
        << QStringLiteral("привет мир привет") << QStringLiteral("привет") << QStringLiteral("мир");
  }
  void changeBuildsTheChainFromTheEntry() {
    QFETCH(QString, typed);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QString label_before = olmiron::answerr->text();
    type(olmiron::changer, typed);
    QCOMPARE(olmiron::changer->text(), typed);
    QTest::mouseClick(olmiron::change, Qt::LeftButton);
    const markov::Chain built = olmiron::chain;
    QCOMPARE(built.size(), std::size_t{2});
    QCOMPARE(olmiron::answerr->text(), label_before);  // a change shows nothing
    QCOMPARE(olmiron::changer->text(), typed);         // and leaves the entry alone
    QTest::mouseClick(olmiron::change, Qt::LeftButton);
    QVERIFY(olmiron::chain == built);  // replaced by an equal chain, not added to

    for (int press = 0; press < 10; ++press) {
      press_generate();
      const QStringList words = shown_words();
      QCOMPARE(words.size(), 9);
      QVERIFY2(words[0] == first || words[0] == second, qPrintable(olmiron::answerr->text()));
      for (qsizetype i = 1; i < words.size(); ++i) {
        QCOMPARE(words[i], words[i - 1] == first ? second : first);
      }
    }
  }

  void emptyEntryMakesEveryGenerateFailAndTheWindowCarriesOn() {
    press_generate();
    const QString shown = olmiron::answerr->text();
    change_chain_to(QString());
    QCOMPARE(olmiron::chain.size(), std::size_t{1});
    QCOMPARE(olmiron::chain[0].word, std::string());
    QVERIFY(olmiron::chain[0].followers.empty());
    const markov::Chain dead_end = olmiron::chain;

    constexpr int presses = 5;
    QString reported;
    {
      // The trace and stderr share one file, so the order of the two shows.
      StderrToFile errors;
      textform::TraceWriter to_same_file(errors.fd());
      olmiron::trace = &to_same_file;
      for (int press = 0; press < presses; ++press) press_generate();
      window_.capture_trace();
      reported = errors.text();
    }
    QCOMPARE(olmiron::answerr->text(), shown);
    QVERIFY(olmiron::chain == dead_end);
    const QStringList lines = reported.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.count(QStringLiteral("генерируем...")), presses);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (lines[i] != QStringLiteral("генерируем...")) continue;
      // Each press: its notice and trace first, its one-line report last.
      qsizetype end = i + 1;
      while (end < lines.size() && lines[end] != QStringLiteral("генерируем...")) ++end;
      QVERIFY2(lines[end - 1].startsWith(u"olmiron: генерация не удалась: "), qPrintable(reported));
      for (qsizetype j = i + 1; j < end - 1; ++j) QVERIFY(!lines[j].startsWith(u"olmiron:"));
    }

    // Still usable: a new chain generates again.
    change_chain_to(QStringLiteral("a a"));
    press_generate();
    QCOMPARE(olmiron::answerr->text(),
             QStringLiteral("['a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a']"));
  }

  void actionsWorkWhenStdoutIsGone_data() {
    QTest::addColumn<bool>("full_disk");
    QTest::newRow("stdout on /dev/full") << true;
    QTest::newRow("stdout a pipe nobody reads") << false;
  }
  void actionsWorkWhenStdoutIsGone() {
    QFETCH(bool, full_disk);
    int fd = -1;
    if (full_disk) {
      fd = ::open("/dev/full", O_WRONLY);
    } else {
      int ends[2];
      QCOMPARE(::pipe(ends), 0);
      ::close(ends[0]);
      fd = ends[1];
    }
    QVERIFY(fd >= 0);
    QString reported;
    {
      StderrToFile errors;
      textform::TraceWriter gone(fd);
      olmiron::trace = &gone;
      change_chain_to(QStringLiteral("a a"));
      press_generate();
      window_.capture_trace();
      reported = errors.text();
    }
    ::close(fd);
    QCOMPARE(reported, QString());
    QCOMPARE(olmiron::answerr->text(),
             QStringLiteral("['a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a']"));
  }

  void windowWorksFromTheKeyboard() {
    QVERIFY(QTest::qWaitForWindowActive(olmiron::root.get()));
    QCOMPARE(QApplication::focusWidget(), olmiron::button);
    const QString before = olmiron::answerr->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(shown_words().size(), 9);
    QVERIFY(olmiron::answerr->text() != before);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), olmiron::changer);
    QTest::keyClicks(QApplication::focusWidget(), "a b a");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), olmiron::change);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(olmiron::chain.size(), std::size_t{2});

    // Top to bottom, round again to the result, which can be selected and copied.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), olmiron::answerr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(olmiron::answerr->selectedText(), olmiron::answerr->text());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), olmiron::answerr->text());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), olmiron::button);
  }

  // Return and Enter press what has the focus, as Space does on a button: in the entry
  // they press the change button.
  void returnAndEnterPressWhatHasTheFocus_data() {
    QTest::addColumn<Focused>("focused");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    const auto rows = [](const char* name, Focused focused) {
      QTest::addRow("Return, %s", name) << focused << Qt::Key_Return << Qt::KeyboardModifiers();
      QTest::addRow("Enter, %s", name)
          << focused << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    };
    rows("Generate", Focused::generate);
    rows("the entry", Focused::entry);
    rows("the change button", Focused::change_button);
  }
  void returnAndEnterPressWhatHasTheFocus() {
    QFETCH(Focused, focused);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QWidget* widget = olmiron::change;
    if (focused == Focused::generate) widget = olmiron::button;
    if (focused == Focused::entry) widget = olmiron::changer;
    QVERIFY(QTest::qWaitForWindowActive(olmiron::root.get()));
    olmiron::changer->setText(QStringLiteral("a b a"));
    widget->setFocus(Qt::TabFocusReason);
    const QString label_before = olmiron::answerr->text();
    QTest::keyClick(widget, key, modifiers);
    if (focused == Focused::generate) {
      QTRY_COMPARE(shown_words().size(), 9);
      QCOMPARE(olmiron::chain.size(), std::size_t{10});  // the seed chain's, unchanged
    } else {
      QTRY_COMPARE(olmiron::chain.size(), std::size_t{2});
      QCOMPARE(olmiron::answerr->text(), label_before);
    }
    QCOMPARE(QApplication::focusWidget(), widget);
  }

  // Return and Enter press a button without making it an auto-default one, which some
  // styles draw wider to leave room for a default button's frame.
  void buttonsKeepTheirNaturalSizeInEveryStyle() {
    const QString style_before = QApplication::style()->name();
    for (const QString& style : QStyleFactory::keys()) {
      QApplication::setStyle(style);
      for (QPushButton* pushed : {olmiron::button, olmiron::change}) {
        const QPushButton plain(pushed->text());
        QVERIFY2(pushed->sizeHint() == plain.sizeHint(), qPrintable(style));
      }
    }
    QApplication::setStyle(style_before);
  }

  // The style draws the focus at start-up, on Generate, without a Tab first.
  void focusIsDrawnFromTheStart() {
    QVERIFY(QTest::qWaitForWindowActive(olmiron::root.get()));
    QCOMPARE(QApplication::focusWidget(), olmiron::button);
    const QImage focused = olmiron::button->grab().toImage();
    olmiron::changer->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), olmiron::changer);
    QVERIFY2(olmiron::button->grab().toImage() != focused, "Generate looks no different focused");
  }

  void screenReaderNamesEveryWidget() {
    press_generate();
    for (const auto& [widget, text, spoken_name] : five_widgets()) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
      QVERIFY(accessible != nullptr);
      // A widget without a name of its own is read out by its text as it is now: the
      // result label by the result itself.
      const QString name = spoken_name.isNull() ? widget->property("text").toString() : spoken_name;
      QCOMPARE(accessible->text(QAccessible::Name), name);
    }
  }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
