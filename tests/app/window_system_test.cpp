// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The window system asked of Qt, from the environment the program starts in: the X
// server whenever there is one, and never over the user's own choice.
#include "app/window_system.h"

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
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray x(":7");
    const QByteArray compositor("wayland-0");
    QTest::newRow("X server in a Wayland session")
        << unset << x << compositor << QByteArray("xcb;wayland");
    QTest::newRow("X server alone") << unset << x << unset << QByteArray("xcb");
    QTest::newRow("an empty WAYLAND_DISPLAY is none") << unset << x << empty << QByteArray("xcb");
    QTest::newRow("no X server: Qt decides") << unset << unset << compositor << unset;
    QTest::newRow("an empty DISPLAY is none") << unset << empty << compositor << unset;
    QTest::newRow("an empty choice is none")
        << empty << x << compositor << QByteArray("xcb;wayland");
    QTest::newRow("the user chose Wayland")
        << QByteArray("wayland") << x << compositor << QByteArray("wayland");
    QTest::newRow("the user chose offscreen")
        << QByteArray("offscreen") << unset << unset << QByteArray("offscreen");
  }
  void asksForXWhereThereIsOne() {
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, expected);
    set_environment("QT_QPA_PLATFORM", platform);
    set_environment("DISPLAY", display);
    set_environment("WAYLAND_DISPLAY", wayland);
    qputenv("XDG_SESSION_TYPE", "wayland");

    olmiron::choose_window_system();
    QCOMPARE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), !expected.isNull());
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), expected);
  }
};

QTEST_APPLESS_MAIN(WindowSystemTest)
#include "window_system_test.moc"
