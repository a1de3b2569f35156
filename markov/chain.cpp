#include "chain.h"

#include "textform/textform.h"

namespace markov {

void append_part_text(std::string& out, const Chain& chain, std::size_t index) {
  const ChainPart& part = chain[index];
  out += "{'_word': ";
  textform::append_quoted(out, part.word);
  for (const Follower& follower : part.followers) {
    out += ", ";
    textform::append_quoted(out, chain[follower.part].word);
    out += ": ";
    textform::append_integer(out, follower.weight);
  }
  out += '}';
}

std::string part_text(const Chain& chain, std::size_t index) {
  std::string out;
  append_part_text(out, chain, index);
  return out;
}

std::string chain_text(const Chain& chain) {
  std::string out;
  out += '[';
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (i > 0) out += ", ";
    append_part_text(out, chain, i);
  }
  out += ']';
  return out;
}

}  // namespace markov
