// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// End to end on a real X server: the olmiron executable, whole start-up included, seen
// through the X tools a window manager would use, pressed from the keyboard and closed
// as a window manager closes a window. Runs under with_xvfb.sh, which starts the server.
#include <xcb/xcb.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

constexpr int pause_ms = 3000;

// Runs an X tool and gives its standard output, or fails the test.
QString tool(const QString& name, const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));  // Cyrillic as is
  process.setProcessEnvironment(environment);
  process.start(name, arguments);
  if (!process.waitForFinished(30'000) || process.exitCode() != 0) {
    qWarning("%s %s failed: %s", qPrintable(name), qPrintable(arguments.join(u' ')),
             process.readAllStandardError().constData());
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

int field(const QString& text, const QString& label) {
  const QRegularExpression pattern(QRegularExpression::escape(label) +
                                   QStringLiteral(":\\s*(-?\\d+)"));
  const QRegularExpressionMatch match = pattern.match(text);
  return match.hasMatch() ? match.captured(1).toInt() : INT_MIN;
}

xcb_atom_t intern(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(qstrlen(name)), name),
      nullptr);
  xcb_atom_t value = XCB_ATOM_NONE;
  if (reply != nullptr) value = reply->atom;
  std::free(reply);
  return value;
}

// Asks the window to close exactly as a window manager does: WM_DELETE_WINDOW.
void ask_to_close(WId window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11->connection();
  const auto atom = [connection](const char* name) { return intern(connection, name); };
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window);
  event.type = atom("WM_PROTOCOLS");
  event.data.data32[0] = atom("WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
}

// Watches the root window, on a connection of its own, for the startup-notification
// messages that a launcher and the launched program send there: each message is cut
// into 20-byte client messages, the first typed _NET_STARTUP_INFO_BEGIN, and ends at
// its first NUL byte.
class StartupNotifications {
 public:
  StartupNotifications() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_) != 0) return;
    begin_ = intern(connection_, "_NET_STARTUP_INFO_BEGIN");
    more_ = intern(connection_, "_NET_STARTUP_INFO");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
  }
  ~StartupNotifications() { xcb_disconnect(connection_); }
  StartupNotifications(const StartupNotifications&) = delete;
  StartupNotifications& operator=(const StartupNotifications&) = delete;

  [[nodiscard]] bool connected() const { return xcb_connection_has_error(connection_) == 0; }

  // The messages that have come in full so far.
  QList<QByteArray> received() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (message->format == 8 && (message->type == begin_ || message->type == more_)) {
          if (message->type == begin_) partial_.clear();
          const QByteArray piece(reinterpret_cast<const char*>(message->data.data8),
                                 sizeof message->data.data8);
          const qsizetype end = piece.indexOf('\0');
          partial_ += end < 0 ? piece : piece.left(end);
          if (end >= 0) complete_.append(std::exchange(partial_, {}));
        }
      }
      std::free(event);
    }
    return complete_;
  }

 private:
  xcb_connection_t* connection_;
  xcb_atom_t begin_ = XCB_ATOM_NONE;
  xcb_atom_t more_ = XCB_ATOM_NONE;
  QByteArray partial_;
  QList<QByteArray> complete_;
};

constexpr char startup_id[] = "olmiron-x-test-1_TIME0";

}  // namespace

class XTest : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  QTemporaryDir runtime_;
  QProcess program_;
  WId window_ = 0;
  StartupNotifications notifications_;

  QByteArray stdoutSoFar() {
    QFile out(QDir(folder_.path()).filePath(QStringLiteral("stdout")));
    return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
  }

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != u"xcb" ||
        QGuiApplication::primaryScreen()->size() != QSize(1025, 769)) {
      QSKIP("run through ctest, which starts an X server with a 1025 x 769 screen");
    }
    QVERIFY(folder_.isValid() && runtime_.isValid());
    QVERIFY(QFile::copy(QStringLiteral(OLMIRON_ICON),
                        QDir(folder_.path()).filePath(QStringLiteral("ailogo.ico"))));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));  // the display, as on a desktop
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    // As a launcher that follows the entry's StartupNotify=true starts it.
    environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QString::fromLatin1(startup_id));
    program_.setProcessEnvironment(environment);
    QVERIFY(notifications_.connected());
    program_.setWorkingDirectory(folder_.path());
    // A file, not a pipe: nobody has to keep reading while the test waits.
    program_.setStandardOutputFile(QDir(folder_.path()).filePath(QStringLiteral("stdout")));
    QElapsedTimer since_start;
    // The program takes no arguments: Qt's own options must not retitle or move the
    // window, which the checks below would show.
    program_.start(QStringLiteral(OLMIRON_PATH),
                   {QStringLiteral("-title"), QStringLiteral("Hacked"), QStringLiteral("-geometry"),
                    QStringLiteral("+10+20")});
    QVERIFY(program_.waitForStarted());
    since_start.start();

    // The window is shown once start-up is complete, after the pause.
    const QString found =
        tool(QStringLiteral("xdotool"),
             {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
              QStringLiteral("--pid"), QString::number(program_.processId())});
    QVERIFY2(since_start.elapsed() >= pause_ms, "the window appeared before the pause was over");
    bool is_number = false;
    window_ = found.trimmed().split(u'\n').value(0).toULongLong(&is_number);
    QVERIFY2(is_number, qPrintable(found));
    const QByteArray out = stdoutSoFar();
    QVERIFY(out.startsWith(
        "Запуск Фурмекс 2.0 Quorbel...\nСЕЙЧАС БУДЕТ ЗАГРУЗКА! ТАК И ДОЛЖНО БЫТЬ!\n"));
    QVERIFY(out.endsWith(" chain\n"));
  }

  void cleanupTestCase() {
    if (program_.state() != QProcess::NotRunning) {
      program_.kill();
      program_.waitForFinished();
    }
  }

  void windowIsTitledCentredFixedAndHasTheIcon() const {
    const QString info =
        tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window_)});
    QCOMPARE(field(info, QStringLiteral("Absolute upper-left X")),
             312);  // (1025 / 2 - 200), truncated
    QCOMPARE(field(info, QStringLiteral("Absolute upper-left Y")), 234);
    QCOMPARE(field(info, QStringLiteral("Width")), 400);
    QCOMPARE(field(info, QStringLiteral("Height")), 300);

    const QString properties =
        tool(QStringLiteral("xprop"),
             {QStringLiteral("-id"), QString::number(window_), QStringLiteral("_NET_WM_NAME"),
              QStringLiteral("WM_NORMAL_HINTS"), QStringLiteral("_NET_WM_ICON")});
    QVERIFY2(properties.contains(u"_NET_WM_NAME(UTF8_STRING) = \"Ольмирон\""),
             qPrintable(properties));
    // A window manager may not resize it.
    QVERIFY2(properties.contains(u"minimum size: 400 by 300"), qPrintable(properties));
    QVERIFY2(properties.contains(u"maximum size: 400 by 300"), qPrintable(properties));
    QVERIFY2(properties.contains(u"Icon (64 x 64)"), qPrintable(properties.left(2000)));
  }

  void spaceOnTheFocusedGenerateChangesTheResult() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const auto grab = [&] { return screen->grabWindow(window_).toImage(); };
    tool(QStringLiteral("xdotool"),
         {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window_)});
    // Let the window settle with its focus drawn before taking the picture to compare:
    // the same picture three times over, 150 ms apart.
    QImage before = grab();
    for (int same = 0; same < 2;) {
      QThread::msleep(150);
      QImage now = grab();
      same = now == before ? same + 1 : 0;
      before = std::move(now);
    }
    const qsizetype traced = stdoutSoFar().size();

    // A late repaint of the focus changes the picture too, so the press counts only once
    // the program has also said that it generates.
    tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("space")});
    QElapsedTimer waited;
    waited.start();
    while (!stdoutSoFar().mid(traced).startsWith("генерируем...\n") || grab() == before) {
      QVERIFY2(waited.elapsed() < 20'000,
               "the program did not generate, or the window did not change, after Space");
      QThread::msleep(50);
    }
    QCOMPARE(grab().size(), QSize(400, 300));
  }

  // The launcher's busy cursor or spinner lasts until the program says it is up.
  void theWindowEndsTheStartupNotification() {
    const QByteArray expected = QByteArray("remove: ID=") + startup_id;
    QTRY_VERIFY2_WITH_TIMEOUT(notifications_.received().contains(expected),
                              notifications_.received().join('|').constData(), 10'000);
  }

  void closingTheWindowEndsTheProgram() {
    ask_to_close(window_);
    QVERIFY(program_.waitForFinished(10'000));
    const QByteArray errors = program_.readAllStandardError();
    QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program_.exitCode() == 0, errors.constData());
    QCOMPARE(errors, QByteArray());
  }
};

QTEST_MAIN(XTest)
#include "x_test.moc"
