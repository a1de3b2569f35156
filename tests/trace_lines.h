// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Expected trace text written as a list of lines, one row per trace line.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace fixtures {

// The lines, each ended by a line feed, as the trace writes them.
inline std::string trace_lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const std::string_view line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace fixtures
