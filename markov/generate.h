// Generation: a random walk over a chain with the weighted draw.
//
// The generation trace. A walk of `length` steps writes these lines, in this order:
//
//   S1  <chain> input list 2 say      the whole chain's text form, once per walk: the
//                                     one the chain keeps (Chain::keep_text_form),
//                                     written from there, or else one formed for it
//   S2  <part> wordn                  the text form of the part the walk starts on
//   then, for each step from the current part P to its chosen follower f, whose own
//   part has index k:
//   C1  [w1, w2, ...]                 P's weights in follower order, written by
//                                     choice() once per step, however often the number
//                                     is drawn again
//   S3  <position>                    f's position among P's keys: 1 for the first
//                                     follower, "_word" being position 0
//   S4  <P's word>                    the word being left, not f
//   S5  <word of part b> ybub         \  for b = 0, 1, ..., k: the scan from the
//   S6  <f> nextword                  /   chain's first part to f's, both lines per part
//   S7  <k> b                         the index of f's part
//
// Words standing alone (S4, S5, S6) are written as they are, so an empty word leaves
// nothing before the space (" ybub") or an empty line (S4); words inside a list or a
// part are in their quoted form (textform::append_quoted). The scan of S5/S6 is the
// linear search that finds f's part; the chain already names that part, so only the
// lines are written, which makes a step cost O(k) while the trace is read and O(1)
// while it is not. A dead end ends the walk's trace right after that step's C1 line
// ("[]" for a part with no followers). Nothing else is written: no line for the
// words collected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "markov/chain.h"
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
// in Russian that names the part's word, cut as textform::quoted_for_message cuts it,
// and says which of the two it is, with the sum; the empty word is called so, with
// where it comes from:
//   тупик: у слова 'b' нет продолжения
//   тупик: веса продолжений слова 'b' в сумме дают 1, а нужно не меньше 2
class DeadEnd : public std::runtime_error {
 public:
  DeadEnd(std::string_view word, std::size_t followers, std::int64_t weight_sum);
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
// at the end, also when it throws. Holds all `length` + 1 words: see walk() for a
// walk whose memory does not grow with its length.
[[nodiscard]] std::vector<std::string> say(const Chain& chain, std::size_t length,
                                           UniformDraw& draw, textform::TraceWriter& trace);

// Receives the index in the chain of each part a walk reaches, the start first;
// returns false to end the walk there.
using VisitPart = std::function<bool(std::size_t part)>;

// The walk of say(), with the same draws and the same trace, handing each part it
// reaches to `visit` instead of collecting the words: memory stays that of the
// chain, whatever `length`. Ends quietly after a visit that returns false. Throws
// DeadEnd at a dead end, the parts before it having been visited; throws
// std::invalid_argument on an empty chain. Flushes at the end, also when it throws.
void walk(const Chain& chain, std::size_t length, UniformDraw& draw, textform::TraceWriter& trace,
          const VisitPart& visit);

}  // namespace markov
