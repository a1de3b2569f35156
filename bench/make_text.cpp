// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes a Zipf-like synthetic text of N tokens to standard output, for timing the
// command-line tool: make_text N [SEED]
#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "bench/textgen.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: make_text TOKENS [SEED]\n";
    return 2;
  }
  const auto tokens = std::strtoull(argv[1], nullptr, 10);
  const std::uint64_t seed = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 1;
  std::cout << bench::zipf_text(tokens, seed);
  return std::cout ? 0 : 1;
}
