// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// ResultLabel against a plain QLabel: random rounds of texts about the measured path's
// threshold and far above it, selected, copied, clicked and painted in parts; most with
// a small threshold, which keeps the texts short, and some at the label's own. The
// driver, and the one list of what ResultLabel gives up on purpose, is
// testing/result_label_differential; fuzz_result_label runs the same driver on
// libFuzzer's inputs.
#include "testing/result_label_differential.h"

#include <QTest>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "testing/widget_differential.h"

class ResultLabelDifferentialTest : public QObject {
  Q_OBJECT

 private slots:
  void matchesQLabelAfterEveryStep() {
    differential::ResultLabelDifferential driver(differential::small_long_text_characters);
    const std::optional<std::string> failure = differential::run_rounds(
        "result_label_differential", 20'240'602, 1'500, 120,
        [&driver](std::span<const std::uint8_t> input) { return driver.run(input); });
    QVERIFY2(!failure, failure.value_or(std::string()).c_str());
  }

  // At the threshold the window's label has, with texts of tens of thousands of
  // characters.
  void matchesQLabelAtTheLabelsOwnThreshold() {
    differential::ResultLabelDifferential driver;
    const std::optional<std::string> failure = differential::run_rounds(
        "result_label_differential_long", 20'240'603, 40, 120,
        [&driver](std::span<const std::uint8_t> input) { return driver.run(input); });
    QVERIFY2(!failure, failure.value_or(std::string()).c_str());
  }
};

QTEST_MAIN(ResultLabelDifferentialTest)
#include "result_label_differential_test.moc"
