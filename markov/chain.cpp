#include "chain.h"

#include "textform/textform.h"

namespace markov {

void append_part_text(std::string& out, const ChainPart& part) {
  out += "{'_word': ";
  textform::append_quoted(out, part.word);
  for (const Follower& follower : part.followers) {
    out += ", ";
    textform::append_quoted(out, follower.word);
    out += ": ";
    textform::append_integer(out, follower.weight);
  }
  out += '}';
}

std::string part_text(const ChainPart& part) {
  std::string out;
  append_part_text(out, part);
  return out;
}

std::string chain_text(const Chain& chain) {
  std::string out;
  textform::append_list(out, chain, append_part_text);
  return out;
}

}  // namespace markov
