// The window system asked of Qt, from the environment the program starts in: the X
// server whenever there is one, and never over the user's own choice.
#include "window_system.h"

#include <QByteArray>
#include <QTest>
#include <QtGlobal>

namespace {

// A null value stands for a variable that is not set at all, an empty one for set empty.
void set_environment(const char* name, const QByteArray& value) {
  if (value.isNull()) {
    qunsetenv(name);
  } else {
    qputenv(name, value);
  }
}

const QByteArray unset;
const QByteArray empty("");

}  // namespace

class WindowSystemTest : public QObject {
  Q_OBJECT

 private slots:
  void asksForXWhereThereIsOne_data() {
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("X server in a Wayland session")
        << unset << QByteArray(":7") << QByteArray("xcb;wayland");
    QTest::newRow("no X server: Qt decides") << unset << unset << unset;
    QTest::newRow("an empty DISPLAY is none") << unset << empty << unset;
    QTest::newRow("an empty choice is none")
        << empty << QByteArray(":7") << QByteArray("xcb;wayland");
    QTest::newRow("the user chose Wayland")
        << QByteArray("wayland") << QByteArray(":7") << QByteArray("wayland");
    QTest::newRow("the user chose offscreen")
        << QByteArray("offscreen") << unset << QByteArray("offscreen");
  }
  void asksForXWhereThereIsOne() {
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, expected);
    set_environment("QT_QPA_PLATFORM", platform);
    set_environment("DISPLAY", display);
    qputenv("XDG_SESSION_TYPE", "wayland");

    olmiron::choose_window_system();
    QCOMPARE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), !expected.isNull());
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), expected);
  }
};

QTEST_APPLESS_MAIN(WindowSystemTest)
#include "window_system_test.moc"
