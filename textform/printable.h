// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Which code points the text form writes as themselves and which it escapes.
#pragma once

namespace textform {

// True unless the code point's general category in the Unicode 15.0 database is
// Cc, Cf, Cs, Co, Cn, Zl, Zp or Zs; the plain space U+0020 counts as printable.
// Anything above U+10FFFF is not printable. Constant time, no allocation.
[[nodiscard]] bool is_printable(char32_t code_point) noexcept;

}  // namespace textform
