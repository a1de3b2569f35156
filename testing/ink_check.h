// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a screenshot of the window shows text. The window draws its text dark on a
// light background: a pixel is ink when its gray is below 110, which the background
// never is.
#pragma once

#include <QImage>
#include <QRect>

namespace fixtures {

inline constexpr int ink_gray_below = 110;

// The topmost row of `image` with ink within `area`, or -1 when there is none. Only the
// part of `area` inside the image is looked at.
[[nodiscard]] int top_ink_row(const QImage& image, const QRect& area);

[[nodiscard]] inline bool has_ink(const QImage& image, const QRect& area) {
  return top_ink_row(image, area) >= 0;
}

}  // namespace fixtures
