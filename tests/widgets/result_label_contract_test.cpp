// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// ResultLabel held to its contract on random rounds of texts and gestures: what each
// selects and copies, against the text itself. The driver is
// testing/result_label_contract; fuzz_result_label runs it on libFuzzer's inputs.
#include "testing/result_label_contract.h"

#include <QTest>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "testing/widget_differential.h"

class ResultLabelContractTest : public QObject {
  Q_OBJECT

 private slots:
  void keepsItsContractAfterEveryStep() {
    differential::ResultLabelContract driver;
    const std::optional<std::string> failure = differential::run_rounds(
        "result_label_contract", 20'240'602, 1'500, 160,
        [&driver](std::span<const std::uint8_t> input) { return driver.run(input); });
    QVERIFY2(!failure, failure.value_or(std::string()).c_str());
  }
};

QTEST_MAIN(ResultLabelContractTest)
#include "result_label_contract_test.moc"
