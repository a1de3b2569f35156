// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The failure report: the one line on stderr, cut to a length a terminal line carries,
// and the same text in a notice in the window's free lower part, which a screen reader
// is told of as a notification, which no click or key reaches and which goes with the
// next action or by itself. The tests of the notice under a real pointer run on an X
// server (ctest's app.failure_report_x), which moves it with xdotool.
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QtMath>
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "app/failure_notice.h"
#include "app/program.h"
#include "testing/ink_check.h"
#include "testing/stderr_to_file.h"
#include "testing/window_fixture.h"

using fixtures::change_chain_to;
using fixtures::press_generate;
using fixtures::StderrToFile;

namespace {

// The five widgets of the window, top to bottom.
std::vector<QWidget*> five_widgets() {
  return {olmiron::answerr, olmiron::button, olmiron::changer, olmiron::change, olmiron::message};
}

// The window's own widgets beyond the five: the failure notice, once there was a failure.
std::vector<QWidget*> other_widgets() {
  const std::vector<QWidget*> five = five_widgets();
  std::vector<QWidget*> others;
  for (QWidget* widget : olmiron::root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (std::ranges::find(five, widget) == five.end()) others.push_back(widget);
  }
  return others;
}

// The failure notice, while one shows.
QWidget* shown_notice() {
  for (QWidget* widget : other_widgets()) {
    if (widget->isVisible()) return widget;
  }
  return nullptr;
}

// What a screen reader reads out for `widget`.
QString spoken(QWidget* widget, QAccessible::Text kind = QAccessible::Name) {
  const QAccessibleInterface* read_out = QAccessible::queryAccessibleInterface(widget);
  return read_out != nullptr ? read_out->text(kind) : QString();
}

// A failure's text as the window shows it: the line on stderr without "olmiron: ",
// and with a capital letter.
QString as_shown(const QString& reported_line) {
  const QString text = reported_line.mid(QStringLiteral("olmiron: ").size());
  return text.left(1).toUpper() + text.mid(1);
}

// Where each of the five widgets is.
std::vector<QRect> widget_places() {
  std::vector<QRect> places;
  for (const QWidget* widget : five_widgets()) places.push_back(widget->geometry());
  return places;
}

QString describe(const QRect& rect) {
  return QStringLiteral("%1,%2 %3x%4")
      .arg(rect.x())
      .arg(rect.y())
      .arg(rect.width())
      .arg(rect.height());
}

// Checks that `notice` lies in the window's free lower part and shows all its text:
// below the footer, across the window within a margin, clear of the five widgets and
// inside the window; its text drawn within its box, with no ink in the padding below
// the last line or right of the longest, where a line cut off or a word run out of
// the box would leave some.
void check_notice_place(QWidget* notice) {
  const QRect placed = notice->geometry();
  const QRect window = olmiron::root->rect();
  QVERIFY2(window.contains(placed), qPrintable(describe(placed)));
  QVERIFY2(placed.top() > olmiron::message->geometry().bottom(), qPrintable(describe(placed)));
  QVERIFY2(placed.left() > 0 && placed.left() <= 24 && placed.right() < window.right() &&
               placed.right() >= window.right() - 24,
           qPrintable(describe(placed)));
  for (const QWidget* widget : five_widgets()) {
    QVERIFY2(
        !placed.intersects(widget->geometry()),
        qPrintable(describe(placed) + QStringLiteral(" over ") + describe(widget->geometry())));
  }
  // The picture is in device pixels, which a larger font DPI makes more of than the
  // window's own: each place is scaled to them.
  const QImage shot = olmiron::root->grab().toImage();
  const qreal ratio = shot.devicePixelRatio();
  const auto in_pixels = [ratio](QRect area) {
    return QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect();
  };
  const QRect inside = placed.adjusted(2, 2, -2, -2);
  QVERIFY(fixtures::has_ink(shot, in_pixels(inside)));
  constexpr int padding = 3;
  const QRect below_text(inside.left(), inside.bottom() - padding + 1, inside.width(), padding);
  const QRect right_of_text(inside.right() - padding + 1, inside.top(), padding, inside.height());
  QVERIFY2(!fixtures::has_ink(shot, in_pixels(below_text)), "a line cut off at the bottom");
  QVERIFY2(!fixtures::has_ink(shot, in_pixels(right_of_text)), "text run out at the right");

  // The frame shows on every side, at any scale: in the middle of each side, the
  // outermost device pixels whose centres lie in the box are not the box's fill.
  const auto first_pixel = [ratio](int edge) { return qCeil(edge * ratio - 0.5); };
  const int left = first_pixel(placed.left());
  const int right = first_pixel(placed.left() + placed.width()) - 1;
  const int top = first_pixel(placed.top());
  const int bottom = first_pixel(placed.top() + placed.height()) - 1;
  const QPoint middle((left + right) / 2, (top + bottom) / 2);
  const QRgb fill = notice->palette().toolTipBase().color().rgb();
  const struct {
    const char* side;
    QPoint pixel;
  } sides[] = {{.side = "left", .pixel = {left, middle.y()}},
               {.side = "right", .pixel = {right, middle.y()}},
               {.side = "top", .pixel = {middle.x(), top}},
               {.side = "bottom", .pixel = {middle.x(), bottom}}};
  for (const auto& [side, pixel] : sides) {
    QVERIFY2(shot.pixel(pixel) != fill,
             qPrintable(QStringLiteral("no frame on the %1 side at %2,%3")
                            .arg(QLatin1String(side))
                            .arg(pixel.x())
                            .arg(pixel.y())));
  }
}

// Runs xdotool on the X server that the test's window is on.
bool xdotool(const QStringList& arguments) {
  return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Moves the real pointer to `place` in `widget` and, when `click`, clicks there, as a
// tap on a touch screen does: what is on the screen at that point gets the click. The
// pointer must not be there already, or xdotool waits for a move that never comes.
bool pointer_to(const QWidget* widget, QPoint place, bool click) {
  const QPoint on_screen = widget->mapToGlobal(place);
  QStringList arguments = {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                           QString::number(on_screen.x()), QString::number(on_screen.y())};
  if (click) arguments << QStringLiteral("click") << QStringLiteral("1");
  const bool done = xdotool(arguments);
  QTest::qWait(200);  // the window takes the X server's events
  return done;
}

// The accessibility events the program sends, while one of these lives, instead of
// the screen reader's bridge that they would go to. Qt sends none while no screen
// reader has turned accessibility on.
struct SentEvent {
  QAccessible::Event type;
  QAccessible::Role role;
  QString name;
};
std::vector<SentEvent>* sent_events = nullptr;
void record_event(QAccessibleEvent* event) {
  QAccessibleInterface* about = event->accessibleInterface();
  sent_events->push_back({.type = event->type(),
                          .role = about != nullptr ? about->role() : QAccessible::NoRole,
                          .name = about != nullptr ? about->text(QAccessible::Name) : QString()});
}
class AccessibleEvents {
 public:
  AccessibleEvents() : previous_(QAccessible::installUpdateHandler(&record_event)) {
    sent_events = &events_;
  }
  AccessibleEvents(const AccessibleEvents&) = delete;
  AccessibleEvents& operator=(const AccessibleEvents&) = delete;
  ~AccessibleEvents() {
    QAccessible::installUpdateHandler(previous_);
    sent_events = nullptr;
  }
  [[nodiscard]] const std::vector<SentEvent>& events() const { return events_; }

 private:
  std::vector<SentEvent> events_;
  QAccessible::UpdateHandler previous_;
};

// Counts the mouse presses and releases that reach a widget.
class MouseCount : public QObject {
 public:
  int button_events = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
      ++button_events;
    }
    return QObject::eventFilter(watched, event);
  }
};

// Draws for the chain of "a a z", whose parts are a, followed by z and a at 50 % each,
// and z, followed by nothing: the part `start` to start from, then 99 of 1 to 100 at
// every step, which from a takes its second follower, a again. Generation from a then
// always succeeds, and from z always fails.
markov::UniformDraw draws_starting_at(std::size_t start) {
  return [start](std::size_t /*low*/, std::size_t high) {
    return high == 100 ? std::size_t{99} : start;
  };
}
constexpr std::size_t from_a = 0;
constexpr std::size_t from_z = 1;

bool on_x_server() {
  return QGuiApplication::platformName() == u"xcb";
}
constexpr char needs_screen_reader[] =
    "run through ctest's app.failure_report_atspi, where a screen reader has turned "
    "accessibility on, without which Qt sends no accessibility events";
constexpr char needs_x[] =
    "run through ctest's app.failure_report_x, on an X server with a pointer that "
    "xdotool moves";

}  // namespace

class FailureReportTest : public QObject {
  Q_OBJECT

  fixtures::WindowFixture window_;

 private slots:
  void initTestCase() {
    QVERIFY2(fixtures::WindowFixture::prepare_process(), "the built icon's folder");
  }
  void init() {
    QVERIFY(window_.open());
    QVERIFY(QTest::qWaitForWindowExposed(olmiron::root.get()));
  }
  void cleanup() { window_.close(); }

  void reportIsOneShortLine() {
    // A megabyte of reason, Cyrillic with line breaks, such as a word quoted whole.
    QString reason;
    while (reason.size() < 500'000) reason += QStringLiteral("тупик\nж");
    QString reported;
    {
      StderrToFile errors;
      olmiron::report_failure("генерация не удалась", reason.toStdString());
      reported = errors.text();
    }
    const QByteArray line = reported.toUtf8();
    QVERIFY2(line.size() <= 300, line.left(400).constData());
    QCOMPARE(line.count('\n'), 1);
    QVERIFY(reported.startsWith(u"olmiron: генерация не удалась: тупик ж"));
    QVERIFY(reported.endsWith(u"…\n"));
    QCOMPARE(QString::fromUtf8(line).toUtf8(), line);  // no character split

    // A carriage return breaks a terminal's line too, alone or before a line feed.
    StderrToFile errors;
    olmiron::report_failure("генерация не удалась", "тупик\rж\r\nз");
    QCOMPARE(errors.text(), QStringLiteral("olmiron: генерация не удалась: тупик ж  з\n"));
  }

  // The cap of a report line (max_report_bytes, its line feed included) holds to the
  // byte: a line of exactly the cap or one byte under goes out whole, and one a byte over
  // is cut back to a character boundary and ends in "…", never longer than the cap.
  void reportLineHoldsItsCapToTheByte_data() {
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("line");
    // These 50 bytes and the reason make the line: 250 bytes of reason fill it.
    const QByteArray start = "olmiron: генерация не удалась: ";
    QCOMPARE(start.size() + 1 + 250, qsizetype{olmiron::max_report_bytes});
    const QByteArray a = "a";
    const QByteArray zhe = "ж";
    const QByteArray smile = "\U0001F600";
    const auto row = [&](const char* name, const QByteArray& reason, const QByteArray& kept) {
      QTest::newRow(name) << reason << start + kept + "\n";
    };
    row("ASCII, the cap", a.repeated(250), a.repeated(250));
    row("ASCII, a byte under", a.repeated(249), a.repeated(249));
    row("ASCII, a byte over: cut to the cap", a.repeated(251), a.repeated(247) + "…");
    row("Cyrillic, the cap", zhe.repeated(125), zhe.repeated(125));
    row("Cyrillic, a byte under", a + zhe.repeated(124), a + zhe.repeated(124));
    row("Cyrillic, a byte over: cut at a letter", a + zhe.repeated(125),
        a + zhe.repeated(123) + "…");
    row("Cyrillic, a byte over: cut back to a letter's start", zhe.repeated(125) + a,
        zhe.repeated(123) + "…");
    row("four-byte, the cap", "ab" + smile.repeated(62), "ab" + smile.repeated(62));
    row("four-byte, a byte under", a + smile.repeated(62), a + smile.repeated(62));
    row("four-byte, a byte over: cut at a character", "abc" + smile.repeated(62),
        "abc" + smile.repeated(61) + "…");
    row("four-byte, a byte over: cut back over three bytes", smile.repeated(62) + "abc",
        smile.repeated(61) + "…");
    row("a line feed, which counts as the space it becomes, at the cap",
        a.repeated(125) + "\n" + a.repeated(124), a.repeated(125) + " " + a.repeated(124));
  }
  void reportLineHoldsItsCapToTheByte() {
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, line);
    QByteArray reported;
    {
      StderrToFile errors;
      olmiron::report_failure("генерация не удалась", reason.toStdString());
      // Read as UTF-8: half a character would come back as U+FFFD and match no row.
      reported = errors.text().toUtf8();
    }
    QVERIFY2(reported.size() <= qsizetype{olmiron::max_report_bytes},
             qPrintable(QStringLiteral("a line of %1 bytes").arg(reported.size())));
    QCOMPARE(reported.size(), line.size());
    QCOMPARE(reported, line);
  }

  void failureShowsInANoticeBelowTheWidgets_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("word");  // and the reason after it
    // The empty word is called so, and where it comes from is said.
    QTest::newRow("the empty word")
        << QString()
        << QStringLiteral(
               "пустого слова нет продолжения (пустое слово дают два пробела подряд, "
               "пробел в начале или в конце текста и пустой текст)");
    QTest::newRow("markup, shown as typed")
        << QStringLiteral("<b>x</b>") << QStringLiteral("слова '<b>x</b>' нет продолжения");
    const QString long_word(70, u'Щ');
    // Messages cut a long word after 60 characters of its quoted form and give its length.
    QTest::newRow("a word longer than a line")
        << long_word
        << QStringLiteral("слова '") + long_word.left(59) +
               QStringLiteral("…' (70 символов) нет продолжения");
    // ... and after 120 bytes, which four-byte characters reach first.
    QString emoji;
    for (int i = 0; i < 70; ++i) emoji += QStringLiteral("\U0001f600");
    QTest::newRow("a word of four-byte characters")
        << emoji
        << QStringLiteral("слова '") + emoji.left(qsizetype{2} * 29) +
               QStringLiteral("…' (70 символов) нет продолжения");
  }
  void failureShowsInANoticeBelowTheWidgets() {
    QApplication::processEvents();
    const std::vector<QRect> places = widget_places();
    const qsizetype windows = QApplication::topLevelWidgets().size();
    const QString shown = olmiron::answerr->text();
    QFETCH(QString, entry);
    QFETCH(QString, word);
    change_chain_to(entry);  // a chain of one word without followers: every press fails

    QString reported;
    {
      StderrToFile errors;
      constexpr int presses = 20;
      for (int press = 0; press < presses; ++press) press_generate();
      reported = errors.text();
    }
    QApplication::processEvents();
    const QStringList lines = reported.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 20);
    // Whole: the cut word leaves room for the rest of the reason.
    QVERIFY2(lines.last() == QStringLiteral("olmiron: генерация не удалась: тупик: у ") + word,
             qPrintable(reported));

    // The same text as the line, in one notice however many failures came, which a
    // screen reader finds as a notification with that text.
    QWidget* notice = shown_notice();
    QVERIFY(notice != nullptr);
    QCOMPARE(other_widgets().size(), std::size_t{1});
    QAccessibleInterface* read_out = QAccessible::queryAccessibleInterface(notice);
    QVERIFY(read_out != nullptr);
    QCOMPARE(read_out->role(), QAccessible::Notification);
    QCOMPARE(read_out->text(QAccessible::Name), as_shown(lines.last()));
    check_notice_place(notice);
    if (QTest::currentTestFailed()) return;
    // The buttons say only what they do: a description would be read out a second time.
    QCOMPARE(spoken(olmiron::button, QAccessible::Description), QString());
    QCOMPARE(spoken(olmiron::change, QAccessible::Description), QString());

    // Nothing in the window moved or changed, and no window or dialog came up.
    QCOMPARE(olmiron::answerr->text(), shown);
    QVERIFY(widget_places() == places);
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }

  void longReasonFitsInTheWindow_data() {
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("pixel_size");  // of the notice's font; 0 keeps the window's
    QString long_words;
    while (long_words.toUtf8().size() < 400) long_words += QString(24, u'Ш') + u' ';
    QString emoji;
    for (int i = 0; i < 100; ++i) emoji += QStringLiteral("\U0001f600");
    const QString markup = QStringLiteral("<h1>") + QString(300, u'W') + QStringLiteral("</h1>");
    QString sentence;
    while (sentence.toUtf8().size() < 400) sentence += QStringLiteral("word wider ");
    // At a large size no font fits these in the room: they must be shortened.
    for (const int pixel_size : {0, 40}) {
      const QString size = pixel_size == 0 ? QStringLiteral("") : QStringLiteral(", large");
      QTest::addRow("words of 24 wide letters%s", qPrintable(size)) << long_words << pixel_size;
      QTest::addRow("one word, wider than the window%s", qPrintable(size))
          << QString(200, u'Щ') << pixel_size;
      QTest::addRow("four-byte characters%s", qPrintable(size)) << emoji << pixel_size;
      QTest::addRow("markup%s", qPrintable(size)) << markup << pixel_size;
      QTest::addRow("short words%s", qPrintable(size)) << sentence << pixel_size;
    }
  }
  void longReasonFitsInTheWindow() {
    QFETCH(QString, reason);
    QFETCH(int, pixel_size);
    // The window makes its notice at its first failure.
    if (olmiron::root->findChild<olmiron::FailureNotice*>() == nullptr) {
      const StderrToFile first;
      olmiron::report_failed_action("генерация не удалась", "x");
    }
    auto* const notice_box = olmiron::root->findChild<olmiron::FailureNotice*>();
    QVERIFY(notice_box != nullptr);
    const QFont window_font = notice_box->font();
    if (pixel_size != 0) {
      QFont large = window_font;
      large.setPixelSize(pixel_size);
      notice_box->setFont(large);
    }
    const auto restore = qScopeGuard([&] { notice_box->setFont(window_font); });
    QString reported;
    {
      StderrToFile errors;
      olmiron::report_failed_action("генерация не удалась", reason.toStdString());
      reported = errors.text();
    }
    QApplication::processEvents();
    QVERIFY(reported.toUtf8().size() >= 290);  // as long as a report gets
    QWidget* notice = shown_notice();
    QCOMPARE(notice, notice_box);
    // A screen reader reads the whole text, whatever the box shows of it.
    const QString whole = as_shown(reported.trimmed());
    QCOMPARE(spoken(notice), whole);
    const QString shown = notice_box->shown_text();
    if (shown != whole) {
      QVERIFY2(shown.endsWith(u'…'), qPrintable(shown));
      QVERIFY2(whole.startsWith(shown.chopped(1)), qPrintable(shown));
      QVERIFY2(shown.size() > 1, "nothing shown of the text");
    } else {
      QVERIFY2(pixel_size == 0, "a text too long for the room shown whole");
    }
    check_notice_place(notice);
  }

  void noticeTakesNoClickNorKey() {
    change_chain_to(QString());
    olmiron::root->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(olmiron::root.get()));
    olmiron::button->setFocus();
    {
      const StderrToFile errors;
      QTest::keyClick(olmiron::button, Qt::Key_Space);
    }
    QWidget* notice = shown_notice();
    QVERIFY(notice != nullptr);
    QCOMPARE(QApplication::focusWidget(), olmiron::button);  // the focus stays

    // A click at the notice goes to the window beneath it, and leaves it up.
    MouseCount reaching_notice;
    notice->installEventFilter(&reaching_notice);
    const QPoint middle = notice->geometry().center();
    QVERIFY(olmiron::root->childAt(middle) != notice);
    QTest::mouseClick(olmiron::root->windowHandle(), Qt::LeftButton, {}, middle);
    QTest::qWait(50);
    QCOMPARE(reaching_notice.button_events, 0);
    QCOMPARE(shown_notice(), notice);

    // Tab goes round the window's widgets, never to the notice.
    for (int key = 0; key < 8; ++key) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QVERIFY(QApplication::focusWidget() != notice);
    }
    QCOMPARE(shown_notice(), notice);
  }

  void everyActionTakesTheNoticeDownFirst_data() {
    QTest::addColumn<bool>("change_failed");  // or Generate did
    QTest::addColumn<bool>("then_change");    // or Generate
    QTest::newRow("Generate failed, then Generate") << false << false;
    QTest::newRow("Generate failed, then Change") << false << true;
    QTest::newRow("Change failed, then Generate") << true << false;
    QTest::newRow("Change failed, then Change") << true << true;
  }
  void everyActionTakesTheNoticeDownFirst() {
    QFETCH(bool, change_failed);
    QFETCH(bool, then_change);
    change_chain_to(QStringLiteral("a a z"));
    QString reported;
    {
      StderrToFile errors;
      if (change_failed) {
        // A change fails only when memory runs out: its report, as action2 makes it.
        olmiron::report_failed_action("цепь не изменена", "не хватило памяти");
      } else {
        olmiron::draw = draws_starting_at(from_z);
        press_generate();
      }
      QWidget* notice = shown_notice();
      QVERIFY(notice != nullptr);
      QVERIFY(spoken(notice).startsWith(change_failed ? u"Цепь не изменена: "
                                                      : u"Генерация не удалась: "));
      olmiron::draw = draws_starting_at(from_a);
      if (then_change) {
        change_chain_to(QStringLiteral("a a z"));
      } else {
        press_generate();
      }
      reported = errors.text();
    }
    QCOMPARE(reported.count(u'\n'), 1);  // the second action went well
    QCOMPARE(shown_notice(), nullptr);
    if (!then_change) {
      QCOMPARE(olmiron::answerr->text(),
               QStringLiteral("['a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a']"));
    }
  }

  void everyFailureIsAnnouncedAnew() {
    if (!QAccessible::isActive()) QSKIP(needs_screen_reader);
    change_chain_to(QString());
    constexpr int presses = 3;
    const AccessibleEvents sent;
    QString reported;
    {
      StderrToFile errors;
      for (int press = 0; press < presses; ++press) press_generate();
      reported = errors.text();
    }
    const QString text = as_shown(reported.split(u'\n', Qt::SkipEmptyParts).last());
    // Each failure shows the notice anew, the one before taken down first, and a
    // screen reader speaks a notification as it shows. Nothing else tells of it: an
    // alert or a changed description of the button would be spoken as well.
    std::vector<QAccessible::Event> notice_events;
    for (const auto& [type, role, name] : sent.events()) {
      QVERIFY2(type != QAccessible::Alert && type != QAccessible::DescriptionChanged,
               qPrintable(name));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
      QVERIFY2(type != QAccessible::Announcement, qPrintable(name));
#endif
      if (role != QAccessible::Notification) continue;
      if (type == QAccessible::ObjectShow) QCOMPARE(name, text);
      if (type == QAccessible::ObjectShow || type == QAccessible::ObjectHide) {
        notice_events.push_back(type);
      }
    }
    const std::vector<QAccessible::Event> shown_anew = {
        QAccessible::ObjectShow, QAccessible::ObjectHide, QAccessible::ObjectShow,
        QAccessible::ObjectHide, QAccessible::ObjectShow};
    QVERIFY(notice_events == shown_anew);
  }

  void noticeStaysWhateverThePointerDoes() {
    if (!on_x_server()) QSKIP(needs_x);
    change_chain_to(QString());
    {
      const StderrToFile errors;
      press_generate();
    }
    QElapsedTimer since_failure;
    since_failure.start();
    QWidget* notice = shown_notice();
    QVERIFY(notice != nullptr);
    // Over the entry, the buttons and the notice, a click on the notice and on the
    // window's empty corner, and out of the window: nothing of that takes it down.
    const QRect entry = olmiron::changer->geometry();
    QVERIFY(pointer_to(olmiron::root.get(), entry.center(), false));
    QVERIFY(pointer_to(olmiron::root.get(), QPoint(entry.right() - 5, entry.center().y()), false));
    QVERIFY(pointer_to(olmiron::root.get(), olmiron::change->geometry().center(), false));
    QVERIFY(pointer_to(olmiron::root.get(), notice->geometry().center(), false));
    QVERIFY(pointer_to(olmiron::root.get(), notice->geometry().center() + QPoint(20, 0), true));
    QVERIFY(pointer_to(olmiron::root.get(), QPoint(3, olmiron::root->height() - 3), true));
    QVERIFY(pointer_to(olmiron::root.get(), QPoint(-40, -40), false));
    QTest::qWait(1500);
    QCOMPARE(shown_notice(), notice);
    // ... and then it goes by itself, after FailureNotice::stay, give or take a second.
    QTRY_VERIFY_WITH_TIMEOUT(shown_notice() == nullptr, 30'000);
    const std::chrono::milliseconds stay = olmiron::FailureNotice::stay;
    QVERIFY2(since_failure.elapsed() >= stay.count() - 1'000,
             qPrintable(QString::number(since_failure.elapsed())));
  }

  void tapRightAfterAFailureWorks() {
    if (!on_x_server()) QSKIP(needs_x);
    change_chain_to(QString());
    olmiron::changer->setText(QStringLiteral("a b a"));
    olmiron::root->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(olmiron::root.get()));
    olmiron::button->setFocus();
    const auto fail = [] {
      const StderrToFile errors;
      press_generate();
      return shown_notice() != nullptr;
    };
    // A tap on the right of the change button changes the chain, at once ...
    QVERIFY(fail());
    const QRect pressed = olmiron::change->geometry();
    QVERIFY(pointer_to(olmiron::root.get(),
                       QPoint(pressed.left() + pressed.width() * 3 / 4, pressed.center().y()),
                       true));
    QTRY_COMPARE(olmiron::chain.size(), std::size_t{2});
    QCOMPARE(shown_notice(), nullptr);
    // ... and one on the right of the entry puts the cursor there, the notice left up.
    change_chain_to(QString());
    olmiron::button->setFocus();
    QVERIFY(fail());
    const QRect entry = olmiron::changer->geometry();
    QVERIFY(pointer_to(olmiron::root.get(), QPoint(entry.right() - 8, entry.center().y()), true));
    QTRY_COMPARE(QApplication::focusWidget(), olmiron::changer);
    QVERIFY(shown_notice() != nullptr);
  }
};

QTEST_MAIN(FailureReportTest)
#include "failure_report_test.moc"
