// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// olmiron::ResultLabel held to its contract on texts and gestures that the input
// chooses: the driver of the widgets.result_label_contract test
// (testing/result_label_contract). Any break fails, its report on stderr.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "fuzz/fuzz_qt.h"
#include "fuzz/fuzz_support.h"
#include "testing/result_label_contract.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::without_leak_checks_between_inputs(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& driver = fuzz::offscreen_driver<differential::ResultLabelContract>();
  const std::optional<std::string> failure = driver.run(std::span(data, size));
  if (failure) {
    std::fprintf(stderr, "%s\n", failure->c_str());
    fuzz::fail("ResultLabel selects, copies and paints as its contract says");
  }
  return 0;
}
