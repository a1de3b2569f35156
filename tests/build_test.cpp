#include "markov/build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "testing/chain_fixtures.h"
#include "testing/literal_builder/literal_builder.h"
#include "tests/trace_lines.h"
#include "textform/textform.h"

namespace {

using markov::Chain;
using textform::TraceWriter;

using fixtures::build;
using fixtures::seed_text;
using fixtures::trace_lines;

std::string building_trace(std::string_view text) {
  return literal::traced_fast_gen(text).trace;
}

TEST(Split, CutsAtEverySingleSpaceOnly) {
  const struct {
    std::string_view text;
    std::vector<std::string_view> tokens;
  } cases[] = {
      {.text = "", .tokens = {""}},
      {.text = " ", .tokens = {"", ""}},
      {.text = "a  b", .tokens = {"a", "", "b"}},
      {.text = " a ", .tokens = {"", "a", ""}},
      {.text = "a\tb\nc\u00a0d", .tokens = {"a\tb\nc\u00a0d"}},
      {.text = "Да да", .tokens = {"Да", "да"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(markov::split(c.text), c.tokens);
  }
}

TEST(Find, GivesThePositionOfTheNthOccurrence) {
  const std::vector<std::string_view> list = {"a", "b", "a", "c", "a"};
  EXPECT_EQ(markov::find(list, "a", 1), 0);
  EXPECT_EQ(markov::find(list, "a", 3), 4);
  EXPECT_EQ(markov::find(list, "a", 4), -1);
  EXPECT_EQ(markov::find(list, "c", 1), 3);
  EXPECT_EQ(markov::find(list, "d", 1), -1);
}

TEST(Waw, ListsFollowersAndTracesEachOccurrence) {
  const std::vector<std::string_view> tokens = {"x", "a", "x", "b", "x"};
  std::string out;
  std::vector<std::string_view> followers;
  {
    TraceWriter trace = TraceWriter::capturing(out);
    followers = markov::waw("x", tokens, trace);
  }
  EXPECT_EQ(followers, (std::vector<std::string_view>{"a", "b"}));
  const std::string list = "['x', 'a', 'x', 'b', 'x']\n";
  EXPECT_EQ(out, list + "1\n" + list + "3\n" + list);
}

TEST(Weights, NearestIntegerOfTheDoubleProductHalvesToEven) {
  const struct {
    std::size_t length, count;
    int weight;
  } cases[] = {
      {.length = 1, .count = 1, .weight = 100},
      {.length = 2, .count = 1, .weight = 50},
      {.length = 3, .count = 1, .weight = 33},
      {.length = 3, .count = 2, .weight = 67},
      {.length = 6, .count = 1, .weight = 17},
      {.length = 8, .count = 1, .weight = 12},
      {.length = 8, .count = 3, .weight = 38},
      {.length = 8, .count = 5, .weight = 62},
      {.length = 8, .count = 7, .weight = 88},
      {.length = 24, .count = 15, .weight = 63},  // (100.0 / 24) * 15
                                                  // is 62.50000000000001 in double
      {.length = 200, .count = 1, .weight = 0},   // exactly 0.5: to the even 0
      {.length = 201, .count = 1, .weight = 0},
      {.length = 201, .count = 201, .weight = 100},
      {.length = 400, .count = 3, .weight = 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << "/" << c.length);
    EXPECT_EQ(markov::weight_percent(c.length, c.count), c.weight);
  }
}

TEST(Calcprob, OneEntryPerElementInOrder) {
  using E = markov::WeightEntry;
  EXPECT_EQ(markov::calcprob({}), std::vector<E>{});
  EXPECT_EQ(markov::calcprob({"a", "b", "a"}), (std::vector<E>{{"a", 67}, {"b", 33}, {"a", 67}}));
  EXPECT_EQ(markov::calcprob({"z"}), (std::vector<E>{{"z", 100}}));
}

// Each part as "word: follower weight, follower weight".
std::vector<std::string> summary(const Chain& chain) {
  std::vector<std::string> lines;
  for (const markov::ChainPart& part : chain) {
    std::string line = part.word + ":";
    for (const markov::Follower& follower : part.followers) {
      line += " " + chain.at(follower.part).word + " " + std::to_string(follower.weight);
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(Gen, ChainsOfWorkedExamples) {
  const struct {
    std::string_view text;
    std::vector<std::string> parts;
  } cases[] = {
      {.text = seed_text,
       .parts = {"привет: вы 50 всем 50", "всем: привет 50 вы 50", "вы: привет 33 на 33 соверма 33",
                 "на: канале 100", "канале: бурмяка 100", "бурмяка: вильдоза 100",
                 "вильдоза: и 100", "и: всем 100", "соверма: сво 100", "сво: вы 50 сво 50"}},
      {.text = "x a x b", .parts = {"x: b 50 a 50", "a: x 100", "b:"}},  // the last follower leads
      {.text = "x a x b x a", .parts = {"x: a 67 b 33", "a: x 100", "b: x 100"}},
      {.text = "a b a", .parts = {"a: b 100", "b: a 100"}},
      {.text = "", .parts = {":"}},
      {.text = "a  b", .parts = {"a:  100", ": b 100", "b:"}},
      {.text = "одно", .parts = {"одно:"}},
      {.text = "a a", .parts = {"a: a 100"}},
      {.text = "Да да Да", .parts = {"Да: да 100", "да: Да 100"}},
      // An ordinary word, its part intact.
      {.text = "_word x _word", .parts = {"_word: x 100", "x: _word 100"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(summary(build(c.text)), c.parts);
  }
}

TEST(Gen, ManyFollowersGetWeightZeroAndStayListed) {
  std::string text;
  for (int i = 0; i < 201; ++i) text += "w " + std::to_string(i) + " ";
  const Chain chain = build(text);
  ASSERT_EQ(chain[0].word, "w");
  ASSERT_EQ(chain[0].followers.size(), 201u);
  EXPECT_EQ(chain[chain[0].followers[0].part].word, "200");  // the last occurrence's follower leads
  EXPECT_EQ(chain[chain[0].followers[1].part].word, "0");
  for (const markov::Follower& follower : chain[0].followers) EXPECT_EQ(follower.weight, 0);
}

TEST(Gen, TracesOfWorkedExamples) {
  const std::string tokens = "['a', 'b', 'a']";
  const struct {
    std::string_view text;
    std::string trace;
  } cases[] = {
      {.text = "a b a",
       .trace = trace_lines({
           // The new word a: its token list, the word, and "1 ".
           tokens + " inp str split",
           "a inp str split symbol",
           "1 ",
           // Its follower list, first time: one token list per occurrence of
           // a, and the follower's position after each that has one.
           tokens,
           "1",
           tokens,
           "['b'] слова после слова a",
           // The same computation 1 + L more times, L = 1 follower.
           tokens,
           "1",
           tokens,
           tokens,
           "1",
           tokens,
           "[{'_word': 'a', 'b': 100}] chain",
           // The new word b; the second a writes nothing.
           tokens + " inp str split",
           "b inp str split symbol",
           "1 ",
           tokens,
           "2",
           "['a'] слова после слова b",
           tokens,
           "2",
           tokens,
           "2",
           "[{'_word': 'a', 'b': 100}, {'_word': 'b', 'a': 100}] chain",
       })},
      {.text = "",
       .trace = trace_lines({
           "[''] inp str split",
           " inp str split symbol",  // the empty word leaves nothing before the space
           "1 ",
           "['']",  // one occurrence, and it has no follower
           "[] слова после слова ",
           "['']",  // 1 + L = 1 more run
           "[{'_word': ''}] chain",
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(building_trace(c.text), c.trace);
  }
}

// Texts that stress the order of followers, repeats, empty tokens, quoting and the
// writer's by-reference path (token lists longer than its copy threshold).
std::vector<std::string> differential_texts() {
  std::vector<std::string> texts = {
      std::string(seed_text),
      "a b a",
      "",
      " ",
      "   ",
      "a",
      "x a x b x a",
      "a a a a",
      "_word _word a _word",
      "it's \"q\" it's\ta\nb \\ it's",
      "\xff\xfe a \xff",
  };
  std::mt19937 random(20261224);
  const std::vector<std::string> vocabulary = {"a", "b", "c", "", "_word", "ё", "d'e"};
  for (int t = 0; t < 60; ++t) {
    std::string text;
    const int tokens = static_cast<int>(random() % 40);
    for (int i = 0; i < tokens; ++i) {
      if (i) text += ' ';
      text += vocabulary[random() % vocabulary.size()];
    }
    texts.push_back(text);
  }
  std::string long_words;
  for (int i = 0; i < 300; ++i) {
    if (i) long_words += ' ';
    long_words += "слово_номер_" + std::to_string(random() % 150);
  }
  texts.push_back(long_words);
  return texts;
}

TEST(Gen, MatchesTheLiteralConstructionByteForByte) {
  for (const std::string& text : differential_texts()) {
    SCOPED_TRACE(textform::quoted(text.substr(0, 80)));
    const literal::TracedChain fast = literal::traced_fast_gen(text);
    const literal::TracedChain literal = literal::traced_literal_gen(text);
    EXPECT_EQ(fast.chain, literal.chain);
    EXPECT_EQ(fast.trace.size(), literal.trace.size());
    EXPECT_TRUE(fast.trace == literal.trace);
    EXPECT_EQ(build(text), fast.chain);  // the same chain when nobody reads the trace
  }
}

}  // namespace
