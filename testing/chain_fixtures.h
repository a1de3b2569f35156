// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Chains for the tests and the window benchmark: the program's seed text, which its
// header keeps free of Qt, and building a chain without its trace.
#pragma once

#include <string_view>

#include "app/seed_text.h"
#include "markov/build.h"

namespace fixtures {

inline constexpr std::string_view seed_text = olmiron::seed_text;

// The chain of `text`, with the trace discarded.
inline markov::Chain build(std::string_view text) {
  textform::TraceWriter no_trace = textform::TraceWriter::discarding();
  return markov::gen(text, no_trace);
}

}  // namespace fixtures
