// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window in a long run: 10,000 presses of Generate and 1,000 rebuilds, with
// the trace on /dev/null as when nobody reads it, must not grow the program's memory.
// Under the asan preset the same run must end without a leak report, and its heap
// must stay as flat.
#include "testing/soak.h"

#include <fcntl.h>
#include <unistd.h>

#include <QTest>
#include <cstddef>

#include "testing/stderr_to_file.h"
#include "testing/window_fixture.h"
#include "textform/trace.h"

class SoakTest : public QObject {
  Q_OBJECT

  fixtures::WindowFixture window_;

 private slots:
  void initTestCase() {
    QVERIFY2(fixtures::WindowFixture::prepare_process(), "the built icon's folder");
  }

  void cleanup() { window_.close(); }

  void memoryStaysFlatOverTenThousandPresses() {
    const int dev_null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    QVERIFY(dev_null >= 0);
    textform::TraceWriter nobody_reads(dev_null);
    QVERIFY(!nobody_reads.active());  // so the trace is not even formatted
    QVERIFY(window_.open(&nobody_reads));

    // The dead-end rounds report on stderr: into a file, to be counted.
    fixtures::StderrToFile reports;

    constexpr int warm_up_rounds = 10;  // the first hundred presses
    std::size_t after_warm_up = 0;
    int failed = 0;
    int expected_failures = 0;
    bool nine_words = true;
    for (int round = 0; round < soak::rounds; ++round) {
      const soak::RoundResult result = soak::run_round(round);
      failed += result.failed_presses;
      nine_words = nine_words && result.every_result_has_nine_words;
      if (soak::is_dead_end_round(round)) {
        expected_failures += soak::presses_per_round;
      } else if (result.failed_presses != 0) {
        nine_words = false;
      }
      if (round + 1 == warm_up_rounds) after_warm_up = soak::memory_held();
    }
    const std::size_t at_end = soak::memory_held();

    const QString reported = reports.text();
    window_.close();
    ::close(dev_null);

    QVERIFY2(nine_words,
             "a press from a chain without dead ends failed or showed other than 9 words");
    QCOMPARE(failed, expected_failures);
    const QStringList lines = reported.split(u'\n');
    QCOMPARE(lines.size(), expected_failures + 1);  // and the empty piece after the last
    QVERIFY(lines.first().startsWith(u"olmiron: генерация не удалась: тупик"));

    QVERIFY(after_warm_up > 0 && at_end > 0);
    const auto grown = static_cast<long long>(at_end) - static_cast<long long>(after_warm_up);
    qInfo(
        "memory held (see soak::memory_held) after the first 100 presses: %zu KiB; after "
        "10,000: %zu KiB (%+lld KiB)",
        after_warm_up >> 10, at_end >> 10, grown / 1024);
    QVERIFY2(grown <= 2LL << 20, "memory grew by more than 2 MB");
  }
};

QTEST_MAIN(SoakTest)
#include "soak_test.moc"
