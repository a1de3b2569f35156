// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textform/printable.h"

#include <cstdint>

namespace textform {

namespace {
#include "textform/printable_table.inc"
}  // namespace

bool is_printable(char32_t code_point) noexcept {
  if (code_point >= 0x110000) return false;
  const std::uint64_t* bits = printable_bits[block_of_page[code_point >> 8]];
  const unsigned low = code_point & 0xFF;
  return ((bits[low >> 6] >> (low & 63)) & 1u) != 0;
}

}  // namespace textform
