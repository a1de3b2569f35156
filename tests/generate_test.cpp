#include "markov/generate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "markov/build.h"
#include "testing/chain_fixtures.h"
#include "testing/literal_builder/literal_walker.h"
#include "tests/trace_lines.h"
#include "textform/textform.h"

namespace {

using markov::Chain;
using markov::ChainPart;
using textform::TraceWriter;

using fixtures::build;
using fixtures::seed_text;
using fixtures::trace_lines;

// A random source that plays back a script, and checks that every draw asks for the
// range the walk is defined by: the start from 0 to parts - 1 (the first draw of a
// walk over a chain of `parts` parts), every weighted draw from 1 to 100. It fails the
// test when the script runs out.
markov::UniformDraw scripted(std::vector<std::size_t> values, std::size_t parts = 0) {
  auto script = std::make_shared<std::deque<std::size_t>>(values.begin(), values.end());
  auto first = std::make_shared<bool>(true);
  return [script, first, parts](std::size_t low, std::size_t high) {
    const bool start = *first && parts > 0;
    *first = false;
    EXPECT_EQ(low, start ? std::size_t{0} : std::size_t{1});
    EXPECT_EQ(high, start ? parts - 1 : std::size_t{100});
    if (script->empty()) {
      ADD_FAILURE() << "drew more numbers than scripted";
      return low;
    }
    const std::size_t value = script->front();
    script->pop_front();
    return value;
  };
}

ChainPart part_with_weights(const std::vector<int>& weights) {
  ChainPart part{.word = "w", .followers = {}};
  for (const int weight : weights) part.followers.push_back({0, weight});
  return part;
}

// Which numbers from 1 to 100 pick which follower; 0 stands for "drawn again".
TEST(Choice, MapsEveryNumberToAFollowerOrARedraw) {
  const struct {
    std::vector<int> weights;
    std::vector<std::pair<int, std::size_t>>
        first_number_of;  // (number, position) where a run starts
  } cases[] = {
      {.weights = {50, 50}, .first_number_of = {{1, 1}, {50, 2}, {100, 0}}},
      {.weights = {33, 33, 33}, .first_number_of = {{1, 1}, {33, 2}, {66, 3}, {99, 0}}},
      {.weights = {100}, .first_number_of = {{1, 1}, {100, 0}}},
      // A first follower of weight 1 is never chosen.
      {.weights = {1, 99}, .first_number_of = {{1, 2}, {100, 0}}},
      {.weights = {0, 100}, .first_number_of = {{1, 2}, {100, 0}}},
      {.weights = {17, 17, 17, 17, 17, 17},
       .first_number_of = {{1, 1}, {17, 2}, {34, 3}, {51, 4}, {68, 5}, {85, 6}}},
      // Weight 0 takes no number.
      {.weights = {50, 0, 50}, .first_number_of = {{1, 1}, {50, 3}, {100, 0}}},
  };
  for (const auto& c : cases) {
    const ChainPart part = part_with_weights(c.weights);
    for (int number = 1; number <= 100; ++number) {
      std::size_t expected = 0;
      for (const auto& [start, position] : c.first_number_of) {
        if (number >= start) expected = position;
      }
      SCOPED_TRACE(testing::Message()
                   << "weights " << testing::PrintToString(c.weights) << " number " << number);
      TraceWriter trace = TraceWriter::discarding();
      // A number nobody takes is followed by 1, which the first nonzero range starts at.
      markov::UniformDraw draw = scripted({static_cast<std::size_t>(number), 1});
      const std::size_t chosen = markov::choice(part, draw, trace);
      if (expected == 0) {
        EXPECT_EQ(chosen, c.first_number_of.front().second);
      } else {
        EXPECT_EQ(chosen, expected);
      }
    }
  }
}

TEST(Choice, RedrawsWithoutRepeatingTheWeightList) {
  std::string out;
  std::size_t chosen = 0;
  {
    TraceWriter trace = TraceWriter::capturing(out);
    markov::UniformDraw draw = scripted({100, 99, 65});
    chosen = markov::choice(part_with_weights({33, 33, 33}), draw, trace);
  }
  EXPECT_EQ(chosen, 2u);
  EXPECT_EQ(out, "[33, 33, 33]\n");
}

TEST(Choice, DeadEndsFailWithTheWordNamedAndTheReasonSaid) {
  // The word as messages quote it: whole when short, a huge one by its first characters
  // and its length, so that the report stays one short line. No followers and too small
  // a sum read differently, and the empty word is called so, with where it comes from.
  const std::string empty_word_origin =
      " (пустое слово дают два пробела подряд, пробел в начале или в конце текста и пустой текст)";
  const struct {
    std::vector<int> weights;
    std::string word;
    std::string reason;
  } cases[] = {
      {.weights = {}, .word = "it's\n", .reason = "у слова \"it's\\n\" нет продолжения"},
      {.weights = {1},
       .word = "it's\n",
       .reason = "веса продолжений слова \"it's\\n\" в сумме дают 1, а нужно не меньше 2"},
      {.weights = {0, 1},
       .word = "b",
       .reason = "веса продолжений слова 'b' в сумме дают 1, а нужно не меньше 2"},
      {.weights = {0, 0, 0},
       .word = "b",
       .reason = "веса продолжений слова 'b' в сумме дают 0, а нужно не меньше 2"},
      {.weights = {}, .word = "", .reason = "у пустого слова нет продолжения" + empty_word_origin},
      {.weights = {1},
       .word = "",
       .reason = "веса продолжений пустого слова в сумме дают 1, а нужно не меньше 2" +
                 empty_word_origin},
      {.weights = {},
       .word = std::string(1000000, 'x'),
       .reason = "у слова '" + std::string(59, 'x') + "…' (1000000 символов) нет продолжения"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "weights " << testing::PrintToString(c.weights)
                                    << ", a word of " << c.word.size() << " bytes");
    ChainPart part = part_with_weights(c.weights);
    part.word = c.word;
    TraceWriter trace = TraceWriter::discarding();
    markov::UniformDraw no_draws = scripted({});
    try {
      (void)markov::choice(part, no_draws, trace);
      ADD_FAILURE() << "no dead end";
    } catch (const markov::DeadEnd& dead_end) {
      EXPECT_EQ(std::string(dead_end.what()), "тупик: " + c.reason);
    }
  }
  TraceWriter trace = TraceWriter::discarding();
  markov::UniformDraw draw = scripted({1});
  EXPECT_EQ(markov::choice(part_with_weights({0, 2}), draw, trace), 2u);  // total 2 takes 1
}

TEST(Say, FixedWalks) {
  const struct {
    std::string_view text;
    std::size_t length;
    std::vector<std::size_t> draws;
    std::vector<std::string> words;
  } cases[] = {
      {.text = "a a",
       .length = 8,
       .draws = {0, 5, 5, 5, 5, 5, 5, 5, 5},
       .words = std::vector<std::string>(9, "a")},
      // No step, no draw beyond the start.
      {.text = "a b a", .length = 0, .draws = {1}, .words = {"b"}},
      {.text = "a b a", .length = 4, .draws = {0, 1, 1, 99, 1}, .words = {"a", "b", "a", "b", "a"}},
      {.text = seed_text,
       .length = 3,
       .draws = {9, 60, 1, 1},
       .words = {"сво", "сво", "вы", "привет"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TraceWriter trace = TraceWriter::discarding();
    const Chain chain = build(c.text);
    markov::UniformDraw draw = scripted(c.draws, chain.size());
    EXPECT_EQ(markov::say(chain, c.length, draw, trace), c.words);
  }
}

TEST(Say, TraceOfAWalkOnABA) {
  const Chain chain = build("a b a");
  std::string out;
  {
    TraceWriter trace = TraceWriter::capturing(out);
    markov::UniformDraw draw = scripted({0, 1, 1}, chain.size());
    (void)markov::say(chain, 2, draw, trace);
  }
  EXPECT_EQ(out, trace_lines({
                     "[{'_word': 'a', 'b': 100}, {'_word': 'b', 'a': 100}] input list 2 say",
                     "{'_word': 'a', 'b': 100} wordn",
                     // From a to b: the weights, the position, the word left, the scan
                     // over the chain's first two parts, and the index of the one found.
                     "[100]",
                     "1",
                     "a",
                     "a ybub",
                     "b nextword",
                     "b ybub",
                     "b nextword",
                     "1 b",
                     // From b back to a, found at chain index 0.
                     "[100]",
                     "1",
                     "b",
                     "a ybub",
                     "a nextword",
                     "0 b",
                 }));
}

// A text of at least `bytes` bytes for a long walk: a random walk over `words` made-up
// words, each of which is followed by one of three words of its own. Every word thus
// repeats with a few followers, and the text ends on a word it has had before, so the
// chain has no dead end. The words mix Cyrillic, four-byte characters, both quotation
// marks and escapes, and one of them is the empty word.
std::string graph_walk_text(std::size_t words, std::size_t bytes, std::uint32_t seed) {
  const std::string_view shapes[] = {"слово", "it's", "таб\t", "\"и'", "\U0001F600", "back\\", "ё"};
  const auto word = [&](std::size_t i) {
    return i == 0 ? std::string() : std::string(shapes[i % std::size(shapes)]) + std::to_string(i);
  };
  std::mt19937 random(seed);
  std::vector<std::array<std::size_t, 3>> next(words);
  for (auto& successors : next) {
    for (std::size_t& successor : successors) successor = random() % words;
  }
  std::vector<bool> seen(words, false);
  std::size_t at = random() % words;
  std::string text = word(at);
  seen[at] = true;
  while (true) {
    at = next[at][random() % 3];
    text += ' ';
    text += word(at);
    if (text.size() >= bytes && seen[at]) return text;
    seen[at] = true;
  }
}

// What a walk gave: its words, or the message of the dead end it met, and its trace.
struct Walked {
  std::vector<std::string> words;
  std::string dead_end;
  std::string trace;
};

// Runs `walk(trace)`, which appends its trace to `trace` and gives the words.
template <class Walk>
Walked walked(const Walk& walk) {
  Walked result;
  try {
    result.words = walk(result.trace);
  } catch (const markov::DeadEnd& dead_end) {
    result.dead_end = dead_end.what();
  }
  return result;
}

// Where two long traces part, and the lines there, instead of megabytes of both.
std::string first_difference(std::string_view fast, std::string_view literal) {
  const auto [in_fast, in_literal] = std::ranges::mismatch(fast, literal);
  const auto at = static_cast<std::size_t>(in_fast - fast.begin());
  if (at == fast.size() && at == literal.size()) return "the same";
  const std::size_t from = at < 80 ? 0 : at - 80;
  return "from byte " + std::to_string(at) + " of " + std::to_string(fast.size()) + " and " +
         std::to_string(literal.size()) +
         ":\nfast:    " + textform::quoted(fast.substr(from, 160)) +
         "\nliteral: " + textform::quoted(literal.substr(from, 160));
}

// Walks over chains of a few kilobytes to more than a megabyte of text, most of them
// longer than the trace writer's block (256 KiB), so that the scan's lines, the chain's
// line and long words fill and refill it, held to the literal walk with the same
// scripted draws.
TEST(Say, MatchesTheLiteralWalkByteForByte) {
  constexpr std::size_t kib = 1024;  // bytes
  constexpr std::size_t mib = 1024 * kib;
  // Two words, each longer than the writer's block, quoted and standing alone.
  std::string long_a;
  std::string long_b = "it's\t";
  for (int i = 0; i < 140'000; ++i) {
    long_a += "ж";
    long_b += "ё";
  }
  const struct {
    std::string_view name;
    std::string text;
    std::size_t chain_bytes;  // the chain's text form is at least this long
    std::size_t steps;
    // The text's last word occurs only there, so its part is the chain's last and has no
    // followers. The walk starts on the word before it and steps to it first: a scan
    // over the whole chain, then a dead end.
    bool into_the_dead_end = false;
  } cases[] = {
      {.name = "4 KiB",
       .text = graph_walk_text(100, 4 * kib, 1),
       .chain_bytes = 4 * kib,
       .steps = 200},
      {.name = "128 KiB",
       .text = graph_walk_text(3'000, 128 * kib, 2),
       .chain_bytes = 128 * kib,
       .steps = 40},
      {.name = "1 MiB", .text = graph_walk_text(24'000, mib, 3), .chain_bytes = mib, .steps = 12},
      {.name = "1 MiB, into a dead end after a scan of the whole chain",
       .text = graph_walk_text(24'000, mib, 4) + " конец",
       .chain_bytes = mib,
       .steps = 8,
       .into_the_dead_end = true},
      {.name = "1 MiB of two words, each longer than the writer's block",
       .text = long_a + " " + long_b + " " + long_a + " " + long_b,
       .chain_bytes = mib,
       .steps = 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Chain chain = build(c.text);
    ASSERT_GE(c.text.size(), c.chain_bytes);
    ASSERT_GE(markov::chain_text(chain).size(), c.chain_bytes);
    std::vector<std::size_t> draws;
    std::mt19937 random(static_cast<std::uint32_t>(c.text.size()));
    if (c.into_the_dead_end) {
      const std::vector<std::string_view> tokens = markov::split(c.text);
      const std::string_view before_last = tokens[tokens.size() - 2];
      const auto start = std::ranges::find(chain, before_last, &ChainPart::word);
      ASSERT_NE(start, chain.end());
      ASSERT_EQ(chain[start->followers.front().part].word, "конец");
      ASSERT_GE(start->followers.front().weight, 2);  // so that 1 takes it
      draws = {static_cast<std::size_t>(start - chain.begin()), 1};
    } else {
      draws = {random() % chain.size()};
    }
    // Enough numbers for every step and its redraws; the literal draw takes one more
    // at a dead end, as it learns only then that no number can be taken.
    while (draws.size() < 4 * c.steps + 16) draws.push_back(random() % 100 + 1);

    const Walked fast = walked([&](std::string& out) {
      TraceWriter trace = TraceWriter::capturing(out);
      markov::UniformDraw draw = scripted(draws, chain.size());
      return markov::say(chain, c.steps, draw, trace);
    });
    // The same walk over the chain keeping its text form, as one built with a read
    // trace does: that text is written instead of one formed for the walk.
    Chain keeping = chain;
    keeping.keep_text_form();
    const Walked kept = walked([&](std::string& out) {
      TraceWriter trace = TraceWriter::capturing(out);
      markov::UniformDraw draw = scripted(draws, chain.size());
      return markov::say(keeping, c.steps, draw, trace);
    });
    const literal::MapChain maps = literal::as_maps(chain);
    const Walked literal = walked([&](std::string& out) {
      markov::UniformDraw draw = scripted(draws, chain.size());
      return literal::say(maps, c.steps, draw, out);
    });
    EXPECT_TRUE(kept.trace == fast.trace) << first_difference(kept.trace, fast.trace);
    EXPECT_EQ(kept.words, fast.words);
    EXPECT_EQ(fast.words, literal.words);
    EXPECT_EQ(fast.dead_end, literal.dead_end);
    EXPECT_EQ(fast.dead_end.empty(), !c.into_the_dead_end) << fast.dead_end;
    if (!c.into_the_dead_end) {
      EXPECT_EQ(fast.words.size(), c.steps + 1);
    }
    EXPECT_EQ(fast.trace.size(), literal.trace.size());
    EXPECT_TRUE(fast.trace == literal.trace) << first_difference(fast.trace, literal.trace);
  }
}

TEST(Say, DeadEndsFailTheWholeWalk) {
  const Chain chain = build("a b");
  // A copy on purpose: the walks must leave the chain as it was.
  const Chain before = chain;  // NOLINT(performance-unnecessary-copy-initialization)
  for (const std::vector<std::size_t>& draws : {std::vector<std::size_t>{0, 1}, {1}}) {
    std::string out;
    TraceWriter trace = TraceWriter::capturing(out);
    markov::UniformDraw draw = scripted(draws, chain.size());
    EXPECT_THROW((void)markov::say(chain, 8, draw, trace), markov::DeadEnd);
    trace.flush();
    EXPECT_TRUE(out.ends_with("[]\n")) << out;  // the lines up to the failed draw stay written
  }
  EXPECT_EQ(chain, before);
  TraceWriter trace = TraceWriter::discarding();
  markov::UniformDraw start_on_the_only_part = scripted({0}, 1);
  EXPECT_THROW((void)markov::say(build(""), 8, start_on_the_only_part, trace), markov::DeadEnd);
  markov::UniformDraw no_draws = scripted({});
  EXPECT_THROW((void)markov::say(Chain{}, 8, no_draws, trace), std::invalid_argument);
}

TEST(Walk, StopsWhenTheVisitSaysSoAndVisitsUpToADeadEnd) {
  const Chain a_a = build("a a");
  std::string out;
  std::vector<std::size_t> visited;
  {
    TraceWriter trace = TraceWriter::capturing(out);
    markov::UniformDraw draw = scripted({0, 5, 5}, a_a.size());
    markov::walk(a_a, 1000000, draw, trace, [&](std::size_t part) {
      visited.push_back(part);
      return visited.size() < 3;
    });
  }
  EXPECT_EQ(visited, (std::vector<std::size_t>{0, 0, 0}));
  const std::string step = trace_lines({"[100]", "1", "a", "a ybub", "a nextword", "0 b"});
  EXPECT_EQ(out, trace_lines({"[{'_word': 'a', 'a': 100}] input list 2 say",
                              "{'_word': 'a', 'a': 100} wordn"}) +
                     step + step);

  const Chain a_b = build("a b");
  visited.clear();
  TraceWriter trace = TraceWriter::discarding();
  markov::UniformDraw draw = scripted({0, 1}, a_b.size());
  EXPECT_THROW(markov::walk(a_b, 8, draw, trace,
                            [&](std::size_t part) {
                              visited.push_back(part);
                              return true;
                            }),
               markov::DeadEnd);
  EXPECT_EQ(visited, (std::vector<std::size_t>{0, 1}));
}

TEST(Say, SeedChainWalksStayInTheText) {
  const Chain chain = build(seed_text);
  std::set<std::string> words;
  std::set<std::pair<std::string, std::string>> pairs;
  const std::vector<std::string_view> tokens = markov::split(seed_text);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    words.emplace(tokens[i]);
    if (i + 1 < tokens.size()) pairs.emplace(tokens[i], tokens[i + 1]);
  }
  markov::UniformDraw draw = markov::seeded_draw(7);
  std::set<std::string> starts;
  for (int walk = 0; walk < 2000; ++walk) {
    TraceWriter trace = TraceWriter::discarding();
    const std::vector<std::string> result = markov::say(chain, 8, draw, trace);
    ASSERT_EQ(result.size(), 9u);
    starts.insert(result.front());
    for (std::size_t i = 0; i < result.size(); ++i) {
      EXPECT_TRUE(words.count(result[i])) << result[i];
      if (i > 0) {
        EXPECT_TRUE(pairs.count({result[i - 1], result[i]})) << result[i - 1] << " " << result[i];
      }
    }
  }
  EXPECT_EQ(starts.size(), 10u);
}

}  // namespace
