#include "testing/literal_builder/literal_walker.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "textform/textform.h"

namespace literal {

namespace {

constexpr std::string_view word_key = "_word";

// One trace line: the items, already text, joined by one space and ended by a line feed.
void write_line(std::string& trace, std::initializer_list<std::string_view> items) {
  bool first = true;
  for (const std::string_view item : items) {
    if (!first) trace += ' ';
    first = false;
    trace += item;
  }
  trace += '\n';
}

void append_value(std::string& out, const Value& value) {
  if (const auto* word = std::get_if<std::string>(&value)) {
    textform::append_quoted(out, *word);
  } else {
    textform::append_integer(out, std::get<int>(value));
  }
}

// "{'_word': 'на', 'канале': 100}": each key quoted, a colon and a space, its value.
void append_map(std::string& out, const MapPart& part) {
  out += '{';
  bool first = true;
  for (const auto& [key, value] : part) {
    if (!first) out += ", ";
    first = false;
    textform::append_quoted(out, key);
    out += ": ";
    append_value(out, value);
  }
  out += '}';
}

std::string map_text(const MapPart& part) {
  std::string out;
  append_map(out, part);
  return out;
}

std::string maps_text(const MapChain& chain) {
  std::string out;
  textform::append_list(out, chain, append_map);
  return out;
}

// The value under the reserved key: the part's own word.
const std::string& word_of(const MapPart& part) {
  const auto entry =
      std::ranges::find_if(part, [](const auto& key_value) { return key_value.first == word_key; });
  if (entry == part.end()) throw std::invalid_argument("a chain part without \"_word\"");
  return std::get<std::string>(entry->second);
}

}  // namespace

MapChain as_maps(const markov::Chain& chain) {
  MapChain maps;
  for (const markov::ChainPart& part : chain) {
    MapPart map{{std::string(word_key), part.word}};
    for (const markov::Follower& follower : part.followers) {
      map.emplace_back(chain.at(follower.part).word, follower.weight);
    }
    maps.push_back(std::move(map));
  }
  return maps;
}

std::size_t choice(std::vector<Value> inputs, markov::UniformDraw& draw, std::string& trace) {
  // 1. The first element is the part's own word; the weights follow.
  const std::string word = std::get<std::string>(inputs.front());
  inputs.erase(inputs.begin());
  std::vector<int> w;
  w.reserve(inputs.size());
  for (const Value& weight : inputs) w.push_back(std::get<int>(weight));
  // 2. The weight list.
  std::string weights;
  textform::append_integer_list(weights, w);
  write_line(trace, {weights});
  while (true) {
    // 3. A number from 1 to 100.
    const auto choice_builder = static_cast<std::int64_t>(draw(1, 100));
    // 4. The first follower whose running total exceeds it.
    std::int64_t addit1 = 0;
    for (std::size_t d = 0; d < w.size(); ++d) {
      if (choice_builder < w[d] + addit1) return d + 1;
      addit1 += w[d];
    }
    // 5. and 6. Drawn again while some number can be taken.
    std::int64_t total = 0;
    for (const int weight : w) total += weight;
    if (total < 2) throw markov::DeadEnd(word, w.size(), total);
  }
}

std::vector<std::string> say(const MapChain& input_list, std::size_t length,
                             markov::UniformDraw& draw, std::string& trace) {
  if (input_list.empty()) throw std::invalid_argument("say: the chain has no parts");
  // 1. S1.
  write_line(trace, {maps_text(input_list), "input list 2 say"});
  // 2. and 3. The start, S2, and the answer so far.
  std::size_t wordn = draw(0, input_list.size() - 1);
  write_line(trace, {map_text(input_list[wordn]), "wordn"});
  std::vector<std::string> answer{word_of(input_list[wordn])};
  for (std::size_t step = 0; step < length; ++step) {
    // 4.1. The draw over a fresh copy of P's values.
    const MapPart& p = input_list[wordn];
    std::vector<Value> values;
    for (const auto& [key, value] : p) values.push_back(value);
    const std::size_t nextword = choice(values, draw, trace);
    // 4.2. S3 and S4.
    write_line(trace, {std::to_string(nextword)});
    write_line(trace, {word_of(p)});
    // 4.3. The chosen follower.
    const std::string& f = p.at(nextword).first;
    // 4.4. The scan from the first part, S5 and S6 for each, S7 where it stops.
    bool found = false;
    for (std::size_t b = 0; b < input_list.size() && !found; ++b) {
      write_line(trace, {word_of(input_list[b]), "ybub"});
      write_line(trace, {f, "nextword"});
      if (word_of(input_list[b]) == f) {
        wordn = b;
        write_line(trace, {std::to_string(b), "b"});
        found = true;
      }
    }
    if (!found) throw std::invalid_argument("say: a follower without a part of its own");
    // 4.5.
    answer.push_back(word_of(input_list[wordn]));
  }
  return answer;
}

}  // namespace literal
