// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader is told that the program's own windows and widgets are, where
// Qt's accessibility has no fitting role of its own for them.
#pragma once

namespace olmiron {

// Installs, once for the process, the accessibility factory that gives those roles:
// - a plain QWidget that is a window, such as the main window, is a window, which
//   AT-SPI calls a frame (Qt would make it a client area, a filler);
// - the failure notice (failure_notice.h) is a notification named by its text, which a
//   screen reader speaks each time the notice shows;
// - with a Qt older than 6.8, the announcement of a result (result_announcement.h) is a
//   notification named by the result.
// Call it before the main window is made: Qt keeps an object's first interface.
void install_accessible_roles();

}  // namespace olmiron
