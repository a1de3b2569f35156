// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textform/textform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "markov/chain.h"
#include "textform/printable.h"
#include "tools/ucd.h"

namespace {

using namespace std::string_literals;

TEST(TextForm, QuotedWords) {
  const struct {
    std::string word;
    std::string expected;
  } cases[] = {
      {.word = "привет", .expected = "'привет'"},
      {.word = "", .expected = "''"},
      {.word = "a b", .expected = "'a b'"},        // the plain space is printable
      {.word = "don't", .expected = "\"don't\""},  // apostrophe only: quotation marks, no escape
      // Both marks: apostrophes, the apostrophe escaped.
      {.word = "a'b\"c", .expected = "'a\\'b\"c'"},
      {.word = "say \"hi\"", .expected = "'say \"hi\"'"},  // a quotation mark alone needs no escape
      {.word = "back\\slash", .expected = "'back\\\\slash'"},
      // Backslashes are escaped inside quotation marks too.
      {.word = "it's a\\b", .expected = "\"it's a\\\\b\""},
      {.word = "a\tb", .expected = "'a\\tb'"},
      {.word = "line\nfeed\rreturn", .expected = "'line\\nfeed\\rreturn'"},
      {.word = "\0"s, .expected = "'\\x00'"},
      {.word = "\x7f", .expected = "'\\x7f'"},
      {.word = "\u0085", .expected = "'\\x85'"},                // a C1 control: Cc below U+0100
      {.word = "no\u00a0break", .expected = "'no\\xa0break'"},  // Zs below U+0100
      {.word = "\u00ad", .expected = "'\\xad'"},                // soft hyphen: Cf
      // Cf, Zl, Zp, Zs.
      {.word = "\u200b\u2028\u2029\u3000", .expected = "'\\u200b\\u2028\\u2029\\u3000'"},
      {.word = "\ue000", .expected = "'\\ue000'"},          // private use: Co
      {.word = "\u0378", .expected = "'\\u0378'"},          // unassigned: Cn
      {.word = "\U000e0001", .expected = "'\\U000e0001'"},  // Cf beyond the BMP
      {.word = "\U0010ffff", .expected = "'\\U0010ffff'"},  // noncharacter, unassigned
      // Printable beyond ASCII stays as it is.
      {.word = "\U0001f600 ё € 中", .expected = "'\U0001f600 ё € 中'"},
      {.word = "\U0001fae8", .expected = "'\U0001fae8'"},  // new in Unicode 15.0: printable
      {.word = "\xff", .expected = "'\\xff'"},             // bytes that are not UTF-8
      {.word = "\xd0", .expected = "'\\xd0'"},             // a sequence cut short
      {.word = "\xd0"
               "a",
       .expected = "'\\xd0a'"},
      {.word = "\xc0\xaf", .expected = "'\\xc0\\xaf'"},                    // overlong
      {.word = "\xed\xa0\x80", .expected = "'\\xed\\xa0\\x80'"},           // an encoded surrogate
      {.word = "\xf4\x90\x80\x80", .expected = "'\\xf4\\x90\\x80\\x80'"},  // past U+10FFFF
      {.word = "\x80я", .expected = "'\\x80я'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(textform::quoted(c.word), c.expected);
  }
}

// n copies of `piece`.
std::string times(std::size_t n, std::string_view piece) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

TEST(TextForm, WordsInMessagesAreCutAfterSixtyCharacters) {
  const std::string tag = "\U000e0001";  // written as a 10-character escape
  const struct {
    std::string word;
    std::string expected;
  } cases[] = {
      {.word = "привет", .expected = "'привет'"},
      {.word = "", .expected = "''"},
      {.word = "it's\n", .expected = "\"it's\\n\""},
      // The opening mark and 59 characters make 60: nothing of the word is lost.
      {.word = std::string(59, 'x'), .expected = "'" + std::string(59, 'x') + "'"},
      {.word = std::string(60, 'x'), .expected = "'" + std::string(59, 'x') + "…' (60 символов)"},
      {.word = std::string(1000000, 'x'),
       .expected = "'" + std::string(59, 'x') + "…' (1000000 символов)"},
      // Code points, not bytes, both in what is shown and in the length; but no more
      // than 120 bytes are shown, which 59 Cyrillic letters and the mark fit in.
      {.word = times(100, "я"), .expected = "'" + times(59, "я") + "…' (100 символов)"},
      {.word = times(100, "中"), .expected = "'" + times(39, "中") + "…' (100 символов)"},
      {.word = times(70, "\U0001f600"),
       .expected = "'" + times(29, "\U0001f600") + "…' (70 символов)"},
      {.word = times(40, "\U0001f600"),
       .expected = "'" + times(29, "\U0001f600") + "…' (40 символов)"},
      {.word = times(29, "\U0001f600"), .expected = "'" + times(29, "\U0001f600") + "'"},
      // An escape is shown whole or not at all.
      {.word = std::string(58, 'x') + "\tyyy",
       .expected = "'" + std::string(58, 'x') + "…' (62 символа)"},
      {.word = std::string(57, 'x') + "\tyyy",
       .expected = "'" + std::string(57, 'x') + "\\t…' (61 символ)"},
      {.word = std::string(58, 'x') + "\\yy",
       .expected = "'" + std::string(58, 'x') + "…' (61 символ)"},
      // A byte outside UTF-8 is one character, written \xNN.
      {.word = std::string(57, 'x') + "\xffz",
       .expected = "'" + std::string(57, 'x') + "…' (59 символов)"},
      {.word = std::string(55, 'x') + "\xffz\xd0",
       .expected = "'" + std::string(55, 'x') + "\\xff…' (58 символов)"},
      // The enclosing mark is chosen by the whole word, as quoted() does.
      {.word = std::string(70, 'x') + "'",
       .expected = "\"" + std::string(59, 'x') + "…\" (71 символ)"},
      {.word = "'" + std::string(70, 'x') + "\"",
       .expected = "'\\'" + std::string(57, 'x') + "…' (72 символа)"},
      // Five escapes of 10 fit after the opening mark; the noun agrees with the count.
      {.word = times(11, tag), .expected = "'" + times(5, "\\U000e0001") + "…' (11 символов)"},
      {.word = times(21, tag), .expected = "'" + times(5, "\\U000e0001") + "…' (21 символ)"},
      {.word = times(22, tag), .expected = "'" + times(5, "\\U000e0001") + "…' (22 символа)"},
      {.word = times(25, tag), .expected = "'" + times(5, "\\U000e0001") + "…' (25 символов)"},
      {.word = times(112, tag), .expected = "'" + times(5, "\\U000e0001") + "…' (112 символов)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(textform::quoted_for_message(c.word), c.expected);
  }
}

// The noun after a count agrees with it as Russian has it: by the last digit, except
// for the teens, at every hundred.
TEST(TextForm, CharactersPhraseAgreesWithItsCount) {
  const struct {
    std::size_t count;
    const char* noun;
  } cases[] = {
      {.count = 0, .noun = "символов"},       {.count = 1, .noun = "символ"},
      {.count = 2, .noun = "символа"},        {.count = 4, .noun = "символа"},
      {.count = 5, .noun = "символов"},       {.count = 11, .noun = "символов"},
      {.count = 12, .noun = "символов"},      {.count = 13, .noun = "символов"},
      {.count = 14, .noun = "символов"},      {.count = 15, .noun = "символов"},
      {.count = 21, .noun = "символ"},        {.count = 22, .noun = "символа"},
      {.count = 23, .noun = "символа"},       {.count = 24, .noun = "символа"},
      {.count = 25, .noun = "символов"},      {.count = 101, .noun = "символ"},
      {.count = 102, .noun = "символа"},      {.count = 103, .noun = "символа"},
      {.count = 104, .noun = "символа"},      {.count = 105, .noun = "символов"},
      {.count = 111, .noun = "символов"},     {.count = 112, .noun = "символов"},
      {.count = 114, .noun = "символов"},     {.count = 121, .noun = "символ"},
      {.count = 1'012, .noun = "символов"},   {.count = 1'022, .noun = "символа"},
      {.count = 1'000'001, .noun = "символ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(textform::characters_phrase(c.count), std::to_string(c.count) + ' ' + c.noun);
  }
}

TEST(TextForm, IntegersAndLists) {
  std::string out;
  textform::append_integer(out, 0);
  out += ' ';
  textform::append_integer(out, -51);
  out += ' ';
  textform::append_integer(out, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(out, "0 -51 -9223372036854775808");

  EXPECT_EQ(textform::word_list(std::vector<std::string>{}), "[]");
  EXPECT_EQ(textform::word_list(std::vector<std::string>{""}), "['']");
  EXPECT_EQ(textform::word_list(std::vector<std::string>{"привет", "вы", "на"}),
            "['привет', 'вы', 'на']");
  std::string weights;
  textform::append_integer_list(weights, std::vector<int>{50, 50});
  EXPECT_EQ(weights, "[50, 50]");
  weights.clear();
  textform::append_integer_list(weights, std::vector<int>{100});
  EXPECT_EQ(weights, "[100]");
}

TEST(TextForm, ChainsAndParts) {
  const markov::Chain chain = {{.word = "a", .followers = {{.part = 1, .weight = 100}}},
                               {.word = "b", .followers = {{.part = 0, .weight = 100}}}};
  EXPECT_EQ(markov::chain_text(chain), "[{'_word': 'a', 'b': 100}, {'_word': 'b', 'a': 100}]");
  EXPECT_EQ(markov::part_text(chain, 1), "{'_word': 'b', 'a': 100}");
  EXPECT_EQ(markov::chain_text({}), "[]");
  const markov::Chain odd = {
      {.word = "_word", .followers = {{.part = 0, .weight = 50}, {.part = 1, .weight = 50}}},
      {.word = "it's", .followers = {}}};
  EXPECT_EQ(markov::part_text(odd, 0), "{'_word': '_word', '_word': 50, \"it's\": 50}");
  EXPECT_EQ(markov::part_text(odd, 1), "{'_word': \"it's\"}");
}

// The compiled-in table must agree, for every code point, with the Unicode 15.0 database
// that the project carries (textform/unicode-15.0), whatever the machine has installed.
TEST(TextForm, PrintableTableMatchesUnicodeData) {
  std::ifstream unicode_data(UNICODE_DATA_FILE);
  ASSERT_TRUE(unicode_data) << UNICODE_DATA_FILE << " cannot be read";
  const std::vector<bool> expected = ucd::printable_code_points(unicode_data);
  std::size_t mismatches = 0;
  for (char32_t c = 0; c < ucd::code_point_count; ++c) {
    if (textform::is_printable(c) != expected[c] && ++mismatches <= 10) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(c);
    }
  }
  EXPECT_EQ(mismatches, 0u);
  EXPECT_FALSE(textform::is_printable(0x110000));
  EXPECT_FALSE(textform::is_printable(0xFFFFFFFF));
}

}  // namespace
