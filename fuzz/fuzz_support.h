// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// What the fuzz targets share: a check that stops the run on the first broken
// property, a UTF-8 reading written apart from the text form's own, and the bound
// that keeps one input's building trace small enough to fuzz at speed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace fuzz {

// Reports `what` on stderr and aborts, which libFuzzer records as a crash with the
// input that caused it.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// Fails with `what` unless `holds`. Kept on in every build, unlike assert(). Where the
// code goes on to use an optional, it calls fail() under an `if` instead, so that
// clang-tidy sees the optional checked.
inline void check(bool holds, const char* what) {
  if (!holds) fail(what);
}

// The length of the well-formed UTF-8 sequence at the start of `bytes`, read by the
// table of well-formed byte sequences in the Unicode standard (chapter 3), or nothing
// when the first byte does not begin one.
inline std::optional<std::size_t> utf8_sequence_length(std::string_view bytes) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const auto within = [&](std::size_t i, unsigned low, unsigned high) {
    return i < bytes.size() && at(i) >= low && at(i) <= high;
  };
  if (bytes.empty()) return std::nullopt;
  const unsigned lead = at(0);
  if (lead <= 0x7F) return 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    return within(1, 0x80, 0xBF) ? std::optional<std::size_t>(2) : std::nullopt;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned high = lead == 0xED ? 0x9F : 0xBF;
    return within(1, low, high) && within(2, 0x80, 0xBF) ? std::optional<std::size_t>(3)
                                                         : std::nullopt;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
    return within(1, low, high) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF)
               ? std::optional<std::size_t>(4)
               : std::nullopt;
  }
  return std::nullopt;
}

// The length of the sequence at the start of `bytes`, which the caller has already
// made sure is well-formed UTF-8; fails when it is not.
inline std::size_t valid_sequence_length(std::string_view bytes) {
  const std::optional<std::size_t> length = utf8_sequence_length(bytes);
  if (!length) fail("well-formed UTF-8 where the target has checked for it");
  return *length;
}

inline bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::optional<std::size_t> length = utf8_sequence_length(bytes);
    if (!length) return false;
    bytes.remove_prefix(*length);
  }
  return true;
}

// The code point of a well-formed sequence of `length` bytes at the start of `bytes`.
inline char32_t utf8_code_point(std::string_view bytes, std::size_t length) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (length == 1) return at(0);
  char32_t value = at(0) & (0xFFu >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (at(i) & 0x3Fu);
  return value;
}

// True when building the chain of `text` with its full trace stays within a few
// megabytes. The trace grows with the cube of the text: each new word writes the
// token list once per occurrence, 2 + L times over, and the chain built so far. A
// token list takes at most 4 bytes per byte of text (an escape such as \xff) plus 4
// per token, and the chain text is bounded the same way, hence the estimate below.
inline bool building_trace_is_small(std::string_view text) {
  constexpr std::uint64_t max_trace_bytes = std::uint64_t{8} << 20;
  std::uint64_t tokens = 1;
  for (const char c : text) tokens += c == ' ' ? 1 : 0;
  const std::uint64_t line = 4 * text.size() + 4 * tokens + 64;
  return (tokens + 2) * (tokens + 2) * 2 * line <= max_trace_bytes;
}

}  // namespace fuzz
