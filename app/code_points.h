// Cutting a QString only between whole code points: a cut inside a surrogate pair
// would leave half a character on each side.
#pragma once

#include <QString>

namespace olmiron {

// Where a cut at `index` falls, moved back by one when it would split a surrogate
// pair. Indices outside the text are given back unchanged.
[[nodiscard]] inline qsizetype whole_code_points(const QString& text, qsizetype index) {
  if (index > 0 && index < text.size() && text[index - 1].isHighSurrogate() &&
      text[index].isLowSurrogate()) {
    return index - 1;
  }
  return index;
}

}  // namespace olmiron
