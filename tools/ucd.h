// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the Unicode character database's UnicodeData.txt: which code points the
// text form counts as printable. Shared by the table generator and the test that
// checks the committed table against the installed database.
#pragma once

#include <istream>
#include <vector>

namespace ucd {

inline constexpr char32_t code_point_count = 0x110000;

// One flag per code point, U+0000 to U+10FFFF: false when the code point's general
// category is Cc, Cf, Cs, Co, Zl, Zp or Zs, or when it is unassigned (Cn: absent
// from the file), true otherwise and for U+0020. "<..., First>"/"<..., Last>" pairs
// cover their whole range. Throws std::runtime_error on a malformed line.
[[nodiscard]] std::vector<bool> printable_code_points(std::istream& unicode_data);

}  // namespace ucd
