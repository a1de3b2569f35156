// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The built-in text that the program's first chain is built from. Kept apart from the
// shell, with nothing of Qt, so that the core's tests can check the chain it gives.
#pragma once

#include <string_view>

namespace olmiron {

// Sixteen tokens, ten of them distinct; every word of its chain has a follower.
inline constexpr std::string_view seed_text =
    "привет всем вы на канале бурмяка вильдоза и всем привет вы соверма сво сво вы привет";

}  // namespace olmiron
