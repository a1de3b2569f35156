#include "markov/build.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <span>
#include <unordered_map>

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

// The weights are defined in IEEE 754 double precision, evaluated as written.
static_assert(std::numeric_limits<double>::is_iec559);
static_assert(FLT_EVAL_METHOD == 0);

int weight_percent(std::size_t length, std::size_t count) {
  // The quotient first, then the product, both in double; nearbyint rounds halves to
  // even in the default rounding mode. (100.0 / 24) * 15 is 62.50000000000001: 63.
  const double share = 100.0 / static_cast<double>(length);
  return static_cast<int>(std::nearbyint(share * static_cast<double>(count)));
}

std::vector<WeightEntry> calcprob(const std::vector<std::string_view>& followers) {
  std::unordered_map<std::string_view, std::size_t> times_app;
  for (const std::string_view follower : followers) ++times_app[follower];
  std::vector<WeightEntry> entries;
  entries.reserve(followers.size());
  for (const std::string_view follower : followers) {
    entries.push_back({follower, weight_percent(followers.size(), times_app[follower])});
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
                          const Occurrences& occurrences, const Chain& chain) {
  std::string tokens_line;
  textform::append_list(tokens_line, tokens.word_at, [&](std::string& out, std::size_t w) {
    textform::append_quoted(out, tokens.words[w]);
  });
  tokens_line += '\n';
  const std::string_view tokens_text(tokens_line.data(), tokens_line.size() - 1);

  // All parts rendered once; the chain after k parts is a prefix of this text.
  std::string parts_text;
  std::vector<std::size_t> part_end;
  append_parts_text(parts_text, chain, &part_end);
  // Both texts above are written by reference: flush before they go out of scope.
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

    trace.put("[");
    trace.put_ref(std::string_view(parts_text).substr(0, part_end[w]));
    trace.put("] chain\n");
  }
}

}  // namespace

Chain gen(std::string_view text, TraceWriter& trace) {
  const textform::FlushOnExit flush_when_built(trace);
  const Tokenized tokens = tokenize(text);
  const Occurrences occurrences = non_final_occurrences(tokens);

  Chain chain(tokens.words.size());
  // Per follower word: how often it follows the current word, and the last word
  // (plus one) for which it was listed, so neither needs clearing between words.
  std::vector<std::size_t> times(tokens.words.size(), 0);
  std::vector<std::size_t> listed_for(tokens.words.size(), 0);
  std::vector<std::size_t> order;
  for (std::size_t w = 0; w < tokens.words.size(); ++w) {
    ChainPart& part = chain[w];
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
    for (const std::size_t f : order) {
      part.followers.push_back({f, weight_percent(last - first, times[f])});
      times[f] = 0;
    }
  }

  if (trace.active()) write_building_trace(trace, tokens, occurrences, chain);
  return chain;
}

}  // namespace markov
