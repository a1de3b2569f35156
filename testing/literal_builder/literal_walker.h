// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// A literal, step-by-step model of generation: say and choice over the chain as the
// ordered maps it stands for, each step as the walk is defined, with the linear scan
// that looks for the follower's part by comparing words. The fast markov::say, which
// knows the follower's part without looking and writes the scan's lines in bulk, is
// held to it byte for byte, words and trace, by the tests. The model appends its trace
// lines to a string itself, not through textform::TraceWriter, so that the writer's
// blocks are checked along with the walk rather than shared by both sides.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "markov/chain.h"
#include "markov/generate.h"

namespace literal {

// A value of a chain part's map: a word (under "_word") or a weight.
using Value = std::variant<std::string, int>;
// A chain part as an ordered map: the reserved key "_word" with the part's own word,
// then one key per follower with its weight, in the part's order.
using MapPart = std::vector<std::pair<std::string, Value>>;
using MapChain = std::vector<MapPart>;

// The maps that `chain` stands for, its followers named by their words.
[[nodiscard]] MapChain as_maps(const markov::Chain& chain);

// The weighted draw over `inputs`, the part's values in key order (its word first):
// the word is removed, the weight list appended to `trace`, then numbers from 1 to 100
// drawn until one is below a running total. Throws markov::DeadEnd when no number can
// be taken, which it finds out, as the draw is defined, after the first number.
[[nodiscard]] std::size_t choice(std::vector<Value> inputs, markov::UniformDraw& draw,
                                 std::string& trace);

// Walks `input_list` from a uniformly drawn part for `length` steps, appending the
// generation trace to `trace` line by line, and returns the `length` + 1 words; throws
// markov::DeadEnd as choice() does, the lines up to the failed draw appended.
[[nodiscard]] std::vector<std::string> say(const MapChain& input_list, std::size_t length,
                                           markov::UniformDraw& draw, std::string& trace);

}  // namespace literal
