// The chain: plain data that chain building produces and generation walks, and its
// text form.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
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
// follower has a part of its own by construction. Read-only once made, so that the
// text form it may keep always matches its parts.
class Chain {
 public:
  using const_iterator = std::vector<ChainPart>::const_iterator;

  Chain() = default;
  Chain(std::initializer_list<ChainPart> parts) : parts_(parts) {}
  explicit Chain(std::vector<ChainPart> parts) : parts_(std::move(parts)) {}

  [[nodiscard]] std::size_t size() const noexcept { return parts_.size(); }
  [[nodiscard]] bool empty() const noexcept { return parts_.empty(); }
  [[nodiscard]] const ChainPart& operator[](std::size_t index) const { return parts_[index]; }
  [[nodiscard]] const ChainPart& at(std::size_t index) const { return parts_.at(index); }
  [[nodiscard]] const_iterator begin() const noexcept { return parts_.begin(); }
  [[nodiscard]] const_iterator end() const noexcept { return parts_.end(); }
  [[nodiscard]] const std::vector<ChainPart>& parts() const noexcept { return parts_; }

  // Leaves no parts and no text form.
  void clear() noexcept {
    parts_.clear();
    text_form_.clear();
  }

  // Makes the text form "[{...}, {...}]" and keeps it, so that every walk whose trace
  // is read writes it from here instead of forming it again: it costs its size in
  // memory, and is worth it only for a chain walked with a read trace. `part_ends`,
  // when given, receives where each part's text ends in it, so the kept text up to
  // part k's end, less its "[", is the text form of the first k + 1 parts.
  void keep_text_form(std::vector<std::size_t>* part_ends = nullptr);
  // The kept text form, or an empty view when none is kept.
  [[nodiscard]] std::string_view kept_text_form() const noexcept { return text_form_; }

  // Equal parts make equal chains, whether or not either keeps its text form.
  friend bool operator==(const Chain& a, const Chain& b) { return a.parts_ == b.parts_; }

 private:
  std::vector<ChainPart> parts_;
  std::string text_form_;  // empty, or the whole text form: never empty once kept
};

// Appends the text form of chain[index], "{'_word': 'на', 'канале': 100}": the
// reserved key and the part's word, then each follower's word and its weight.
void append_part_text(std::string& out, const Chain& chain, std::size_t index);
[[nodiscard]] std::string part_text(const Chain& chain, std::size_t index);

// "[{...}, {...}]": the text form of the whole chain, the kept one when there is one.
[[nodiscard]] std::string chain_text(const Chain& chain);

// Appends the text forms of all parts joined by ", ", which is the chain's text form
// without its brackets; `part_ends`, when given, receives where each part's text ends
// in `out`, so the text of the first k parts is a prefix. Each word is quoted once,
// however many parts it follows in. `extra` more bytes are reserved at the end.
void append_parts_text(std::string& out, const Chain& chain,
                       std::vector<std::size_t>* part_ends = nullptr, std::size_t extra = 0);

}  // namespace markov
