// The chain: plain data that chain building produces and generation walks, and its
// text form.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace markov {

// A word that follows a part's own word in the text, named by the index of its own
// part in the same chain, with its weight in percent (0..100).
struct Follower {
  std::size_t part = 0;
  int weight = 0;
  friend bool operator==(const Follower&, const Follower&) = default;
};

// One word of the text and the words that follow it, in the order that the weighted
// draw and the text form use. The part's own word is kept apart from its followers,
// so a follower spelled like the reserved key "_word" cannot overwrite it.
struct ChainPart {
  std::string word;
  std::vector<Follower> followers;
  friend bool operator==(const ChainPart&, const ChainPart&) = default;
};

// One part per distinct word of the text, in order of first occurrence. Never empty
// when it comes from gen(). A follower's word is chain[follower.part].word, so every
// follower has a part of its own by construction.
using Chain = std::vector<ChainPart>;

// Appends the text form of chain[index], "{'_word': 'на', 'канале': 100}": the
// reserved key and the part's word, then each follower's word and its weight.
void append_part_text(std::string& out, const Chain& chain, std::size_t index);
[[nodiscard]] std::string part_text(const Chain& chain, std::size_t index);

// "[{...}, {...}]": the text form of the whole chain.
[[nodiscard]] std::string chain_text(const Chain& chain);

// Appends the text forms of all parts joined by ", ", which is the chain's text form
// without its brackets; `part_ends`, when given, receives where each part's text ends
// in `out`, so the text of the first k parts is a prefix. Each word is quoted once,
// however many parts it follows in.
void append_parts_text(std::string& out, const Chain& chain,
                       std::vector<std::size_t>* part_ends = nullptr);

}  // namespace markov
