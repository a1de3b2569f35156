#include "chain.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "textform/textform.h"

namespace markov {

namespace {

constexpr std::string_view kWordKey = "{'_word': ";

// A weight's decimal digits, held by value. Weights are nearly always 0..100, which
// come from a table.
class Digits {
 public:
  explicit Digits(int value) {
    if (value >= 0 && value <= 100) {
      size_ = value < 10 ? 1 : value < 100 ? 2 : 3;
      for (std::size_t i = size_; i-- > 0; value /= 10) text_[i] = static_cast<char>('0' + value % 10);
    } else {
      size_ = static_cast<std::size_t>(
          std::to_chars(text_.data(), text_.data() + text_.size(), value).ptr - text_.data());
    }
  }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] std::string_view view() const { return {text_.data(), size_}; }

 private:
  std::array<char, 12> text_{};
  std::size_t size_ = 0;
};

}  // namespace

void append_part_text(std::string& out, const Chain& chain, std::size_t index) {
  const ChainPart& part = chain[index];
  out += kWordKey;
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

void append_parts_text(std::string& out, const Chain& chain, std::vector<std::size_t>* part_ends) {
  // A word is quoted once here and copied wherever it appears as a follower.
  std::string quoted_words;
  std::vector<std::size_t> quoted_end;
  quoted_end.reserve(chain.size());
  for (const ChainPart& part : chain) {
    textform::append_quoted(quoted_words, part.word);
    quoted_end.push_back(quoted_words.size());
  }
  const auto quoted = [&](std::size_t index) {
    const std::size_t begin = index == 0 ? 0 : quoted_end[index - 1];
    return std::string_view(quoted_words).substr(begin, quoted_end[index] - begin);
  };

  // Every length is known up front, so the text is sized once and written straight
  // into place: this runs for every generation over a chain of any size.
  std::size_t size = 0;
  for (std::size_t index = 0; index < chain.size(); ++index) {
    size += (index > 0 ? 2 : 0) + kWordKey.size() + quoted(index).size() + 1;
    for (const Follower& follower : chain[index].followers) {
      size += 4 + quoted(follower.part).size() + Digits(follower.weight).size();
    }
  }
  std::size_t at = out.size();
  out.resize(at + size);
  char* const text = out.data();
  const auto put = [&](std::string_view piece) {
    std::memcpy(text + at, piece.data(), piece.size());
    at += piece.size();
  };

  if (part_ends != nullptr) part_ends->reserve(part_ends->size() + chain.size());
  for (std::size_t index = 0; index < chain.size(); ++index) {
    if (index > 0) put(", ");
    put(kWordKey);
    put(quoted(index));
    for (const Follower& follower : chain[index].followers) {
      put(", ");
      put(quoted(follower.part));
      put(": ");
      put(Digits(follower.weight).view());
    }
    put("}");
    if (part_ends != nullptr) part_ends->push_back(at);
  }
}

std::string chain_text(const Chain& chain) {
  std::string out = "[";
  append_parts_text(out, chain);
  out += ']';
  return out;
}

}  // namespace markov
