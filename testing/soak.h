// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// A long run of the main window in-process, shared by the soak test and the benchmark
// that prints its memory curve: rounds of one rebuild through the entry and ten
// presses of Generate, over texts of a few hundred words. The window is the caller's,
// opened as testing/window_fixture.h does.
#pragma once

#include <QString>
#include <cstddef>

namespace soak {

inline constexpr int rounds = 1000;
inline constexpr int presses_per_round = 10;
// Every this many rounds the text is one whose chain fails every press, so that the
// failure path (the report and the notice) is soaked too.
inline constexpr int dead_end_every = 50;

[[nodiscard]] inline bool is_dead_end_round(int round) {
  return round % dead_end_every == dead_end_every - 1;
}

// The memory this process holds, in bytes: its resident memory, from /proc/self/statm
// (0 when unknown). Under AddressSanitizer, whose quarantine keeps freed blocks
// resident on purpose, it is instead the heap that the program has allocated and not
// freed, as the sanitizer's allocator counts it.
[[nodiscard]] std::size_t memory_held();

// The text of `round`: 200 to 400 words from a vocabulary of 40, repeatable, ending on
// its first word so that no part of its chain is a dead end. A dead-end round gives
// two words instead, the second without a follower: every press then fails.
[[nodiscard]] QString text_for_round(int round);

struct RoundResult {
  int failed_presses = 0;
  bool every_result_has_nine_words = true;  // of the presses that did not fail
};

// Rebuilds the chain from text_for_round(round) as a user does, then presses Generate
// presses_per_round times. A press failed when it put up the failure notice, which
// each action first takes down.
RoundResult run_round(int round);

}  // namespace soak
