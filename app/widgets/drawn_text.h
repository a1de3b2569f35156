// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// How the result label draws characters that would break its single line: tabs, line
// breaks and the like are measured and drawn as spaces.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace olmiron {

[[nodiscard]] inline bool drawn_as_space(char32_t code_point) {
  return QChar::category(code_point) == QChar::Other_Control ||
         code_point == QChar::LineSeparator || code_point == QChar::ParagraphSeparator;
}

// `text` as it is drawn: each character drawn_as_space() made a space.
[[nodiscard]] inline QString drawn_text(QStringView text) {
  QString drawn = text.toString();
  for (QChar& character : drawn) {
    if (drawn_as_space(character.unicode())) character = u' ';
  }
  return drawn;
}

}  // namespace olmiron
