// Chain building with the trace discarded against the bare minimum of any builder:
// split the text at U+0020 and count each pair of a token and its follower in a flat
// hash table. Both run on the same text in alternating rounds, and the ratio of their
// median times is printed, for repeated words (the seed text's sixteen tokens over
// and over) and for Zipf-like prose, at 10^6 and 10^7 tokens.
// Usage: build_vs_count [ROUNDS]   (7 by default)
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/seed_text.h"
#include "bench/textgen.h"
#include "markov/build.h"

namespace {

// The baseline. A pair is the view "a b" of the text itself, so it costs one hash and
// one comparison. Open addressing with linear probing, a power-of-two table at most
// half full, and std::hash, as the builder's own table of words has.
std::size_t count_follower_pairs(std::string_view text) {
  struct Slot {
    std::string_view pair;  // empty data(): a free slot
    std::size_t count = 0;
  };
  std::vector<Slot> slots(1024);
  std::size_t used = 0;
  const auto insert = [&](std::vector<Slot>& table, std::string_view pair, std::size_t count) {
    const std::size_t mask = table.size() - 1;
    std::size_t i = std::hash<std::string_view>{}(pair)&mask;
    while (table[i].pair.data() != nullptr && table[i].pair != pair) i = (i + 1) & mask;
    if (table[i].pair.data() == nullptr) table[i].pair = pair;
    return (table[i].count += count) == count;  // true for a new pair
  };
  std::size_t first = 0;  // where the pair's first token starts
  std::size_t space = text.find(' ');
  while (space != std::string_view::npos) {
    const std::size_t next_space = text.find(' ', space + 1);
    const std::size_t end = next_space == std::string_view::npos ? text.size() : next_space;
    if (insert(slots, text.substr(first, end - first), 1) && 2 * ++used > slots.size()) {
      std::vector<Slot> larger(2 * slots.size());
      for (const Slot& slot : slots) {
        if (slot.pair.data() != nullptr) insert(larger, slot.pair, slot.count);
      }
      slots = std::move(larger);
    }
    first = space + 1;
    space = next_space;
  }
  return used;
}

std::string repeated_words(std::size_t tokens) {
  const std::string_view seed = olmiron::seed_text;
  std::string text;
  std::size_t start = 0;
  for (std::size_t i = 0; i < tokens; ++i) {
    std::size_t space = seed.find(' ', start);
    if (space == std::string_view::npos) space = seed.size();
    if (i > 0) text += ' ';
    text += seed.substr(start, space - start);
    start = space == seed.size() ? 0 : space + 1;
  }
  return text;
}

double seconds_of(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: build_vs_count [ROUNDS]\n");
    return 2;
  }
  std::printf("%-16s %10s %12s %12s %12s\n", "text", "tokens", "gen ms", "count ms", "gen/count");
  for (const std::size_t tokens : {std::size_t{1'000'000}, std::size_t{10'000'000}}) {
    const struct {
      const char* name;
      std::string text;
    } texts[] = {{"repeated words", repeated_words(tokens)}, {"Zipf", bench::zipf_text(tokens)}};
    for (const auto& sample : texts) {
      const std::string& text = sample.text;
      std::vector<double> gen_times;
      std::vector<double> count_times;
      std::size_t sink = 0;
      for (int round = 0; round < rounds; ++round) {
        gen_times.push_back(seconds_of([&] {
          textform::TraceWriter no_trace = textform::TraceWriter::discarding();
          sink += markov::gen(text, no_trace).size();
        }));
        count_times.push_back(seconds_of([&] { sink += count_follower_pairs(text); }));
      }
      const double gen = median(gen_times);
      const double count = median(count_times);
      std::printf("%-16s %10zu %12.1f %12.1f %12.2f\n", sample.name, tokens, gen * 1e3, count * 1e3,
                  gen / count);
      if (sink == 0) return 1;  // keeps the work observable
    }
  }
  return 0;
}
