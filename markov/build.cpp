#include "markov/build.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

#include "textform/textform.h"

namespace markov {

using textform::TraceWriter;

namespace {

// Calls `visit(token)` for each token of `text`, cut at every single space: the one
// definition of a token that split() and gen() share.
template <class Visit>
void for_each_token(std::string_view text, const Visit& visit) {
  std::size_t start = 0;
  for (std::size_t space = text.find(' '); space != std::string_view::npos;
       space = text.find(' ', start)) {
    visit(text.substr(start, space - start));
    start = space + 1;
  }
  visit(text.substr(start));
}

std::size_t token_count(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), ' ')) + 1;
}

}  // namespace

std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> tokens;
  tokens.reserve(token_count(text));
  for_each_token(text, [&](std::string_view token) { tokens.push_back(token); });
  return tokens;
}

std::ptrdiff_t find(const std::vector<std::string_view>& list, std::string_view item,
                    std::size_t n) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == item && ++seen == n) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

std::vector<std::string_view> waw(std::string_view word,
                                  const std::vector<std::string_view>& tokens, TraceWriter& trace) {
  const std::string tokens_text = trace.active() ? textform::word_list(tokens) : std::string();
  const auto count_w = static_cast<std::size_t>(std::count(tokens.begin(), tokens.end(), word));
  std::vector<std::string_view> followers;
  for (std::size_t e = 1; e <= count_w; ++e) {
    write_line(trace, tokens_text);
    const auto p = static_cast<std::size_t>(find(tokens, word, e));
    if (p + 1 < tokens.size()) {
      write_line(trace, p + 1);
      followers.push_back(tokens[p + 1]);
    }
  }
  return followers;
}

// The weights
// -----------
// A weight is defined by two operations in double precision, 100.0 / length and then
// the product with the count, each rounded to the nearest double (ties to even), and
// the product rounded to the nearest integer (ties to even). Hardware doubles cannot
// be trusted to do this everywhere: on x87 the compiler may keep either result in 80
// bits, and whether it does depends on inlining. So the roundings are done here in
// integers: a double is a 53-bit mantissa and a power of two.

namespace {

constexpr int double_digits = 53;  // significant bits of an IEEE 754 double
constexpr std::uint64_t lowest_mantissa = std::uint64_t{1} << (double_digits - 1);

// An unsigned 128-bit integer, as 32-bit targets have no built-in one.
struct Wide {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

Wide full_product(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t low_half = 0xffffffffU;
  const std::uint64_t ll = (a & low_half) * (b & low_half);
  const std::uint64_t lh = (a & low_half) * (b >> 32);
  const std::uint64_t hl = (a >> 32) * (b & low_half);
  const std::uint64_t hh = (a >> 32) * (b >> 32);
  const std::uint64_t middle = (ll >> 32) + (lh & low_half) + (hl & low_half);
  return {.high = hh + (lh >> 32) + (hl >> 32) + (middle >> 32),
          .low = (middle << 32) | (ll & low_half)};
}

// std::bit_width as an int (C++20's returns the argument's unsigned type).
int bit_width(std::uint64_t x) {
  return static_cast<int>(std::bit_width(x));
}

int bit_width(Wide x) {
  return x.high != 0 ? 64 + bit_width(x.high) : bit_width(x.low);
}

// x / 2^shift rounded to the nearest integer, ties to even, for 0 <= shift < 128 and
// a result that fits in 64 bits.
std::uint64_t shifted_right_rounded(Wide x, int shift) {
  if (shift == 0) return x.low;
  const auto bit = [&](int n) { return ((n < 64 ? x.low >> n : x.high >> (n - 64)) & 1) != 0; };
  const auto any_below = [&](int n) {  // x mod 2^n is not 0, for 0 <= n < 128
    if (n < 64) return (x.low & ((std::uint64_t{1} << n) - 1)) != 0;
    return x.low != 0 || (x.high & ((std::uint64_t{1} << (n - 64)) - 1)) != 0;
  };
  std::uint64_t kept =
      shift >= 64 ? x.high >> (shift - 64) : (x.low >> shift) | (x.high << (64 - shift));
  // Up when the dropped bits are more than half, or exactly half and kept is odd.
  if (bit(shift - 1) && (any_below(shift - 1) || (kept & 1) != 0)) ++kept;
  return kept;
}

// The same for 64 bits, 0 <= shift < 64: the common case, kept simple.
std::uint64_t shifted_right_rounded(std::uint64_t x, int shift) {
  if (shift == 0) return x;
  const std::uint64_t kept = x >> shift;
  const std::uint64_t dropped = x & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return kept + ((dropped > half || (dropped == half && (kept & 1) != 0)) ? 1 : 0);
}

// An integer as the double it converts to: mantissa * 2^exponent.
struct Binary {
  std::uint64_t mantissa = 0;
  int exponent = 0;
};

Binary as_double(std::uint64_t value) {
  const int excess = bit_width(value) - double_digits;
  if (excess <= 0) return {.mantissa = value, .exponent = 0};
  const std::uint64_t mantissa = shifted_right_rounded(value, excess);
  // Rounding up may carry into a 54th bit.
  if (mantissa == 2 * lowest_mantissa) return {.mantissa = lowest_mantissa, .exponent = excess + 1};
  return {.mantissa = mantissa, .exponent = excess};
}

}  // namespace

PercentShare::PercentShare(std::uint64_t length) {
  const Binary divisor = as_double(length);
  const std::uint64_t d = divisor.mantissa;  // below 2^53, so d << 11 fits in 64 bits
  // The quotient 100 * 2^k / d with k chosen so that it has 54 bits: 53 for the
  // mantissa and one to round with, the remainder telling whether anything is below.
  // Long division, as many bits a step as the remainder (< d) leaves room for.
  int k = double_digits + bit_width(d) - bit_width(100);
  std::uint64_t quotient = 100 / d;
  std::uint64_t remainder = 100 % d;
  const int bits_per_step = 64 - bit_width(d);
  for (int left = k; left > 0;) {
    const int step = std::min(left, bits_per_step);
    const std::uint64_t widened = remainder << step;
    quotient = (quotient << step) | (widened / d);
    remainder = widened % d;
    left -= step;
  }
  // 100 / d lies between 2^(6 - w) and 2^(8 - w) for d of w bits: one more bit may be
  // needed to reach 54.
  if (quotient < (std::uint64_t{1} << double_digits)) {
    const std::uint64_t widened = remainder << 1;
    quotient = (quotient << 1) | (widened >= d ? 1 : 0);
    remainder = widened >= d ? widened - d : widened;
    ++k;
  }
  std::uint64_t mantissa = quotient >> 1;
  if ((quotient & 1) != 0 && (remainder != 0 || (mantissa & 1) != 0)) ++mantissa;
  int exponent = 1 - k - divisor.exponent;
  if (mantissa == 2 * lowest_mantissa) {
    mantissa = lowest_mantissa;
    ++exponent;
  }
  mantissa_ = mantissa;
  exponent_ = exponent;
}

int PercentShare::weight(std::uint64_t count) const {
  const Binary factor = as_double(count);
  // The product rounded to a double: 53 bits, then to an integer. Most counts are
  // small, and their product with the 53-bit mantissa fits in 64 bits.
  int excess = 0;
  std::uint64_t mantissa = 0;
  if (factor.mantissa < (std::uint64_t{1} << 11)) {
    const std::uint64_t exact = mantissa_ * factor.mantissa;
    excess = std::max(bit_width(exact) - double_digits, 0);
    mantissa = shifted_right_rounded(exact, excess);
  } else {
    const Wide exact = full_product(mantissa_, factor.mantissa);
    excess = std::max(bit_width(exact) - double_digits, 0);
    mantissa = shifted_right_rounded(exact, excess);
  }
  const int fraction_bits = -(exponent_ + factor.exponent + excess);
  // The product is at most about 100 and its mantissa at least 2^52, so it has at
  // least 45 fraction bits; with 64 or more it is below 2^-10 and rounds to 0.
  if (fraction_bits >= 64) return 0;
  return static_cast<int>(shifted_right_rounded(mantissa, fraction_bits));
}

int weight_percent(std::size_t length, std::size_t count) {
  return PercentShare(length).weight(count);
}

std::vector<WeightEntry> calcprob(const std::vector<std::string_view>& followers) {
  std::unordered_map<std::string_view, std::size_t> times_app;
  for (const std::string_view follower : followers) ++times_app[follower];
  std::vector<WeightEntry> entries;
  if (followers.empty()) return entries;
  entries.reserve(followers.size());
  const PercentShare share(followers.size());
  for (const std::string_view follower : followers) {
    entries.push_back({follower, share.weight(times_app[follower])});
  }
  return entries;
}

namespace {

// The text cut into tokens, each token named by the index of its distinct word.
struct Tokenized {
  std::vector<std::string_view> words;  // distinct, in order of first occurrence
  std::vector<std::size_t> word_at;     // word index of each token position
};

Tokenized tokenize(std::string_view text) {
  Tokenized result;
  std::unordered_map<std::string_view, std::size_t> index_of;
  result.word_at.reserve(token_count(text));
  for_each_token(text, [&](std::string_view token) {
    const auto [it, inserted] = index_of.try_emplace(token, result.words.size());
    if (inserted) result.words.push_back(token);
    result.word_at.push_back(it->second);
  });
  return result;
}

// For every word, the positions of its occurrences that have a follower, in order:
// word w's positions are positions[begin[w] .. begin[w + 1]).
struct Occurrences {
  std::vector<std::size_t> begin;
  std::vector<std::size_t> positions;
};

Occurrences non_final_occurrences(const Tokenized& tokens) {
  const std::size_t followed = tokens.word_at.size() - 1;
  Occurrences result;
  result.begin.assign(tokens.words.size() + 1, 0);
  for (std::size_t p = 0; p < followed; ++p) ++result.begin[tokens.word_at[p] + 1];
  for (std::size_t w = 0; w < tokens.words.size(); ++w) result.begin[w + 1] += result.begin[w];
  result.positions.resize(followed);
  std::vector<std::size_t> next = result.begin;
  for (std::size_t p = 0; p < followed; ++p) result.positions[next[tokens.word_at[p]]++] = p;
  return result;
}

// The shares of follower lists by their length, each computed once: most words of a
// text have short lists, and many have lists of the same length.
class ShareCache {
 public:
  const PercentShare& of(std::size_t length) {
    if (length >= small_lengths) {
      large_ = PercentShare(length);
      return *large_;
    }
    std::optional<PercentShare>& share = small_[length];
    if (!share) share.emplace(length);
    return *share;
  }

 private:
  static constexpr std::size_t small_lengths = 1024;
  std::vector<std::optional<PercentShare>> small_ =
      std::vector<std::optional<PercentShare>>(small_lengths);
  std::optional<PercentShare> large_;
};

// The building trace
// ------------------
// Every distinct word of the text, in order of first occurrence, writes the lines
// below; a token whose word came before writes nothing. With T the token list's text
// form ("['a', 'b', 'a']"), w the word and L the number of its occurrences that have
// a follower (that is, are not the last token):
//
//   T inp str split                  the whole token list, quoted
//   w inp str split symbol           the word itself, unquoted
//   1                                the number 1, one space and an empty item: always
//                                    the same bytes, "1 \n", so written as a constant
//   <one follower run>               see below
//   [f1, f2, ...] слова после слова w
//                                    the follower list, one entry per occurrence
//                                    that has a follower, repeats kept, in order
//   <1 + L more follower runs>
//   [part0, ..., part_w] chain       the chain so far, this word's part last
//
// A follower run is the trace of one computation of w's follower list (waw()): for
// each occurrence of w in order, the line T, and then, unless the occurrence is the
// last token, the follower's position (the occurrence's position + 1) in decimal.
//
// Why 2 + L runs: chain building is defined as a literal composition of waw() and
// calcprob(), and it computes the follower list afresh each time it needs it: once
// for the follower list line, once to count the weight entries, and once for each of
// the L weight entries as it merges that entry into the part. Each computation writes
// its lines, so one run comes before the follower list line and 1 + L after it;
// `runs_left = 1 + (last - first)` below is that 1 + L, since [first, last) are w's
// followed occurrences. Those repeats make the trace grow with the square of a word's
// occurrences times the token list's length: for a text of n tokens, up to about n²
// token lists. That is why T and the chain text are formatted once and written by
// reference, and why nothing is formatted once the writer turns inactive.
// testing/literal_builder/ builds the same trace step by step, and the tests and the
// build fuzz target hold this code to it byte for byte.

// Writes the lines of one follower-list computation for a word: one with the token
// list per occurrence, and one with the follower's position after each occurrence
// that has a follower. `ends_text` says whether the word is also the last token.
void write_follower_run(TraceWriter& trace, std::string_view tokens_line,
                        const std::vector<std::size_t>& positions, std::size_t first,
                        std::size_t last, bool ends_text) {
  for (std::size_t i = first; i < last; ++i) {
    trace.put_ref(tokens_line);
    write_line(trace, positions[i] + 1);
  }
  if (ends_text) trace.put_ref(tokens_line);
}

// Writes the building trace of a finished chain, line for line as the step-by-step
// construction would: every piece that repeats (the token list, the chain so far) is
// formatted once and written by reference.
void write_building_trace(TraceWriter& trace, const Tokenized& tokens,
                          const Occurrences& occurrences, Chain& chain) {
  std::string tokens_line;
  textform::append_list(tokens_line, tokens.word_at, [&](std::string& out, std::size_t w) {
    textform::append_quoted(out, tokens.words[w]);
  });
  tokens_line += '\n';
  const std::string_view tokens_text(tokens_line.data(), tokens_line.size() - 1);

  // All parts rendered once, and kept for the walks: the chain after k parts is a
  // prefix of this text.
  std::vector<std::size_t> part_end;
  chain.keep_text_form(&part_end);
  const std::string_view chain_text = chain.kept_text_form();
  // The token list and the chain are written by reference: flush before the token
  // list goes out of scope and before the chain moves to the caller.
  const textform::FlushOnExit flush_while_referenced(trace);

  const std::size_t last_word = tokens.word_at.back();
  std::string followers_text;
  for (std::size_t w = 0; w < chain.size() && trace.active(); ++w) {
    const std::string_view word = tokens.words[w];
    const std::size_t first = occurrences.begin[w];
    const std::size_t last = occurrences.begin[w + 1];
    const bool ends_text = w == last_word;

    // The lines in the order set out above, for the new word `word`.
    trace.put_ref(tokens_text);
    trace.put(" inp str split\n");
    write_line(trace, word, "inp str split symbol");
    trace.put("1 \n");

    write_follower_run(trace, tokens_line, occurrences.positions, first, last, ends_text);
    followers_text.clear();
    textform::append_list(followers_text,
                          std::span(occurrences.positions).subspan(first, last - first),
                          [&](std::string& out, std::size_t p) {
                            textform::append_quoted(out, tokens.words[tokens.word_at[p + 1]]);
                          });
    write_line(trace, followers_text, "слова после слова", word);
    // The count of weight entries, then one per entry merged: 1 + L more runs.
    const std::size_t runs_left = 1 + (last - first);
    for (std::size_t run = 0; run < runs_left && trace.active(); ++run) {
      write_follower_run(trace, tokens_line, occurrences.positions, first, last, ends_text);
    }

    trace.put_ref(chain_text.substr(0, part_end[w]));  // "[" and the first w + 1 parts
    trace.put("] chain\n");
  }
}

}  // namespace

Chain gen(std::string_view text, TraceWriter& trace) {
  const textform::FlushOnExit flush_when_built(trace);
  const Tokenized tokens = tokenize(text);
  const Occurrences occurrences = non_final_occurrences(tokens);

  std::vector<ChainPart> parts(tokens.words.size());
  // Per follower word: how often it follows the current word, and the last word
  // (plus one) for which it was listed, so neither needs clearing between words.
  std::vector<std::size_t> times(tokens.words.size(), 0);
  std::vector<std::size_t> listed_for(tokens.words.size(), 0);
  std::vector<std::size_t> order;
  ShareCache shares;
  for (std::size_t w = 0; w < tokens.words.size(); ++w) {
    ChainPart& part = parts[w];
    part.word = tokens.words[w];
    const std::size_t first = occurrences.begin[w];
    const std::size_t last = occurrences.begin[w + 1];
    if (first == last) continue;

    // The follower of the last occurrence leads; the rest keep their order of first
    // appearance. That is where merging the weight entries in the order
    // last, first, second, ... puts each key.
    const auto follower_at = [&](std::size_t i) {
      return tokens.word_at[occurrences.positions[i] + 1];
    };
    order.clear();
    const auto list = [&](std::size_t f) {
      if (listed_for[f] != w + 1) {
        listed_for[f] = w + 1;
        order.push_back(f);
      }
    };
    list(follower_at(last - 1));
    for (std::size_t i = first; i < last; ++i) {
      const std::size_t f = follower_at(i);
      ++times[f];
      list(f);
    }
    part.followers.reserve(order.size());
    const PercentShare& share = shares.of(last - first);
    for (const std::size_t f : order) {
      part.followers.push_back({f, share.weight(times[f])});
      times[f] = 0;
    }
  }

  Chain chain(std::move(parts));
  if (trace.active()) write_building_trace(trace, tokens, occurrences, chain);
  return chain;
}

}  // namespace markov
