// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Generation over chains built from arbitrary bytes, with seeds from the same input:
// a walk of 8 steps gives 9 words, each next to the one before it somewhere in the
// text, or it fails with DeadEnd. Nothing else may come out of it.
//
// Input: 8 bytes of seed (little-endian), one byte of flags, then the text. Flag bit 0
// captures the trace of both building and walking instead of discarding it.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "markov/build.h"
#include "markov/generate.h"
#include "textform/trace.h"

namespace {

using textform::TraceWriter;

constexpr std::size_t header_bytes = 9;
constexpr std::size_t steps_per_walk = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint64_t seed = 0;
  for (std::size_t i = 0; i < 8 && i < size; ++i) seed |= std::uint64_t{data[i]} << (8 * i);
  const bool capture = size > 8 && (data[8] & 1) != 0;
  const std::size_t skip = size < header_bytes ? size : header_bytes;
  const std::string_view text(reinterpret_cast<const char*>(data) + skip, size - skip);
  if (capture && !fuzz::building_trace_is_small(text)) return -1;

  std::string out;
  TraceWriter trace = capture ? TraceWriter::capturing(out) : TraceWriter::discarding();
  const markov::Chain chain = markov::gen(text, trace);
  const std::size_t building_trace = out.size();

  const std::vector<std::string_view> tokens = markov::split(text);
  std::set<std::pair<std::string_view, std::string_view>> neighbours;
  for (std::size_t p = 0; p + 1 < tokens.size(); ++p) neighbours.emplace(tokens[p], tokens[p + 1]);
  const std::set<std::string_view> words(tokens.begin(), tokens.end());

  markov::UniformDraw draw = markov::seeded_draw(seed);
  try {
    const std::vector<std::string> answer = markov::say(chain, steps_per_walk, draw, trace);
    fuzz::check(answer.size() == steps_per_walk + 1, "a walk of 8 steps gives 9 words");
    fuzz::check(words.count(answer.front()) == 1, "the walk starts on a word of the text");
    for (std::size_t i = 0; i + 1 < answer.size(); ++i) {
      fuzz::check(neighbours.count({answer[i], answer[i + 1]}) == 1,
                  "each pair of neighbouring words is a pair of the text");
    }
  } catch (const markov::DeadEnd& dead_end) {
    const std::string_view message = dead_end.what();
    fuzz::check(message.size() <= 400 && message.find('\n') == std::string_view::npos,
                "a dead end is one short line, however long its word");
    bool has_dead_end = false;
    for (const markov::ChainPart& part : chain) {
      int total = 0;
      for (const markov::Follower& follower : part.followers) total += follower.weight;
      has_dead_end = has_dead_end || total < 2;
    }
    fuzz::check(has_dead_end, "a walk fails only on a chain with a dead end");
  }

  if (capture) {
    const std::string_view walk = std::string_view(out).substr(building_trace);
    const std::string first_line = markov::chain_text(chain) + " input list 2 say\n";
    fuzz::check(walk.substr(0, first_line.size()) == first_line,
                "the walk's trace opens with the chain");
    fuzz::check(walk.back() == '\n', "the walk's trace ends with a whole line");
  }
  return 0;
}
