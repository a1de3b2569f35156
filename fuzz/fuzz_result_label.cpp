// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// olmiron::ResultLabel against a plain QLabel, on texts and operations that the input
// chooses: the driver of the widgets.result_label_differential test
// (testing/result_label_differential), with the same small threshold of the measured
// path. Any difference fails, its report on stderr.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "fuzz/fuzz_qt.h"
#include "fuzz/fuzz_support.h"
#include "testing/result_label_differential.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::without_leak_checks_between_inputs(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& driver = fuzz::offscreen_driver<differential::ResultLabelDifferential>(
      differential::small_long_text_characters);
  const std::optional<std::string> failure = driver.run(std::span(data, size));
  if (failure) {
    std::fprintf(stderr, "%s\n", failure->c_str());
    fuzz::fail("ResultLabel holds, selects, copies and paints what QLabel does");
  }
  return 0;
}
