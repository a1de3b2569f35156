// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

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
#include <vector>

namespace fuzz {

// For LLVMFuzzerInitialize: the run's options with libFuzzer's leak checks between
// inputs turned off. In a long run they report, as leaked, the fontconfig patterns that
// Qt's fallback font engines match (QFontEngineMultiFontConfig::
// getMatchPatternForFallback), and the fast unwinder that fuzzing needs stops inside
// libfontconfig, which has no frame pointers, so that no suppression can name them.
// What the drivers themselves might leak is caught where stacks are whole: by the
// replays and the differential tests under the asan preset. An option given on the
// command line comes after this one and overrides it.
inline void without_leak_checks_between_inputs(int* argc, char*** argv) {
  static std::vector<char*> arguments;
  static char option[] = "-detect_leaks=0";
  arguments.assign(*argv, *argv + *argc);
  arguments.insert(arguments.begin() + 1, option);
  *argc = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  *argv = arguments.data();
}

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
