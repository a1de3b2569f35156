// What the fuzz targets of the desktop shell's widgets share: a QApplication on the
// offscreen platform and one widget driver for the whole run, made on the first input
// (replay_main calls no LLVMFuzzerInitialize) and taken down in order at exit.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QInputDevice>
#include <QPointingDevice>
#include <QtGlobal>
#include <cstdlib>
#include <memory>

namespace fuzz {

// The run's `Driver`, made from `arguments` after the QApplication on the first call.
// libFuzzer ends with exit(), which destroys the globals that Qt made on the way in the
// reverse order of their making: a QApplication destroyed after them crashes, and one
// never destroyed leaves Qt's font caches to LeakSanitizer. So both are taken down by a
// handler registered once they and those globals are made, which exit() runs before
// the globals go.
template <typename Driver, typename... Arguments>
Driver& offscreen_driver(const Arguments&... arguments) {
  static std::unique_ptr<QApplication> application;
  static std::unique_ptr<Driver> driver;
  if (!driver) {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    application = std::make_unique<QApplication>(argc, argv);
    driver = std::make_unique<Driver>(arguments...);
    // The input devices that QTest's keys and clicks come from, whose list is one of
    // those globals and would otherwise be made with the first of them.
    QInputDevice::primaryKeyboard();
    QPointingDevice::primaryPointingDevice();
    std::atexit([] {
      driver.reset();
      application.reset();
    });
  }
  return *driver;
}

}  // namespace fuzz
