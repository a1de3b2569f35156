// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// A literal, step-by-step model of chain building: every step composed from split,
// waw, find and calcprob exactly as the building algorithm is defined, recomputing the
// follower list 2 + L times per word. The fast markov::gen is held to it byte for byte,
// trace and chain, by the tests and by the build fuzz target.
#pragma once

#include <string>
#include <string_view>

#include "markov/chain.h"
#include "textform/trace.h"

namespace literal {

// Builds the chain of `text` the literal way, writing the same trace lines as
// markov::gen. Far slower than markov::gen on long texts: for tests and fuzzing only.
[[nodiscard]] markov::Chain gen(std::string_view text, textform::TraceWriter& trace);

// A chain together with the building trace that produced it.
struct TracedChain {
  markov::Chain chain;
  std::string trace;
};

// The fast markov::gen, with its trace captured.
[[nodiscard]] TracedChain traced_fast_gen(std::string_view text);
// The literal literal::gen, with its trace captured.
[[nodiscard]] TracedChain traced_literal_gen(std::string_view text);

}  // namespace literal
