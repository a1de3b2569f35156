// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Building a chain from arbitrary bytes: the fast gen() and the literal step-by-step
// composition of waw, find and calcprob must write the same trace byte for byte and
// build equal chains, and the chain must have the shape its users rely on.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "markov/build.h"
#include "testing/literal_builder/literal_builder.h"
#include "textform/trace.h"

namespace {

using markov::Chain;
using textform::TraceWriter;

// The tokens of `text`, cut at every space, written here without markov::split.
std::vector<std::string_view> tokens_of(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ') {
      tokens.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return tokens;
}

void check_shape(const Chain& chain, std::string_view text) {
  const std::vector<std::string_view> tokens = tokens_of(text);

  // One part per distinct token, in order of first occurrence.
  std::vector<std::string_view> distinct;
  std::unordered_map<std::string_view, std::size_t> index_of;
  for (const std::string_view token : tokens) {
    if (index_of.try_emplace(token, distinct.size()).second) distinct.push_back(token);
  }
  fuzz::check(chain.size() == distinct.size(), "one part per distinct token");
  for (std::size_t i = 0; i < chain.size(); ++i) {
    fuzz::check(chain[i].word == distinct[i], "parts in order of first occurrence");
  }

  // Per word: its follower occurrences, and the follower of its last non-final occurrence.
  std::vector<std::unordered_map<std::size_t, std::size_t>> times(distinct.size());
  std::vector<std::size_t> occurrences(distinct.size(), 0);
  std::vector<std::size_t> last_follower(distinct.size(), 0);
  for (std::size_t p = 0; p + 1 < tokens.size(); ++p) {
    const std::size_t w = index_of[tokens[p]];
    const std::size_t f = index_of[tokens[p + 1]];
    ++times[w][f];
    ++occurrences[w];
    last_follower[w] = f;
  }

  for (std::size_t w = 0; w < chain.size(); ++w) {
    const auto& followers = chain[w].followers;
    fuzz::check(followers.size() == times[w].size(), "every distinct follower listed once");
    std::unordered_set<std::size_t> seen;
    for (const markov::Follower& follower : followers) {
      fuzz::check(follower.part < chain.size(), "every follower has its own part");
      fuzz::check(seen.insert(follower.part).second, "no follower listed twice");
      const auto count = times[w].find(follower.part);
      fuzz::check(count != times[w].end(), "a follower really follows the word");
      fuzz::check(follower.weight >= 0 && follower.weight <= 100, "weights within 0..100");
      const double share =
          100.0 * static_cast<double>(count->second) / static_cast<double>(occurrences[w]);
      fuzz::check(std::abs(follower.weight - share) <= 0.5 + 1e-9, "weight is the rounded share");
    }
    if (!followers.empty()) {
      fuzz::check(followers.front().part == last_follower[w],
                  "the follower of the last occurrence comes first");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!fuzz::building_trace_is_small(text)) return -1;  // keep it out of the corpus

  const literal::TracedChain fast = literal::traced_fast_gen(text);
  const literal::TracedChain literal = literal::traced_literal_gen(text);
  fuzz::check(fast.trace == literal.trace, "gen writes the literal building trace");
  fuzz::check(fast.chain == literal.chain, "gen builds the literal chain");

  TraceWriter no_trace = TraceWriter::discarding();
  fuzz::check(markov::gen(text, no_trace) == fast.chain, "the chain does not depend on the trace");

  check_shape(fast.chain, text);
  return 0;
}
