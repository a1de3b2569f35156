// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Cutting the program's own messages down to a length a terminal line or the window's
// notice can carry, without splitting a UTF-8 character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace olmiron {

// `text` itself when it has at most `max_bytes` bytes; otherwise its start, cut at a
// character boundary and followed by "…", in at most `max_bytes` bytes all told.
// A boundary is looked for within 3 bytes, so text that is not UTF-8 is cut as bytes.
// `max_bytes` below the 3 bytes of "…" gives "…" alone.
[[nodiscard]] std::string shortened_keeping_start(std::string_view text, std::size_t max_bytes);

// The same, keeping the end of `text` behind a leading "…": for paths, whose last
// part names the file.
[[nodiscard]] std::string shortened_keeping_end(std::string_view text, std::size_t max_bytes);

}  // namespace olmiron
