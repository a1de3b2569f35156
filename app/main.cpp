// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The entry point of olmiron: the banner, the window, the seed chain, the event loop.
#include <unistd.h>

#include <QApplication>
#include <QScopeGuard>
#include <QWidget>
#include <cstdlib>

#include "app/held_messages.h"
#include "app/program.h"
#include "app/qt_translation.h"
#include "app/window_system.h"
#include "textform/trace.h"

int main(int /*argc*/, char* argv[]) {
  textform::prepare_standard_streams();  // before Qt, or anything else, opens a file
  textform::TraceWriter stdout_trace(STDOUT_FILENO);
  olmiron::trace = &stdout_trace;
  olmiron::write_banner();

  olmiron::hold_qt_messages(stdout_trace);  // no display: one line on stderr and status 1, no abort
  // The program takes no arguments, and neither may Qt: its own options (-title,
  // -geometry, ...) would override the window's fixed title and place.
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  olmiron::choose_window_system();
  QApplication application(qt_argc, qt_argv);
  olmiron::install_qt_translation(application);
  const auto window_goes_first = qScopeGuard([] { olmiron::root.reset(); });

  // What Qt and the image libraries said meanwhile follows start-up's own report.
  const bool started = olmiron::start_up(olmiron::pause_before_first_chain);
  olmiron::release_qt_messages();
  if (!started) return EXIT_FAILURE;
  return QApplication::exec();
}
