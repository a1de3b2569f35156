// Chain building: from a text to its chain, and the small steps it is defined by.
// gen() does not call those steps: it computes the same chain and trace in one pass,
// and the tests hold it to a literal composition of split, find, waw and calcprob.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "markov/chain.h"
#include "textform/trace.h"

namespace markov {

// The text cut at every single space (U+0020) and nothing else: two spaces in a row
// give an empty token between them, and an empty text gives one empty token. The
// tokens view `text`, which must outlive them.
[[nodiscard]] std::vector<std::string_view> split(std::string_view text);

// Position (from 0) of the n-th occurrence (n from 1) of `item` in `list`, or -1 when
// it occurs fewer than n times.
[[nodiscard]] std::ptrdiff_t find(const std::vector<std::string_view>& list, std::string_view item,
                                  std::size_t n);

// The follower list of `word`: for each occurrence in order, the token after it,
// unless the occurrence is the last token. Writes one line with the token list's
// text form per occurrence and one with the follower's position per follower.
[[nodiscard]] std::vector<std::string_view> waw(std::string_view word,
                                                const std::vector<std::string_view>& tokens,
                                                textform::TraceWriter& trace);

// The weight in percent of a follower that occurs `count` times in a follower list
// of `length` elements: the nearest integer to (100.0 / length) * count in IEEE 754
// double precision, each operation rounded to double, halves to even. `length` must
// not be 0.
[[nodiscard]] int weight_percent(std::size_t length, std::size_t count);

// 100.0 / length as the double it rounds to, held exactly in integers, and the weights
// of the counts in a follower list of that length. Computed in integer arithmetic, so
// a weight is the same whatever the processor's or the compiler's floating point
// (x87's excess precision included). A follower list's share is made once and used
// for each of its followers. `length` must not be 0.
class PercentShare {
 public:
  explicit PercentShare(std::uint64_t length);
  // weight_percent(length, count), for any count.
  [[nodiscard]] int weight(std::uint64_t count) const;

 private:
  std::uint64_t mantissa_;  // 2^52 <= mantissa_ < 2^53
  int exponent_;            // the share is mantissa_ * 2^exponent_
};

struct WeightEntry {
  std::string_view word;
  int weight = 0;
  friend bool operator==(const WeightEntry&, const WeightEntry&) = default;
};

// One entry per element of `followers`, in order, each with that element's weight;
// a follower that occurs c times gives c equal entries. Empty in, empty out.
[[nodiscard]] std::vector<WeightEntry> calcprob(const std::vector<std::string_view>& followers);

// Builds the chain of `text` and writes the building trace: for every new word its
// token list, word and follower lines, its follower list and the chain built so far.
// Linear in the tokens plus the bytes of trace written; writes nothing, at linear
// cost, when the trace is inactive. Never fails on any text. Flushes at the end.
// The lines, their order and why they repeat are set out in build.cpp ("The building
// trace"). With the trace active the chain keeps its text form (Chain::keep_text_form),
// which the building trace is made of and every walk of it then writes; with the
// trace inactive it keeps none, and the build does no trace work at all.
[[nodiscard]] Chain gen(std::string_view text, textform::TraceWriter& trace);

namespace detail {
// gen() with the 64-bit indices it takes for a text of 2^32 tokens or more, on any
// text: for the tests, as such a text needs tens of gigabytes.
[[nodiscard]] Chain gen_with_wide_indices(std::string_view text, textform::TraceWriter& trace);
}  // namespace detail

}  // namespace markov
