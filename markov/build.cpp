#include "markov/build.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

#include "textform/textform.h"

namespace markov {

using textform::TraceWriter;

namespace {

// Calls `visit(token)` for each token of `text`, cut at every single space: the
// definition of a token. gen()'s tokenize() cuts the same tokens its own faster way,
// and the tests hold gen() to a builder made of split().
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
  // Eight bytes at a time: this runs over every text that is built.
  constexpr std::uint64_t spaces = 0x2020202020202020U;
  constexpr std::uint64_t low_bits = 0x7f7f7f7f7f7f7f7fU;
  std::size_t count = 1;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t block = 0;
    std::memcpy(&block, text.data() + i, 8);
    const std::uint64_t zero_where_space = block ^ spaces;
    // The high bit of each byte that is zero, exactly, whatever the other bytes.
    const std::uint64_t zeros =
        ~(((zero_where_space & low_bits) + low_bits) | zero_where_space | low_bits);
    // One bit in each such byte's lowest place; the product adds the bytes up into
    // the highest (std::popcount would be a library call without -mpopcnt).
    count += static_cast<std::size_t>(((zeros >> 7) * 0x0101010101010101U) >> 56);
  }
  for (; i < text.size(); ++i) count += text[i] == ' ' ? 1 : 0;
  return count;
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

// The text as indices of its distinct words. Index is std::uint32_t while the text
// has fewer than 2^32 tokens, which holds the arrays that grow with the text to 4
// bytes a token; std::uint64_t beyond.
template <class Index>
struct Tokenized {
  std::vector<std::string_view> words;  // distinct, in order of first occurrence
  std::vector<Index> word_at;           // word index of each token position
  std::vector<Index> followed;          // per word: its occurrences that have a follower
};

// A table from words to their indices: open addressing with linear probing over a
// power-of-two array at most half full. A slot holds 32 bits of the word's hash, so
// that a probe that meets another word rarely compares bytes, and the index plus one
// (0 for a free slot).
template <class Index>
class WordTable {
 public:
  // The index of `word` among `words`, appending it when it is new.
  Index index_of(std::string_view word, std::vector<std::string_view>& words) {
    const std::size_t hash = std::hash<std::string_view>{}(word);
    const auto tag = static_cast<std::uint32_t>(hash >> (8 * sizeof(std::size_t) - 32));
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.index_plus_one == 0) {
        slot = {.tag = tag, .index_plus_one = static_cast<Index>(words.size() + 1)};
        words.push_back(word);
        if (2 * words.size() > slots_.size()) grow(words);
        return static_cast<Index>(words.size() - 1);
      }
      if (slot.tag == tag && words[slot.index_plus_one - 1] == word) return slot.index_plus_one - 1;
    }
  }

 private:
  struct Slot {
    std::uint32_t tag = 0;
    Index index_plus_one = 0;
  };

  void grow(const std::vector<std::string_view>& words) {
    std::vector<Slot> larger(2 * slots_.size());
    const std::size_t mask = larger.size() - 1;
    for (std::size_t w = 0; w < words.size(); ++w) {
      const std::size_t hash = std::hash<std::string_view>{}(words[w]);
      std::size_t i = hash & mask;
      while (larger[i].index_plus_one != 0) i = (i + 1) & mask;
      larger[i] = {.tag = static_cast<std::uint32_t>(hash >> (8 * sizeof(std::size_t) - 32)),
                   .index_plus_one = static_cast<Index>(w + 1)};
    }
    slots_ = std::move(larger);
    mask_ = mask;
  }

  std::vector<Slot> slots_ = std::vector<Slot>(64);
  std::size_t mask_ = 63;
};

// Whether the `size` bytes at `a` and `b` are the same; inline, as words are short and
// this runs for nearly every token of a text that repeats itself.
bool same_bytes(const char* a, const char* b, std::size_t size) {
  const auto load = [](const char* from) {
    std::uint64_t value = 0;
    std::memcpy(&value, from, 8);
    return value;
  };
  if (size < 8) {
    for (std::size_t i = 0; i < size; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  for (std::size_t i = 0; i + 8 < size; i += 8) {
    if (load(a + i) != load(b + i)) return false;
  }
  return load(a + size - 8) == load(b + size - 8);  // the last eight, overlapping
}

// Cuts `text` as for_each_token() does and names each token by its word's index.
// Texts repeat themselves, so each token is first guessed to continue an earlier
// stretch of the text: after the token at position p, the one after the stretch's
// current position, and after a failed guess, the token that followed the new word's
// previous occurrence. A guess is checked against the text's bytes, and one that holds
// spares the search for the next space and the table look-up; one that fails costs a
// comparison that mostly ends at the first byte after the guessed word.
template <class Index>
Tokenized<Index> tokenize(std::string_view text, std::size_t token_count) {
  Tokenized<Index> result;
  std::vector<Index>& word_at = result.word_at;
  word_at.reserve(token_count);
  WordTable<Index> table;
  // Per word: one past the position of an earlier occurrence, 0 before it recurs.
  std::vector<Index> after_previous;
  const std::size_t size = text.size();
  std::size_t start = 0;
  std::size_t stretch = 0;  // the position whose token is the guess; 0 for none
  while (true) {
    Index word = 0;
    std::size_t end = 0;
    bool guessed = false;
    if (stretch != 0) {
      word = word_at[stretch];
      const std::string_view guess = result.words[word];
      end = start + guess.size();
      guessed = end <= size && (end == size || text[end] == ' ') &&
                same_bytes(text.data() + start, guess.data(), guess.size());
    }
    if (guessed) {
      ++stretch;
    } else {
      end = std::min(text.find(' ', start), size);
      const std::size_t known_words = result.words.size();
      word = table.index_of(text.substr(start, end - start), result.words);
      if (result.words.size() > known_words) {
        after_previous.push_back(0);
        result.followed.push_back(0);
      }
      stretch = after_previous[word];
      after_previous[word] = static_cast<Index>(word_at.size() + 1);
    }
    word_at.push_back(word);
    if (end == size) break;
    ++result.followed[word];
    start = end + 1;
  }
  return result;
}

// For every word, its occurrences that have a follower, grouped by word in order:
// word w's are entries begin[w] .. begin[w + 1] of `entries`. An entry is the
// occurrence's position when the trace needs those, and otherwise straight away the
// follower's word index, which spares a look-up per occurrence later.
template <class Index>
struct Grouped {
  std::vector<Index> begin;
  std::vector<Index> entries;
  bool positions = false;
};

template <class Index>
Grouped<Index> group_occurrences(const Tokenized<Index>& tokens, bool positions) {
  const std::size_t followed = tokens.word_at.size() - 1;
  Grouped<Index> result;
  result.positions = positions;
  result.begin.resize(tokens.words.size() + 1);
  result.begin[0] = 0;
  for (std::size_t w = 0; w < tokens.words.size(); ++w) {
    result.begin[w + 1] = result.begin[w] + tokens.followed[w];
  }
  result.entries.resize(followed);
  std::vector<Index> next(result.begin.begin(), result.begin.end() - 1);
  const Index* word_at = tokens.word_at.data();
  Index* entries = result.entries.data();
  if (positions) {
    for (std::size_t p = 0; p < followed; ++p) entries[next[word_at[p]]++] = static_cast<Index>(p);
  } else {
    for (std::size_t p = 0; p < followed; ++p) entries[next[word_at[p]]++] = word_at[p + 1];
  }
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
template <class Index>
void write_follower_run(TraceWriter& trace, std::string_view tokens_line,
                        std::span<const Index> positions, bool ends_text) {
  for (const Index p : positions) {
    trace.put_ref(tokens_line);
    write_line(trace, p + 1);
  }
  if (ends_text) trace.put_ref(tokens_line);
}

// Writes the building trace of a finished chain, line for line as the step-by-step
// construction would: every piece that repeats (the token list, the chain so far) is
// formatted once and written by reference.
template <class Index>
void write_building_trace(TraceWriter& trace, const Tokenized<Index>& tokens,
                          const Grouped<Index>& occurrences, Chain& chain) {
  std::string tokens_line;
  textform::append_list(tokens_line, tokens.word_at, [&](std::string& out, Index w) {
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

  const Index last_word = tokens.word_at.back();
  std::string followers_text;
  for (std::size_t w = 0; w < chain.size() && trace.active(); ++w) {
    const std::string_view word = tokens.words[w];
    const std::span<const Index> positions =
        std::span(occurrences.entries)
            .subspan(occurrences.begin[w], occurrences.begin[w + 1] - occurrences.begin[w]);
    const bool ends_text = w == last_word;

    // The lines in the order set out above, for the new word `word`.
    trace.put_ref(tokens_text);
    trace.put(" inp str split\n");
    write_line(trace, word, "inp str split symbol");
    trace.put("1 \n");

    write_follower_run(trace, tokens_line, positions, ends_text);
    followers_text.clear();
    textform::append_list(followers_text, positions, [&](std::string& out, Index p) {
      textform::append_quoted(out, tokens.words[tokens.word_at[p + 1]]);
    });
    write_line(trace, followers_text, "слова после слова", word);
    // The count of weight entries, then one per entry merged: 1 + L more runs.
    const std::size_t runs_left = 1 + positions.size();
    for (std::size_t run = 0; run < runs_left && trace.active(); ++run) {
      write_follower_run(trace, tokens_line, positions, ends_text);
    }

    trace.put_ref(chain_text.substr(0, part_end[w]));  // "[" and the first w + 1 parts
    trace.put("] chain\n");
  }
}

template <class Index>
Chain gen_with(std::string_view text, std::size_t token_count, TraceWriter& trace) {
  const textform::FlushOnExit flush_when_built(trace);
  const Tokenized<Index> tokens = tokenize<Index>(text, token_count);
  const Grouped<Index> occurrences = group_occurrences(tokens, trace.active());
  const std::size_t word_count = tokens.words.size();

  std::vector<ChainPart> parts(word_count);
  // Per follower word: how often it follows the current word, and the last word
  // (plus one) for which it was listed, so neither needs clearing between words.
  std::vector<Index> times(word_count, 0);
  std::vector<Index> listed_for(word_count, 0);
  std::vector<Index> order;
  ShareCache shares;
  for (std::size_t w = 0; w < word_count; ++w) {
    ChainPart& part = parts[w];
    part.word = tokens.words[w];
    const std::size_t first = occurrences.begin[w];
    const std::size_t last = occurrences.begin[w + 1];
    if (first == last) continue;

    // The follower of the last occurrence leads; the rest keep their order of first
    // appearance. That is where merging the weight entries in the order
    // last, first, second, ... puts each key.
    const auto follower_at = [&](std::size_t i) {
      const Index entry = occurrences.entries[i];
      return occurrences.positions ? tokens.word_at[entry + 1] : entry;
    };
    order.clear();
    const auto list = [&](Index f) {
      if (listed_for[f] != w + 1) {
        listed_for[f] = static_cast<Index>(w + 1);
        order.push_back(f);
      }
    };
    list(follower_at(last - 1));
    for (std::size_t i = first; i < last; ++i) {
      const Index f = follower_at(i);
      ++times[f];
      list(f);
    }
    part.followers.reserve(order.size());
    const PercentShare& share = shares.of(last - first);
    for (const Index f : order) {
      part.followers.push_back({static_cast<std::size_t>(f), share.weight(times[f])});
      times[f] = 0;
    }
  }

  Chain chain(std::move(parts));
  if (trace.active()) write_building_trace(trace, tokens, occurrences, chain);
  return chain;
}

}  // namespace

Chain gen(std::string_view text, TraceWriter& trace) {
  // A text of n tokens has at most n words and n - 1 positions with a follower.
  const std::size_t tokens = token_count(text);
  if (tokens <= std::numeric_limits<std::uint32_t>::max()) {
    return gen_with<std::uint32_t>(text, tokens, trace);
  }
  return gen_with<std::uint64_t>(text, tokens, trace);
}

namespace detail {

Chain gen_with_wide_indices(std::string_view text, TraceWriter& trace) {
  return gen_with<std::uint64_t>(text, token_count(text), trace);
}

}  // namespace detail

}  // namespace markov
