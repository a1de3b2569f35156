// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The soak test's run as a memory curve: resident memory every 50 rounds (500 presses
// of Generate and 50 rebuilds) of the main window driven in-process, the trace on
// /dev/null. Run by hand from the build folder:
//   build/default/bench/soak_memory [ROUNDS]      (1,000 rounds by default)
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

#include "testing/soak.h"
#include "testing/window_fixture.h"
#include "textform/trace.h"

int main(int argc, char* argv[]) {
  textform::prepare_standard_streams();  // before Qt opens anything
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const int rounds = argc > 1 ? std::atoi(argv[1]) : soak::rounds;
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  const QApplication application(qt_argc, qt_argv);
  if (!fixtures::WindowFixture::prepare_process()) return EXIT_FAILURE;

  const int dev_null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  textform::TraceWriter nobody_reads(dev_null);
  fixtures::WindowFixture window;
  const std::size_t at_start = soak::memory_held();
  if (!window.open(&nobody_reads)) return EXIT_FAILURE;
  const std::size_t window_up = soak::memory_held();
  // The dead-end rounds' reports would fill the terminal.
  const int saved_stderr = ::dup(STDERR_FILENO);
  ::dup2(dev_null, STDERR_FILENO);

  std::printf("resident memory, KiB: before the window %zu, window up %zu\n", at_start >> 10,
              window_up >> 10);
  std::printf("%8s %8s %10s %12s %14s\n", "presses", "rebuilds", "RSS KiB", "vs 100 KiB",
              "ms per round");
  std::size_t after_hundred = 0;
  QElapsedTimer clock;
  clock.start();
  int failed = 0;
  for (int round = 0; round < rounds; ++round) {
    failed += soak::run_round(round).failed_presses;
    const int done = round + 1;
    if (done == 10) after_hundred = soak::memory_held();
    if (done == 1 || done == 10 || done % 50 == 0) {
      const std::size_t now = soak::memory_held();
      const auto versus =
          after_hundred == 0
              ? 0LL
              : (static_cast<long long>(now) - static_cast<long long>(after_hundred)) / 1024;
      std::printf("%8d %8d %10zu %+12lld %14.3f\n", done * soak::presses_per_round, done, now >> 10,
                  versus, static_cast<double>(clock.nsecsElapsed()) / 1e6 / done);
      std::fflush(stdout);
    }
  }
  ::dup2(saved_stderr, STDERR_FILENO);
  std::printf(
      "%d presses failed, all in the dead-end rounds (one round in %d); %lld windows "
      "at the end\n",
      failed, soak::dead_end_every, static_cast<long long>(QApplication::topLevelWidgets().size()));
  window.close();
  ::close(saved_stderr);
  ::close(dev_null);
  return EXIT_SUCCESS;
}
