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
  if (!unicode_data)
    GTEST_SKIP() << UNICODE_DATA_FILE << " is not installed (Debian: unicode-data)";
  // The table is Unicode 15.0's; another release of the database differs on purpose.
  std::ifstream read_me(UNICODE_READ_ME_FILE);
  const std::string read_me_text{std::istreambuf_iterator<char>(read_me), {}};
  if (read_me_text.find("Unicode15.0.0") == std::string::npos) {
    GTEST_SKIP() << "the installed Unicode database is not version 15.0 (" << UNICODE_READ_ME_FILE
                 << ")";
  }
  const std::vector<bool> expected = ucd::printable_code_points(unicode_data);
  std::size_t mismatches = 0;
  for (char32_t c = 0; c < ucd::kCodePointCount; ++c) {
    if (textform::is_printable(c) != expected[c] && ++mismatches <= 10) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(c);
    }
  }
  EXPECT_EQ(mismatches, 0u);
  EXPECT_FALSE(textform::is_printable(0x110000));
  EXPECT_FALSE(textform::is_printable(0xFFFFFFFF));
}

}  // namespace
