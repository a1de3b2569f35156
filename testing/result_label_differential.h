// olmiron::ResultLabel held to a plain QLabel with the same flags (plain text,
// selectable by mouse and keyboard): both get the same texts, around the label's
// long_text_characters and far above it, and the same select-all, copy and clicks, and
// must then hold, select, copy and name the same text. On the measured path each
// exposed rectangle that a paint is asked for must show ink wherever the text has some,
// and paint nothing outside it. What ResultLabel gives up on purpose is listed once, at
// the top of result_label_differential.cpp.
#pragma once

#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/result_label.h"

namespace differential {

class ResultLabelDifferential {
 public:
  // Needs the QApplication.
  ResultLabelDifferential();

  // One round, its operations decoded from `input`: a text set in both, then operations
  // until the input runs out. Nothing when the two agreed after every step; otherwise a
  // report of the first step where they did not, with the round's operations up to it.
  [[nodiscard]] std::optional<std::string> run(std::span<const std::uint8_t> input);

 private:
  QWidget window_;
  olmiron::ResultLabel* label_;
  QLabel* reference_;
};

}  // namespace differential
