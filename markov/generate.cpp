#include "markov/generate.h"

#include <array>
#include <random>

#include "textform/textform.h"

namespace markov {

using textform::TraceWriter;
using textform::write_line;

namespace {

UniformDraw draw_from(std::mt19937_64 engine) {
  return [engine](std::size_t low, std::size_t high) mutable {
    return std::uniform_int_distribution<std::size_t>(low, high)(engine);
  };
}

}  // namespace

UniformDraw seeded_draw(std::uint64_t seed) {
  return draw_from(std::mt19937_64(seed));
}

UniformDraw unpredictable_draw() {
  std::random_device device;
  std::array<std::uint32_t, 8> words{};
  for (std::uint32_t& word : words) word = device();
  std::seed_seq seeds(words.begin(), words.end());
  return draw_from(std::mt19937_64(seeds));
}

namespace {

std::string dead_end_reason(std::string_view word, std::size_t followers, std::int64_t weight_sum) {
  const std::string named =
      word.empty() ? std::string("пустого слова") : "слова " + textform::quoted_for_message(word);
  std::string reason = "тупик: ";
  if (followers == 0) {
    reason += "у " + named + " нет продолжения";
  } else {
    reason += "веса продолжений " + named + " в сумме дают ";
    textform::append_integer(reason, weight_sum);
    reason += ", а нужно не меньше 2";
  }
  if (word.empty()) {
    reason +=
        " (пустое слово дают два пробела подряд, пробел в начале или в конце текста и "
        "пустой текст)";
  }
  return reason;
}

}  // namespace

DeadEnd::DeadEnd(std::string_view word, std::size_t followers, std::int64_t weight_sum)
    : std::runtime_error(dead_end_reason(word, followers, weight_sum)) {}

std::size_t choice(const ChainPart& part, UniformDraw& draw, TraceWriter& trace) {
  if (trace.active()) {
    std::string weights;
    textform::append_list(weights, part.followers, [](std::string& out, const Follower& f) {
      textform::append_integer(out, f.weight);
    });
    write_line(trace, weights);
  }
  // The strict comparison below means a number n is taken only when n < total, and
  // the smallest number is 1: below a total of 2 nothing is ever taken.
  std::int64_t total = 0;
  for (const Follower& follower : part.followers) total += follower.weight;
  if (total < 2) throw DeadEnd(part.word, part.followers.size(), total);

  while (true) {
    const auto choice_builder = static_cast<std::int64_t>(draw(1, 100));
    std::int64_t addit1 = 0;
    for (std::size_t d = 0; d < part.followers.size(); ++d) {
      if (choice_builder < part.followers[d].weight + addit1) return d + 1;
      addit1 += part.followers[d].weight;
    }
  }
}

std::vector<std::string> say(const Chain& chain, std::size_t length, UniformDraw& draw,
                             TraceWriter& trace) {
  std::vector<std::string> answer;
  walk(chain, length, draw, trace, [&](std::size_t part) {
    answer.push_back(chain[part].word);
    return true;
  });
  return answer;
}

void walk(const Chain& chain, std::size_t length, UniformDraw& draw, TraceWriter& trace,
          const VisitPart& visit) {
  // Declared before the flush guard, so it outlives the flush that writes it.
  std::string formed_text;
  const textform::FlushOnExit flush_when_done(trace);
  if (chain.empty()) throw std::invalid_argument("say: the chain has no parts");
  if (trace.active()) {
    // A chain that keeps its text form has it written straight from its memory; any
    // other has it formed for this walk.
    std::string_view text = chain.kept_text_form();
    if (text.empty()) text = formed_text = chain_text(chain);
    trace.put_ref(text);
    trace.put(" input list 2 say\n");
  }

  std::size_t wordn = draw(0, chain.size() - 1);
  if (trace.active()) write_line(trace, part_text(chain, wordn), "wordn");
  if (!visit(wordn)) return;

  for (std::size_t step = 0; step < length; ++step) {
    const ChainPart& current = chain[wordn];
    const std::size_t nextword = choice(current, draw, trace);
    write_line(trace, nextword);
    write_line(trace, current.word);
    const Follower& follower = current.followers[nextword - 1];
    // Each word has exactly one part, so the scan for the follower's part ends at
    // the part the follower names; the trace shows every part it passes.
    const std::size_t found = follower.part;
    if (trace.active()) {
      const std::string nextword_line = chain[found].word + " nextword\n";
      for (std::size_t b = 0; b <= found; ++b) {
        trace.put(chain[b].word);
        trace.put(" ybub\n");
        trace.put(nextword_line);
      }
      write_line(trace, found, "b");
    }
    wordn = found;
    if (!visit(wordn)) return;
  }
}

}  // namespace markov
