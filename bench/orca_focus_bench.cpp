// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// How long a screen reader keeps a user waiting when the keyboard focus reaches the
// result label: from the key that takes the focus there (Shift+Tab from Generate) to the
// first text that Orca hands the speech server after it, for a result of the seed chain
// and for one of nine million characters, a few rounds each. A timing harness that
// prints the times and their medians, run by hand on an X server with Orca listening
// (bench/orca_focus.sh starts them both):
//   bench/orca_focus.sh build/default/bench/orca_focus_bench
// The window is the program's own, in-process; the speech server's log, which grows as
// Orca speaks, is SPEECH_DISPATCHER_LOG (with_orca.sh names it).
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/program.h"
#include "markov/build.h"
#include "testing/orca_focus.h"
#include "testing/window_fixture.h"

namespace {

using fixtures::SpeechLog;

// Prints the rounds' times and their median for the result shown.
bool measure(const char* what, const SpeechLog& log, int rounds) {
  std::vector<qint64> times;
  std::printf("%-34s", what);
  for (int round = 0; round < rounds; ++round) {
    const std::optional<qint64> time = fixtures::time_to_label_speech(log);
    if (!time) {
      std::printf(" no speech\n");
      return false;
    }
    if (olmiron::answerr->hasFocus()) times.push_back(*time);
    std::printf(" %5lld", static_cast<long long>(*time));
    std::fflush(stdout);
  }
  if (times.size() != static_cast<std::size_t>(rounds)) {
    std::printf("  the focus did not reach the label\n");
    return false;
  }
  std::ranges::sort(times);
  std::printf("  median %lld ms\n", static_cast<long long>(times[times.size() / 2]));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const QApplication application(argc, argv);
  const QString log_path = qEnvironmentVariable("SPEECH_DISPATCHER_LOG");
  if (log_path.isEmpty()) {
    std::fprintf(stderr, "run this under bench/orca_focus.sh, with Orca listening\n");
    return 2;
  }
  if (!fixtures::WindowFixture::prepare_process()) return 1;
  fixtures::WindowFixture window;
  if (!window.open()) return 1;
  window.discard_trace();
  olmiron::root->activateWindow();
  if (!QTest::qWaitForWindowActive(olmiron::root.get())) {
    std::fprintf(stderr, "the window did not become active\n");
    return 1;
  }
  // Qt's bridge turns on once it has heard from the bus that a screen reader is on.
  if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 20'000)) {
    std::fprintf(stderr, "accessibility never turned on: is Orca listening?\n");
    return 1;
  }
  const SpeechLog log(log_path);
  log.wait_for_quiet(1'500);
  constexpr int rounds = 5;
  std::printf("milliseconds from Shift+Tab to Orca's speech, %d rounds\n", rounds);

  fixtures::press_generate();
  bool spoken = measure("result of the seed chain", log, rounds);

  // The chain is built as the change of chain builds it, but not through the entry,
  // whose event for a new text of two million characters keeps Orca busy for seconds
  // before the key.
  const QString word(1'000'000, u'ж');
  olmiron::chain = markov::gen((word + u' ' + word).toStdString(), *olmiron::trace);
  fixtures::press_generate();
  log.wait_for_quiet(2'000);
  std::printf("(the result has %lld characters)\n",
              static_cast<long long>(olmiron::answerr->text().size()));
  std::fflush(stdout);
  spoken = measure("result of 9,000,036 characters", log, rounds) && spoken;
  window.close();
  return spoken ? 0 : 1;
}
