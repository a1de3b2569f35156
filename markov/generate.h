// Generation: a random walk over a chain with the weighted draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "chain.h"
#include "textform/trace.h"

namespace markov {

// The random source: a uniform integer from `low` to `high`, both included. Each call
// advances the generator inside, so it is passed by non-const reference.
using UniformDraw = std::function<std::size_t(std::size_t low, std::size_t high)>;

// A draw backed by std::mt19937_64 seeded with `seed`: repeatable.
[[nodiscard]] UniformDraw seeded_draw(std::uint64_t seed);
// A draw backed by std::mt19937_64 seeded from std::random_device.
[[nodiscard]] UniformDraw unpredictable_draw();

// The walk reached a part whose weights cannot take any number from 1 to 100: no
// followers at all, or weights that add up to less than 2. what() is one short line
// in Russian that names the part's word, cut as textform::quoted_for_message cuts it.
class DeadEnd : public std::runtime_error {
 public:
  explicit DeadEnd(std::string_view word);
};

// Draws a follower of `part` by weight and returns its position among the part's
// keys, the reserved "_word" being position 0 (so the first follower is 1). A number
// from 1 to 100 goes to the first follower whose running total of weights exceeds it;
// a number that none takes is drawn again. Writes the weight list once, before the
// first draw. Throws DeadEnd when no number can be taken.
[[nodiscard]] std::size_t choice(const ChainPart& part, UniformDraw& draw,
                                 textform::TraceWriter& trace);

// Walks `chain` from a uniformly drawn part for `length` steps and returns the
// `length` + 1 words visited, writing the generation trace. Throws DeadEnd, with no
// words at all, when the walk meets a dead end. `chain` is one that gen() built (every
// follower names a part of it); an empty chain throws std::invalid_argument. Flushes
// at the end, also when it throws.
[[nodiscard]] std::vector<std::string> say(const Chain& chain, std::size_t length,
                                           UniformDraw& draw, textform::TraceWriter& trace);

}  // namespace markov
