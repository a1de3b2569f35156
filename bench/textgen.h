// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Synthetic texts for the benchmarks: words drawn with Zipf-like frequencies (the
// r-th most common word about 1/r as often as the first), as in natural prose, from
// a vocabulary of Cyrillic pseudo-words. Deterministic for a given seed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bench {

inline std::string zipf_text(std::size_t tokens, std::uint64_t seed = 1) {
  // Vocabulary size grows with the text, roughly as it does in real prose.
  const std::size_t vocabulary_size = std::max<std::size_t>(50, tokens / 10);
  static constexpr const char* syllables[] = {"ка",  "ло", "ми",  "ре", "ту", "на", "вы", "со",
                                              "пра", "ст", "ень", "ов", "и",  "за", "ди", "мо"};
  std::mt19937_64 random(seed);
  std::vector<std::string> vocabulary;
  vocabulary.reserve(vocabulary_size);
  for (std::size_t i = 0; i < vocabulary_size; ++i) {
    std::string word;
    std::size_t n = i + 1;
    do {  // a distinct spelling for every rank
      word += syllables[n % 16];
      n /= 16;
    } while (n > 0);
    vocabulary.push_back(std::move(word));
  }
  std::vector<double> cumulative(vocabulary_size);
  double total = 0;
  for (std::size_t r = 0; r < vocabulary_size; ++r) cumulative[r] = total += 1.0 / double(r + 1);
  std::uniform_real_distribution<double> uniform(0, total);

  std::string text;
  text.reserve(tokens * 8);
  for (std::size_t i = 0; i < tokens; ++i) {
    if (i > 0) text += ' ';
    const auto rank = std::ranges::upper_bound(cumulative, uniform(random)) - cumulative.begin();
    text += vocabulary[std::min<std::size_t>(static_cast<std::size_t>(rank), vocabulary_size - 1)];
  }
  return text;
}

}  // namespace bench
