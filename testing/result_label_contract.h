// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// olmiron::ResultLabel held to its contract on rounds of texts and gestures decoded from
// bytes: texts of a few characters to past what the runs shape at once, lists with
// right-to-left words among them; select-all, copies, the caret keys with Shift and
// Ctrl, clicks, Shift+clicks, drags, double and triple clicks, and paints of parts of
// it. After each step the selection must be the part of the text that the gesture
// gives, found independently in the whole text (its characters, words, the places the
// label says its characters are drawn at), selectedText() and every copy exactly that
// part of the text (the whole text for a copy with nothing selected); and each exposed
// rectangle a paint is asked for must show ink wherever the text has some, be
// highlighted where it is selected, and paint nothing outside it.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/widgets/result_label.h"
#include "testing/widget_differential.h"

namespace differential {

class ResultLabelContract {
 public:
  // Needs the QApplication.
  ResultLabelContract();

  // One round, its operations decoded from `input`: a text set, then operations until
  // the input runs out. Nothing when the label kept its contract after every step;
  // otherwise a report of the first step where it did not, with the round's operations
  // up to it.
  [[nodiscard]] std::optional<std::string> run(std::span<const std::uint8_t> input);

 private:
  QWidget window_;
  olmiron::ResultLabel* label_;
};

}  // namespace differential
