#include "testing/literal_builder/literal_builder.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "markov/build.h"
#include "textform/textform.h"

namespace literal {

using textform::write_line;

namespace {

// A chain part as the ordered map it stands for: its word, then (follower, weight) keys.
using LiteralPart = std::pair<std::string, std::vector<std::pair<std::string, int>>>;

std::string parts_text(const std::vector<LiteralPart>& parts) {
  std::string out;
  textform::append_list(out, parts, [](std::string& o, const LiteralPart& part) {
    o += "{'_word': ";
    textform::append_quoted(o, part.first);
    for (const auto& [follower, weight] : part.second) {
      o += ", ";
      textform::append_quoted(o, follower);
      o += ": ";
      textform::append_integer(o, weight);
    }
    o += '}';
  });
  return out;
}

}  // namespace

markov::Chain gen(std::string_view text, textform::TraceWriter& trace) {
  const std::vector<std::string_view> tokens = markov::split(text);
  std::vector<std::string_view> wb;
  std::vector<LiteralPart> parts;
  for (const std::string_view t : tokens) {
    if (std::ranges::find(wb, t) != wb.end()) continue;
    write_line(trace, textform::word_list(tokens), "inp str split");
    write_line(trace, t, "inp str split symbol");
    write_line(trace, 1, "");
    const std::vector<std::string_view> followers = markov::waw(t, tokens, trace);
    write_line(trace, textform::word_list(followers), "слова после слова", t);

    const std::size_t entry_count = markov::calcprob(markov::waw(t, tokens, trace)).size();
    std::vector<std::size_t> entry_order;
    if (entry_count > 0) entry_order.push_back(entry_count - 1);
    for (std::size_t e = 0; e + 1 < entry_count; ++e) entry_order.push_back(e);

    // Merging one-key maps left to right: a new key goes to the end, a known key keeps
    // its place and takes the new value.
    std::vector<std::pair<std::string, int>> chainpart1;
    for (const std::size_t e : entry_order) {
      const markov::WeightEntry entry = markov::calcprob(markov::waw(t, tokens, trace))[e];
      const auto known = std::ranges::find_if(
          chainpart1, [&](const auto& key_value) { return key_value.first == entry.word; });
      if (known == chainpart1.end()) {
        chainpart1.emplace_back(entry.word, entry.weight);
      } else {
        known->second = entry.weight;
      }
    }
    parts.emplace_back(std::string(t), std::move(chainpart1));
    write_line(trace, parts_text(parts), "chain");
    wb.push_back(t);
  }

  std::vector<markov::ChainPart> chain;
  for (auto& [word, followers] : parts) {
    markov::ChainPart part{.word = word, .followers = {}};
    for (const std::pair<std::string, int>& entry : followers) {
      const auto own =
          std::ranges::find_if(parts, [&](const LiteralPart& p) { return p.first == entry.first; });
      part.followers.push_back({static_cast<std::size_t>(own - parts.begin()), entry.second});
    }
    chain.push_back(std::move(part));
  }
  trace.flush();
  return markov::Chain(std::move(chain));
}

TracedChain traced_fast_gen(std::string_view text) {
  TracedChain built;
  textform::TraceWriter trace = textform::TraceWriter::capturing(built.trace);
  built.chain = markov::gen(text, trace);
  return built;
}

TracedChain traced_literal_gen(std::string_view text) {
  TracedChain built;
  textform::TraceWriter trace = textform::TraceWriter::capturing(built.trace);
  built.chain = literal::gen(text, trace);
  return built;
}

}  // namespace literal
