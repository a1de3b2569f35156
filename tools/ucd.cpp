// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/ucd.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ucd {

namespace {

constexpr std::array<std::string_view, 7> unprintable_categories = {"Cc", "Cf", "Cs", "Co",
                                                                    "Zl", "Zp", "Zs"};

std::string_view field(std::string_view line, std::size_t index) {
  for (std::size_t i = 0; i < index; ++i) {
    const auto semicolon = line.find(';');
    if (semicolon == std::string_view::npos) return {};
    line.remove_prefix(semicolon + 1);
  }
  return line.substr(0, line.find(';'));
}

char32_t parse_code_point(std::string_view hex, const std::string& line) {
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  if (error != std::errc{} || end != hex.data() + hex.size() || value >= code_point_count) {
    throw std::runtime_error("UnicodeData.txt: bad code point in line: " + line);
  }
  return static_cast<char32_t>(value);
}

}  // namespace

std::vector<bool> printable_code_points(std::istream& unicode_data) {
  std::vector<bool> printable(code_point_count, false);  // unassigned until listed
  std::string line;
  char32_t range_first = 0;
  bool in_range = false;
  while (std::getline(unicode_data, line)) {
    if (line.empty()) continue;
    const char32_t code_point = parse_code_point(field(line, 0), line);
    const std::string_view name = field(line, 1);
    const std::string_view category = field(line, 2);
    if (category.size() != 2) throw std::runtime_error("UnicodeData.txt: bad category: " + line);

    if (name.ends_with(", First>")) {
      range_first = code_point;
      in_range = true;
      continue;
    }
    const char32_t first = in_range && name.ends_with(", Last>") ? range_first : code_point;
    in_range = false;

    bool is_printable = true;
    for (const std::string_view unprintable : unprintable_categories) {
      if (category == unprintable) is_printable = false;
    }
    for (char32_t c = first; c <= code_point; ++c) printable[c] = is_printable;
  }
  printable[U' '] = true;
  return printable;
}

}  // namespace ucd
