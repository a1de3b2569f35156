// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/short_text.h"

namespace olmiron {

namespace {

constexpr std::string_view ellipsis = "…";
// A UTF-8 character is at most 4 bytes: at most 3 continuation bytes follow its first.
constexpr std::size_t max_continuation_bytes = 3;

[[nodiscard]] bool continues_a_character(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

}  // namespace

std::string shortened_keeping_start(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  if (max_bytes < ellipsis.size()) return std::string(ellipsis);
  std::size_t end = max_bytes - ellipsis.size();
  for (std::size_t step = 0; step < max_continuation_bytes && end > 0; ++step) {
    if (!continues_a_character(text[end])) break;
    --end;
  }
  std::string shortened(text.substr(0, end));
  shortened += ellipsis;
  return shortened;
}

std::string shortened_keeping_end(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  if (max_bytes < ellipsis.size()) return std::string(ellipsis);
  std::size_t start = text.size() - (max_bytes - ellipsis.size());
  for (std::size_t step = 0; step < max_continuation_bytes && start < text.size(); ++step) {
    if (!continues_a_character(text[start])) break;
    ++start;
  }
  std::string shortened(ellipsis);
  shortened += text.substr(start);
  return shortened;
}

}  // namespace olmiron
