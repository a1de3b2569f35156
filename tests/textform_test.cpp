#include "textform/textform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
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
      {"привет", "'привет'"},
      {"", "''"},
      {"a b", "'a b'"},                // the plain space is printable
      {"don't", "\"don't\""},          // apostrophe only: quotation marks, no escape
      {"a'b\"c", "'a\\'b\"c'"},        // both marks: apostrophes, the apostrophe escaped
      {"say \"hi\"", "'say \"hi\"'"},  // a quotation mark alone needs no escape
      {"back\\slash", "'back\\\\slash'"},
      {"it's a\\b", "\"it's a\\\\b\""},  // backslashes are escaped inside quotation marks too
      {"a\tb", "'a\\tb'"},
      {"line\nfeed\rreturn", "'line\\nfeed\\rreturn'"},
      {"\0"s, "'\\x00'"},
      {"\x7f", "'\\x7f'"},
      {"\u0085", "'\\x85'"},                // a C1 control: Cc below U+0100
      {"no\u00a0break", "'no\\xa0break'"},  // Zs below U+0100
      {"\u00ad", "'\\xad'"},                // soft hyphen: Cf
      {"\u200b\u2028\u2029\u3000", "'\\u200b\\u2028\\u2029\\u3000'"},  // Cf, Zl, Zp, Zs
      {"\ue000", "'\\ue000'"},                                         // private use: Co
      {"\u0378", "'\\u0378'"},                                         // unassigned: Cn
      {"\U000e0001", "'\\U000e0001'"},                                 // Cf beyond the BMP
      {"\U0010ffff", "'\\U0010ffff'"},                                 // noncharacter, unassigned
      {"\U0001f600 ё € 中", "'\U0001f600 ё € 中'"},  // printable beyond ASCII stays as it is
      {"\U0001fae8", "'\U0001fae8'"},                // new in Unicode 15.0: printable
      {"\xff", "'\\xff'"},                           // bytes that are not UTF-8
      {"\xd0", "'\\xd0'"},                           // a sequence cut short
      {"\xd0"
       "a",
       "'\\xd0a'"},
      {"\xc0\xaf", "'\\xc0\\xaf'"},                    // overlong
      {"\xed\xa0\x80", "'\\xed\\xa0\\x80'"},           // an encoded surrogate
      {"\xf4\x90\x80\x80", "'\\xf4\\x90\\x80\\x80'"},  // past U+10FFFF
      {"\x80я", "'\\x80я'"},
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
      {"привет", "'привет'"},
      {"", "''"},
      {"it's\n", "\"it's\\n\""},
      // The opening mark and 59 characters make 60: nothing of the word is lost.
      {std::string(59, 'x'), "'" + std::string(59, 'x') + "'"},
      {std::string(60, 'x'), "'" + std::string(59, 'x') + "…' (60 символов)"},
      {std::string(1000000, 'x'), "'" + std::string(59, 'x') + "…' (1000000 символов)"},
      // Code points, not bytes, both in what is shown and in the length; but no more
      // than 120 bytes are shown, which 59 Cyrillic letters and the mark fit in.
      {times(100, "я"), "'" + times(59, "я") + "…' (100 символов)"},
      {times(100, "中"), "'" + times(39, "中") + "…' (100 символов)"},
      {times(70, "\U0001f600"), "'" + times(29, "\U0001f600") + "…' (70 символов)"},
      {times(40, "\U0001f600"), "'" + times(29, "\U0001f600") + "…' (40 символов)"},
      {times(29, "\U0001f600"), "'" + times(29, "\U0001f600") + "'"},
      // An escape is shown whole or not at all.
      {std::string(58, 'x') + "\tyyy", "'" + std::string(58, 'x') + "…' (62 символа)"},
      {std::string(57, 'x') + "\tyyy", "'" + std::string(57, 'x') + "\\t…' (61 символ)"},
      {std::string(58, 'x') + "\\yy", "'" + std::string(58, 'x') + "…' (61 символ)"},
      // A byte outside UTF-8 is one character, written \xNN.
      {std::string(57, 'x') + "\xffz", "'" + std::string(57, 'x') + "…' (59 символов)"},
      {std::string(55, 'x') + "\xffz\xd0", "'" + std::string(55, 'x') + "\\xff…' (58 символов)"},
      // The enclosing mark is chosen by the whole word, as quoted() does.
      {std::string(70, 'x') + "'", "\"" + std::string(59, 'x') + "…\" (71 символ)"},
      {"'" + std::string(70, 'x') + "\"", "'\\'" + std::string(57, 'x') + "…' (72 символа)"},
      // Five escapes of 10 fit after the opening mark; the noun agrees with the count.
      {times(11, tag), "'" + times(5, "\\U000e0001") + "…' (11 символов)"},
      {times(21, tag), "'" + times(5, "\\U000e0001") + "…' (21 символ)"},
      {times(22, tag), "'" + times(5, "\\U000e0001") + "…' (22 символа)"},
      {times(25, tag), "'" + times(5, "\\U000e0001") + "…' (25 символов)"},
      {times(112, tag), "'" + times(5, "\\U000e0001") + "…' (112 символов)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(textform::quoted_for_message(c.word), c.expected);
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
  const markov::Chain chain = {{"a", {{1, 100}}}, {"b", {{0, 100}}}};
  EXPECT_EQ(markov::chain_text(chain), "[{'_word': 'a', 'b': 100}, {'_word': 'b', 'a': 100}]");
  EXPECT_EQ(markov::part_text(chain, 1), "{'_word': 'b', 'a': 100}");
  EXPECT_EQ(markov::chain_text({}), "[]");
  const markov::Chain odd = {{"_word", {{0, 50}, {1, 50}}}, {"it's", {}}};
  EXPECT_EQ(markov::part_text(odd, 0), "{'_word': '_word', '_word': 50, \"it's\": 50}");
  EXPECT_EQ(markov::part_text(odd, 1), "{'_word': \"it's\"}");
}

// The compiled-in table must agree with the Unicode database for every code point.
TEST(TextForm, PrintableTableMatchesUnicodeData) {
  std::ifstream unicode_data(UNICODE_DATA_FILE);
  ASSERT_TRUE(unicode_data) << UNICODE_DATA_FILE
                            << " is not installed: script/bootstrap installs unicode-data";
  // The table is Unicode 15.0's; another release of the database differs on purpose.
  std::ifstream read_me(UNICODE_READ_ME_FILE);
  const std::string read_me_text{std::istreambuf_iterator<char>(read_me), {}};
  ASSERT_NE(read_me_text.find("Unicode15.0.0"), std::string::npos)
      << "the installed Unicode database is not version 15.0 (" << UNICODE_READ_ME_FILE << ")";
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
