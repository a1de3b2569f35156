#include "chain.h"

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

void append_parts_text(std::string& out, const Chain& chain, std::vector<std::size_t>* part_ends) {
  // A word is quoted once here and copied wherever it appears as a follower: a chain
  // has several times more followers than words, and this runs on every generation.
  std::string quoted_words;
  std::vector<std::size_t> quoted_end;
  quoted_end.reserve(chain.size());
  for (const ChainPart& part : chain) {
    textform::append_quoted(quoted_words, part.word);
    quoted_end.push_back(quoted_words.size());
  }
  const auto append_word = [&](std::string& o, std::size_t i) {
    const std::size_t begin = i == 0 ? 0 : quoted_end[i - 1];
    o.append(quoted_words, begin, quoted_end[i] - begin);
  };

  if (part_ends != nullptr) part_ends->reserve(part_ends->size() + chain.size());
  for (std::size_t index = 0; index < chain.size(); ++index) {
    if (index > 0) out += ", ";
    append_part(out, chain, index, append_word);
    if (part_ends != nullptr) part_ends->push_back(out.size());
  }
}

std::string chain_text(const Chain& chain) {
  std::string out = "[";
  append_parts_text(out, chain);
  out += ']';
  return out;
}

}  // namespace markov
