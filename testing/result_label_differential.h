// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// olmiron::ResultLabel held to a plain QLabel with the same flags (plain text,
// selectable by mouse and keyboard): both get the same texts, short ones, ones about
// the label's threshold of the measured path and ones far above it, and the same
// select-all, copy, keys and clicks, and must then hold, select, copy and name the same
// text. On the measured path each exposed rectangle that a paint is asked for must show
// ink wherever the text has some, and paint nothing outside it. What ResultLabel gives
// up or does otherwise on purpose is listed once, at the top of
// result_label_differential.cpp.
#pragma once

#include <QLabel>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/widgets/result_label.h"
#include "testing/widget_differential.h"

namespace differential {

// A threshold of the measured path that keeps the texts about it short, so that a round
// costs QLabel's document a few hundred characters rather than tens of thousands: what
// the fuzz target and most rounds of the ctest test use.
inline constexpr qsizetype small_long_text_characters = 64;

class ResultLabelDifferential {
 public:
  // Needs the QApplication. The label takes the measured path past
  // `long_text_characters`, and the texts are drawn about that length.
  explicit ResultLabelDifferential(
      qsizetype long_text_characters = olmiron::ResultLabel::long_text_characters);

  // One round, its operations decoded from `input`: a text set in both, then operations
  // until the input runs out. Nothing when the two agreed after every step; otherwise a
  // report of the first step where they did not, with the round's operations up to it.
  [[nodiscard]] std::optional<std::string> run(std::span<const std::uint8_t> input);

 private:
  QWidget window_;
  std::array<LengthAnchor, 6> length_anchors_;
  olmiron::ResultLabel* label_;
  QLabel* reference_;
};

}  // namespace differential
