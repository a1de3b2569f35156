#include "markov/chain.h"

#include <array>
#include <charconv>
#include <string_view>

#include "textform/textform.h"

namespace markov {

namespace {

// Appends the text form of chain[index]; `append_word(out, i)` appends the quoted
// word of part i, so callers choose whether words are quoted afresh or looked up.
template <class AppendWord>
void append_part(std::string& out, const Chain& chain, std::size_t index,
                 const AppendWord& append_word) {
  out += "{'_word': ";
  append_word(out, index);
  for (const Follower& follower : chain[index].followers) {
    out += ", ";
    append_word(out, follower.part);
    out += ": ";
    textform::append_integer(out, follower.weight);
  }
  out += '}';
}

std::size_t decimal_length(int value) {
  std::array<char, 12> digits{};
  return static_cast<std::size_t>(
      std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr - digits.data());
}

}  // namespace

void append_part_text(std::string& out, const Chain& chain, std::size_t index) {
  append_part(out, chain, index,
              [&](std::string& o, std::size_t i) { textform::append_quoted(o, chain[i].word); });
}

std::string part_text(const Chain& chain, std::size_t index) {
  std::string out;
  append_part_text(out, chain, index);
  return out;
}

void append_parts_text(std::string& out, const Chain& chain, std::vector<std::size_t>* part_ends,
                       std::size_t extra) {
  // A word is quoted once here and copied wherever it appears as a follower: a chain
  // has several times more followers than words, and this runs on every generation.
  std::string quoted_words;
  std::vector<std::size_t> quoted_end;
  quoted_end.reserve(chain.size());
  for (const ChainPart& part : chain) {
    textform::append_quoted(quoted_words, part.word);
    quoted_end.push_back(quoted_words.size());
  }
  const auto quoted = [&](std::size_t i) {
    const std::size_t begin = i == 0 ? 0 : quoted_end[i - 1];
    return std::string_view(quoted_words).substr(begin, quoted_end[i] - begin);
  };
  const auto append_word = [&](std::string& o, std::size_t i) { o += quoted(i); };

  // Sized once up front: the text is often hundreds of kilobytes, and growing it step
  // by step would copy it over and over and fault in fresh pages each time.
  std::size_t size = 0;
  for (std::size_t index = 0; index < chain.size(); ++index) {
    size += (index > 0 ? 2 : 0) + std::string_view("{'_word': }").size() + quoted(index).size();
    for (const Follower& follower : chain[index].followers) {
      size += std::string_view(", : ").size() + quoted(follower.part).size() +
              decimal_length(follower.weight);
    }
  }
  out.reserve(out.size() + size + extra);

  if (part_ends != nullptr) part_ends->reserve(part_ends->size() + chain.size());
  for (std::size_t index = 0; index < chain.size(); ++index) {
    if (index > 0) out += ", ";
    append_part(out, chain, index, append_word);
    if (part_ends != nullptr) part_ends->push_back(out.size());
  }
}

void Chain::keep_text_form(std::vector<std::size_t>* part_ends) {
  std::string text = "[";
  append_parts_text(text, *this, part_ends, 1);
  text += ']';
  text_form_ = std::move(text);
}

std::string chain_text(const Chain& chain) {
  if (!chain.kept_text_form().empty()) return std::string(chain.kept_text_form());
  std::string out = "[";
  append_parts_text(out, chain, nullptr, 1);
  out += ']';
  return out;
}

}  // namespace markov
