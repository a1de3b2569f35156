// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The text form: the one rendering of words, integers and lists that the result
// label and every trace line share. Chains and chain parts are rendered from these
// pieces in markov/chain.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace textform {

// Appends `value` in decimal: a minus sign when negative, no padding.
void append_integer(std::string& out, std::int64_t value);

// Appends the quoted form of a word as it stands inside a list or a map: enclosed in
// apostrophes, or in quotation marks when it holds an apostrophe and no quotation
// mark; backslash, the enclosing apostrophe, tab, line feed, carriage return and
// every non-printable character are escaped. A byte that is not part of valid UTF-8
// is written as \xNN, so the result is always valid UTF-8. Never fails.
void append_quoted(std::string& out, std::string_view word);

[[nodiscard]] std::string quoted(std::string_view word);

// "1 символ", "3 символа", "60 символов": `count` with the noun in its Russian form,
// as messages give a cut text's length.
[[nodiscard]] std::string characters_phrase(std::size_t count);

// How much of a word's quoted form a message shows, opening mark included: at most
// this many characters (code points), and at most this many bytes, so that a word of
// four-byte characters cannot make a line twice as long as a Latin or Cyrillic one.
inline constexpr std::size_t max_message_word_chars = 60;
inline constexpr std::size_t max_message_word_bytes = 120;

// The quoted form of `word` as a one-line message shows it, so that a huge word
// cannot make a huge line. A word whose every character and escape falls within the
// first max_message_word_chars characters and max_message_word_bytes bytes of its
// quoted form, opening mark included, reads exactly as quoted() gives it: 59 Cyrillic
// letters still do. A longer one is cut after the last whole character or escape that
// fits (never inside \x0a or a UTF-8 sequence), and "…", the closing mark and its
// length follow: 'xxx…' (1000000 символов). The length counts the word's characters:
// each well-formed UTF-8 sequence is one, and so is each byte outside one (shown as
// one \xNN). Linear in the word. The result is at most 164 bytes: 120 of the quoted
// form and 44 for what follows it.
[[nodiscard]] std::string quoted_for_message(std::string_view word);

// Appends "[e0, e1, ...]", each element written by `append_element(out, element)`.
// An empty range gives "[]".
template <class Range, class AppendElement>
void append_list(std::string& out, const Range& elements, AppendElement append_element) {
  out += '[';
  bool first = true;
  for (const auto& element : elements) {
    if (!first) out += ", ";
    first = false;
    append_element(out, element);
  }
  out += ']';
}

// "['a', 'b']" for any range of words (std::string or std::string_view elements).
template <class Words>
void append_word_list(std::string& out, const Words& words) {
  append_list(out, words, [](std::string& o, std::string_view w) { append_quoted(o, w); });
}

template <class Words>
[[nodiscard]] std::string word_list(const Words& words) {
  std::string out;
  append_word_list(out, words);
  return out;
}

// "[50, 50]" for any range of integers.
template <class Integers>
void append_integer_list(std::string& out, const Integers& values) {
  append_list(out, values, [](std::string& o, auto v) { append_integer(o, v); });
}

}  // namespace textform
