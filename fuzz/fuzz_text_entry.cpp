// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// olmiron::TextEntry against a plain QLineEdit, on operations that the input chooses:
// the driver of the widgets.text_entry_differential test (testing/text_entry_differential),
// with the same small excerpt. Any difference fails, its report on stderr.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "fuzz/fuzz_qt.h"
#include "fuzz/fuzz_support.h"
#include "testing/text_entry_differential.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::without_leak_checks_between_inputs(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& driver = fuzz::offscreen_driver<differential::TextEntryDifferential>(
      differential::small_excerpt_characters);
  const std::optional<std::string> failure = driver.run(std::span(data, size));
  if (failure) {
    std::fprintf(stderr, "%s\n", failure->c_str());
    fuzz::fail("TextEntry shows what QLineEdit shows");
  }
  return 0;
}
