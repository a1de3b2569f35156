#include "markov/generate.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "markov/build.h"

namespace {

using markov::Chain;
using markov::ChainPart;
using textform::TraceWriter;

constexpr std::string_view kSeedText =
    "привет всем вы на канале бурмяка вильдоза и всем привет вы соверма сво сво вы привет";

Chain build(std::string_view text) {
  TraceWriter no_trace = TraceWriter::discarding();
  return markov::gen(text, no_trace);
}

// A random source that plays back a script and fails the test when it runs out or
// is asked for a value outside the range.
markov::UniformDraw scripted(std::vector<std::size_t> values) {
  auto script = std::make_shared<std::deque<std::size_t>>(values.begin(), values.end());
  return [script](std::size_t low, std::size_t high) {
    if (script->empty()) {
      ADD_FAILURE() << "drew more numbers than scripted";
      return low;
    }
    const std::size_t value = script->front();
    script->pop_front();
    EXPECT_TRUE(low <= value && value <= high) << value << " outside " << low << ".." << high;
    return value;
  };
}

ChainPart part_with_weights(const std::vector<int>& weights) {
  ChainPart part{"w", {}};
  for (const int weight : weights) part.followers.push_back({0, weight});
  return part;
}

// Which numbers from 1 to 100 pick which follower; 0 stands for "drawn again".
TEST(Choice, MapsEveryNumberToAFollowerOrARedraw) {
  const struct {
    std::vector<int> weights;
    std::vector<std::pair<int, std::size_t>> first_number_of;  // (number, position) where a run starts
  } cases[] = {
      {{50, 50}, {{1, 1}, {50, 2}, {100, 0}}},
      {{33, 33, 33}, {{1, 1}, {33, 2}, {66, 3}, {99, 0}}},
      {{100}, {{1, 1}, {100, 0}}},
      {{1, 99}, {{1, 2}, {100, 0}}},  // a first follower of weight 1 is never chosen
      {{0, 100}, {{1, 2}, {100, 0}}},
      {{17, 17, 17, 17, 17, 17}, {{1, 1}, {17, 2}, {34, 3}, {51, 4}, {68, 5}, {85, 6}}},
      {{50, 0, 50}, {{1, 1}, {50, 3}, {100, 0}}},  // weight 0 takes no number
  };
  for (const auto& c : cases) {
    const ChainPart part = part_with_weights(c.weights);
    for (int number = 1; number <= 100; ++number) {
      std::size_t expected = 0;
      for (const auto& [start, position] : c.first_number_of) {
        if (number >= start) expected = position;
      }
      SCOPED_TRACE(testing::Message() << "weights " << testing::PrintToString(c.weights)
                                      << " number " << number);
      TraceWriter trace = TraceWriter::discarding();
      // A number nobody takes is followed by 1, which the first nonzero range starts at.
      const std::size_t chosen =
          markov::choice(part, scripted({static_cast<std::size_t>(number), 1}), trace);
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
    chosen = markov::choice(part_with_weights({33, 33, 33}), scripted({100, 99, 65}), trace);
  }
  EXPECT_EQ(chosen, 2u);
  EXPECT_EQ(out, "[33, 33, 33]\n");
}

TEST(Choice, DeadEndsFailWithTheWordNamed) {
  const std::vector<std::vector<int>> dead_ends = {{}, {1}, {0, 1}, {0, 0, 0}};
  for (const auto& weights : dead_ends) {
    ChainPart part = part_with_weights(weights);
    part.word = "it's\n";
    TraceWriter trace = TraceWriter::discarding();
    try {
      (void)markov::choice(part, scripted({}), trace);
      ADD_FAILURE() << "no dead end for weights " << testing::PrintToString(weights);
    } catch (const markov::DeadEnd& dead_end) {
      EXPECT_NE(std::string(dead_end.what()).find("\"it's\\n\""), std::string::npos) << dead_end.what();
    }
  }
  TraceWriter trace = TraceWriter::discarding();
  EXPECT_EQ(markov::choice(part_with_weights({0, 2}), scripted({1}), trace), 2u);  // total 2 takes 1
}

TEST(Say, FixedWalks) {
  const struct {
    std::string_view text;
    std::size_t length;
    std::vector<std::size_t> draws;
    std::vector<std::string> words;
  } cases[] = {
      {"a a", 8, {0, 5, 5, 5, 5, 5, 5, 5, 5}, std::vector<std::string>(9, "a")},
      {"a b a", 0, {1}, {"b"}},  // no step, no draw beyond the start
      {"a b a", 4, {0, 1, 1, 99, 1}, {"a", "b", "a", "b", "a"}},
      {kSeedText, 3, {9, 60, 1, 1}, {"сво", "сво", "вы", "привет"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TraceWriter trace = TraceWriter::discarding();
    EXPECT_EQ(markov::say(build(c.text), c.length, scripted(c.draws), trace), c.words);
  }
}

TEST(Say, TraceOfAWalkOnABA) {
  const Chain chain = build("a b a");
  std::string out;
  {
    TraceWriter trace = TraceWriter::capturing(out);
    (void)markov::say(chain, 2, scripted({0, 1, 1}), trace);
  }
  EXPECT_EQ(out,
            "[{'_word': 'a', 'b': 100}, {'_word': 'b', 'a': 100}] input list 2 say\n"
            "{'_word': 'a', 'b': 100} wordn\n"
            "[100]\n1\na\na ybub\nb nextword\nb ybub\nb nextword\n1 b\n"
            "[100]\n1\nb\na ybub\na nextword\n0 b\n");
}

TEST(Say, DeadEndsFailTheWholeWalk) {
  const Chain chain = build("a b");
  // A copy on purpose: the walks must leave the chain as it was.
  const Chain before = chain;  // NOLINT(performance-unnecessary-copy-initialization)
  for (const std::vector<std::size_t>& draws : {std::vector<std::size_t>{0, 1}, {1}}) {
    std::string out;
    TraceWriter trace = TraceWriter::capturing(out);
    EXPECT_THROW((void)markov::say(chain, 8, scripted(draws), trace), markov::DeadEnd);
    trace.flush();
    EXPECT_TRUE(out.ends_with("[]\n")) << out;  // the lines up to the failed draw stay written
  }
  EXPECT_EQ(chain, before);
  TraceWriter trace = TraceWriter::discarding();
  EXPECT_THROW((void)markov::say(build(""), 8, scripted({0}), trace), markov::DeadEnd);
  EXPECT_THROW((void)markov::say(Chain{}, 8, scripted({}), trace), std::invalid_argument);
}

TEST(Say, SeedChainWalksStayInTheText) {
  const Chain chain = build(kSeedText);
  std::set<std::string> words;
  std::set<std::pair<std::string, std::string>> pairs;
  const std::vector<std::string_view> tokens = markov::split(kSeedText);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    words.emplace(tokens[i]);
    if (i + 1 < tokens.size()) pairs.emplace(tokens[i], tokens[i + 1]);
  }
  const markov::UniformDraw draw = markov::seeded_draw(7);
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
