// Chain building done the slow, literal way: every step composed from split, waw,
// find and calcprob exactly as the building algorithm is defined, recomputing the
// follower list 2 + L times per word. The fast gen() must match it byte for byte.
#pragma once

#include <string>
#include <string_view>

#include "markov/chain.h"
#include "textform/trace.h"

namespace reference {

[[nodiscard]] markov::Chain gen(std::string_view text, textform::TraceWriter& trace);

// A chain together with the building trace that produced it.
struct TracedChain {
  markov::Chain chain;
  std::string trace;
};

// The fast markov::gen, with its trace captured.
[[nodiscard]] TracedChain traced_gen(std::string_view text);
// The literal reference::gen, with its trace captured.
[[nodiscard]] TracedChain traced_literal_gen(std::string_view text);

}  // namespace reference
