#include "markov/build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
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

// The weight is defined in double precision, each operation rounded as written, which
// is neither the exact quotient nor what 80-bit x87 arithmetic gives. The cases marked
// x87 are ones where extended precision in either operation changes the weight.
TEST(Weights, NearestIntegerOfTheDoubleProductHalvesToEven) {
  const struct {
    std::uint64_t length, count;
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
      {.length = 24, .count = 15, .weight = 63},   // 62.50000000000001; exactly 62.5; x87
      {.length = 88, .count = 11, .weight = 13},   // 12.500000000000002; x87
      {.length = 168, .count = 21, .weight = 12},  // 12.5 in double; x87
      {.length = 168, .count = 105, .weight = 62},
      {.length = 280, .count = 21, .weight = 8},  // 7.5 in double; x87
      {.length = 280, .count = 77, .weight = 28},
      {.length = 24, .count = 3, .weight = 12},  // x87 with the product kept long
      {.length = 72, .count = 27, .weight = 38},
      {.length = 200, .count = 1, .weight = 0},  // exactly 0.5: to the even 0
      {.length = 201, .count = 1, .weight = 0},
      {.length = 201, .count = 201, .weight = 100},
      {.length = 400, .count = 3, .weight = 1},
      {.length = 3'000'000'000, .count = 15'000'000, .weight = 0},  // 0.5
      {.length = 4'294'967'295, .count = 21'474'837, .weight = 1},
      {.length = 4'294'967'295, .count = 2'147'483'648, .weight = 50},
      {.length = 4'294'967'295, .count = 4'294'967'295, .weight = 100},
      // Beyond 2^53 the length and the count are rounded to the nearest double first:
      // here the length to 200 * 2^50, which makes the products exactly 1.5 and 2.5,
      // and the count to 7 * 2^54, which makes it 3.5.
      {.length = 200 * (std::uint64_t{1} << 50) + 1,
       .count = 3 * (std::uint64_t{1} << 50),
       .weight = 2},
      {.length = 200 * (std::uint64_t{1} << 50) - 1,
       .count = 5 * (std::uint64_t{1} << 50),
       .weight = 2},
      {.length = 200 * (std::uint64_t{1} << 54),
       .count = 7 * (std::uint64_t{1} << 54) - 1,
       .weight = 4},
      {.length = 200 * (std::uint64_t{1} << 50) + 1,
       .count = 3 * (std::uint64_t{1} << 54) + 5,
       .weight = 24},
      {.length = 9'223'372'036'854'775'807, .count = 1, .weight = 0},
      {.length = 18'446'744'073'709'549'568U,
       .count = 13'835'058'055'282'163'712U,
       .weight = 75},  // 75.00000000000001
      {.length = 18'446'744'073'709'551'615U, .count = 18'446'744'073'709'551'615U, .weight = 100},
      {.length = 18'446'744'073'709'551'557U,
       .count = 92'233'720'368'547'758U,
       .weight = 0},  // 0.5
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << "/" << c.length);
    EXPECT_EQ(markov::PercentShare(c.length).weight(c.count), c.weight);
    if (c.length <= std::numeric_limits<std::size_t>::max()) {
      EXPECT_EQ(markov::weight_percent(static_cast<std::size_t>(c.length),
                                       static_cast<std::size_t>(c.count)),
                c.weight);
    }
  }
}

// Where the compiler evaluates doubles as doubles (FLT_EVAL_METHOD 0: amd64, arm64,
// and others with SSE-like units), the hardware computes the definition itself, so
// the integer emulation must agree with it everywhere: all small lists, and large
// lengths with counts across their range.
TEST(Weights, AgreeWithHardwareDoubles) {
  if (FLT_EVAL_METHOD != 0) {
    GTEST_SKIP() << "doubles are evaluated with excess precision here (FLT_EVAL_METHOD "
                 << FLT_EVAL_METHOD << "), so the hardware is no reference";
  }
  const auto hardware = [](std::uint64_t length, std::uint64_t count) {
    const double share = 100.0 / static_cast<double>(length);
    return static_cast<int>(std::nearbyint(share * static_cast<double>(count)));
  };
  std::size_t disagreements = 0;
  const auto check = [&](std::uint64_t length, std::uint64_t count,
                         const markov::PercentShare& share) {
    if (share.weight(count) != hardware(length, count) && ++disagreements <= 10) {
      ADD_FAILURE() << count << "/" << length << ": " << share.weight(count) << ", hardware "
                    << hardware(length, count);
    }
  };
  for (std::uint64_t length = 1; length <= 3000; ++length) {
    const markov::PercentShare share(length);
    for (std::uint64_t count = 1; count <= length; ++count) check(length, count, share);
  }
  std::mt19937_64 random(20);
  const auto check_random_counts = [&](std::uint64_t length) {
    const markov::PercentShare share(length);
    check(length, 1, share);
    check(length, length, share);
    check(length, length / 2, share);
    for (int i = 0; i < 200; ++i) {
      check(length, std::uniform_int_distribution<std::uint64_t>(1, length)(random), share);
    }
  };
  for (int i = 0; i < 2000; ++i) {
    check_random_counts(
        std::uniform_int_distribution<std::uint64_t>(3001, std::uint64_t{1} << 40)(random));
    check_random_counts(std::uniform_int_distribution<std::uint64_t>(
        (std::uint64_t{1} << 63) - (std::uint64_t{1} << 20),
        std::numeric_limits<std::uint64_t>::max())(random));
    const int bits = std::uniform_int_distribution<int>(12, 64)(random);
    check_random_counts(std::uniform_int_distribution<std::uint64_t>(
        std::uint64_t{1} << (bits - 1), bits == 64 ? std::numeric_limits<std::uint64_t>::max()
                                                   : (std::uint64_t{1} << bits) - 1)(random));
  }
  EXPECT_EQ(disagreements, 0U);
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
      // The builder guesses that a text goes on as it went before, and checks the guess
      // against the bytes: guesses that are a prefix of the token, that run past the end
      // of the text, that are empty, and a repeating stretch that breaks off.
      "ab a ab a abc ab a ab",
      "abc d abc d ab",
      "a  a  a  a ",
      "x y x y x y x z x y x y",
      "a b c a b c a b c a b d a b c a b",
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
  std::string seed_repeated;
  for (int i = 0; i < 5; ++i) seed_repeated += std::string(seed_text) + (i == 2 ? " вы " : " ");
  texts.push_back(seed_repeated + "всем");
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
    // The same chain when nobody reads the trace, and then no text form kept; with the
    // trace read, the text form kept is the chain's.
    const Chain unread = build(text);
    EXPECT_EQ(unread, fast.chain);
    EXPECT_TRUE(unread.kept_text_form().empty());
    EXPECT_EQ(fast.chain.kept_text_form(), markov::chain_text(unread));
    // The same with the 64-bit indices of texts of 2^32 tokens or more.
    std::string wide_trace;
    TraceWriter trace = TraceWriter::capturing(wide_trace);
    EXPECT_EQ(markov::detail::gen_with_wide_indices(text, trace), fast.chain);
    EXPECT_TRUE(wide_trace == fast.trace);
  }
}

}  // namespace
