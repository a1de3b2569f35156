// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The text form of arbitrary bytes: always valid UTF-8, never a raw control or other
// non-printable character between the marks, and reversible.
//
// Reversing it: unquote() below reads every escape by its plain meaning, \xNN being
// the code point U+00NN. A byte that is not part of valid UTF-8 is also written as
// \xNN, so the word "\xc2\x85" (U+0085, a control) and the lone byte "\x85" both come
// out as '\x85': the text form cannot tell them apart, and need not, since it is only
// ever read by people. So the round trip is exact for valid UTF-8, and for any other
// bytes it gives back the word with each stray byte NN read as U+00NN, which is what
// latin1_repaired() computes, by its own reading of UTF-8.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "markov/build.h"
#include "textform/printable.h"
#include "textform/textform.h"

namespace {

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

std::optional<char32_t> hex_value(std::string_view digits) {
  char32_t value = 0;
  for (const char c : digits) {
    value <<= 4;
    if (c >= '0' && c <= '9') {
      value |= static_cast<char32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value |= static_cast<char32_t>(c - 'a' + 10);
    } else {
      return std::nullopt;  // the text form writes lowercase digits only
    }
  }
  return value;
}

struct Unquoted {
  std::string word;
  std::size_t length;  // bytes of the quoted form, both marks included
};

// Reads the quoted word at the start of `text`: a mark, escaped or plain characters,
// and the same mark again. Nothing when it is not well formed.
std::optional<Unquoted> unquote(std::string_view text) {
  if (text.empty() || (text[0] != '\'' && text[0] != '"')) return std::nullopt;
  const char mark = text[0];
  std::string word;
  std::size_t i = 1;
  while (i < text.size()) {
    const char c = text[i];
    if (c == mark) return Unquoted{.word = std::move(word), .length = i + 1};
    if (c != '\\') {
      word += c;
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) return std::nullopt;
    const char kind = text[i + 1];
    std::size_t digits = 0;
    switch (kind) {
      case '\\':
        word += '\\';
        break;
      case '\'':
        word += '\'';
        break;
      case 't':
        word += '\t';
        break;
      case 'n':
        word += '\n';
        break;
      case 'r':
        word += '\r';
        break;
      case 'x':
        digits = 2;
        break;
      case 'u':
        digits = 4;
        break;
      case 'U':
        digits = 8;
        break;
      default:
        return std::nullopt;
    }
    i += 2;
    if (digits == 0) continue;
    if (i + digits > text.size()) return std::nullopt;
    const std::optional<char32_t> value = hex_value(text.substr(i, digits));
    if (!value || *value > 0x10FFFF) return std::nullopt;
    append_utf8(word, *value);
    i += digits;
  }
  return std::nullopt;
}

// `bytes` with each byte that does not belong to a well-formed UTF-8 sequence
// replaced by the UTF-8 form of U+00NN.
std::string latin1_repaired(std::string_view bytes) {
  std::string out;
  while (!bytes.empty()) {
    const std::optional<std::size_t> length = fuzz::utf8_sequence_length(bytes);
    if (length) {
      out.append(bytes.substr(0, *length));
      bytes.remove_prefix(*length);
    } else {
      append_utf8(out, static_cast<unsigned char>(bytes[0]));
      bytes.remove_prefix(1);
    }
  }
  return out;
}

void check_quoted(std::string_view word, std::string_view quoted) {
  fuzz::check(fuzz::is_valid_utf8(quoted), "the text form is valid UTF-8");
  fuzz::check(quoted.size() >= 2, "a quoted word has two marks");

  const bool has_apostrophe = word.find('\'') != std::string_view::npos;
  const bool has_quotation_mark = word.find('"') != std::string_view::npos;
  const char mark = has_apostrophe && !has_quotation_mark ? '"' : '\'';
  fuzz::check(quoted.front() == mark && quoted.back() == mark, "the chosen enclosing mark");

  // Between the marks: printable characters only. An escape is plain ASCII.
  std::string_view inside = quoted.substr(1, quoted.size() - 2);
  while (!inside.empty()) {
    const std::size_t length = fuzz::valid_sequence_length(inside);
    const char32_t code_point = fuzz::utf8_code_point(inside, length);
    fuzz::check(
        code_point >= 0x20 && code_point != 0x7F && (code_point < 0x80 || code_point > 0x9F),
        "no raw control character inside a quoted word");
    fuzz::check(textform::is_printable(code_point),
                "no raw non-printable character inside a quoted word");
    inside.remove_prefix(length);
  }

  const std::optional<Unquoted> back = unquote(quoted);
  if (!back || back->length != quoted.size()) fuzz::fail("the quoted form reads back whole");
  if (fuzz::is_valid_utf8(word)) {
    fuzz::check(back->word == word, "quoting then unquoting gives the word back");
  } else {
    fuzz::check(back->word == latin1_repaired(word),
                "unquoting gives the word back with each stray byte read as U+00NN");
  }
}

std::size_t code_points(std::string_view utf8) {
  std::size_t count = 0;
  while (!utf8.empty()) {
    utf8.remove_prefix(fuzz::valid_sequence_length(utf8));
    ++count;
  }
  return count;
}

// Characters as a message counts them: a well-formed UTF-8 sequence or a stray byte.
std::size_t characters(std::string_view bytes) {
  std::size_t count = 0;
  while (!bytes.empty()) {
    bytes.remove_prefix(fuzz::utf8_sequence_length(bytes).value_or(1));
    ++count;
  }
  return count;
}

// A word as a message shows it: whole when its quoted form fits in 60 characters and
// 120 bytes with the opening mark, else a prefix of that form cut between escapes, "…", the
// closing mark and the word's length in characters.
void check_message_form(std::string_view word, std::string_view quoted) {
  const std::string shown = textform::quoted_for_message(word);
  fuzz::check(fuzz::is_valid_utf8(shown), "a message's word is valid UTF-8");
  fuzz::check(shown.size() <= 164, "a message's word takes at most 164 bytes");
  if (code_points(quoted) <= textform::max_message_word_chars + 1 &&
      quoted.size() <= textform::max_message_word_bytes + 1) {
    fuzz::check(shown == quoted, "a short word reads as its quoted form");
    return;
  }
  const char mark = quoted.front();
  const std::string tail =
      std::string("…") + mark + " (" + std::to_string(characters(word)) + " символ";
  const std::size_t tail_at = shown.rfind(tail);
  fuzz::check(tail_at != std::string::npos && shown.ends_with(")"),
              "a cut word ends with \"…\", its mark and its length in characters");
  const std::string_view kept = std::string_view(shown).substr(0, tail_at);
  fuzz::check(quoted.starts_with(kept), "a cut word shows the start of its quoted form");
  const std::size_t kept_chars = code_points(kept);
  // Whichever limit cut the word, what was left out of it is less than one escape.
  fuzz::check(kept_chars <= textform::max_message_word_chars &&
                  kept.size() <= textform::max_message_word_bytes &&
                  (kept_chars > textform::max_message_word_chars - 10 ||
                   kept.size() > textform::max_message_word_bytes - 10),
              "a cut word shows up to 60 characters and 120 bytes, less at most one escape");
  const std::optional<Unquoted> back = unquote(std::string(kept) + mark);
  fuzz::check(back.has_value() && back->length == kept.size() + 1,
              "a word is never cut inside an escape");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string quoted = textform::quoted(text);
  check_quoted(text, quoted);
  check_message_form(text, quoted);

  // The tokens as a list, "['a', 'b']": read back one quoted word after another.
  const std::vector<std::string_view> tokens = markov::split(text);
  const std::string list = textform::word_list(tokens);
  fuzz::check(fuzz::is_valid_utf8(list), "a word list is valid UTF-8");
  fuzz::check(list.size() >= 2 && list.front() == '[' && list.back() == ']', "a list is bracketed");
  std::string_view rest = std::string_view(list).substr(1, list.size() - 2);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0) {
      fuzz::check(rest.substr(0, 2) == ", ", "list items are separated by a comma and a space");
      rest.remove_prefix(2);
    }
    const std::optional<Unquoted> item = unquote(rest);
    if (!item) fuzz::fail("every list item is a quoted word");
    check_quoted(tokens[i], rest.substr(0, item->length));
    rest.remove_prefix(item->length);
  }
  fuzz::check(rest.empty(), "nothing follows the last item");
  return 0;
}
