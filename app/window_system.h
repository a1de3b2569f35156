// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Which of Qt's window systems the program asks for, decided before Qt starts.
#pragma once

namespace olmiron {

// Asks Qt for its X11 platform whenever DISPLAY names an X server, with Wayland as the
// fallback where WAYLAND_DISPLAY names a compositor: on a Wayland desktop the X server
// is XWayland, where the window's place is honoured, while a native Wayland window is
// placed by the compositor. A QT_QPA_PLATFORM the user set wins and is left as it is;
// with no DISPLAY, Qt's own choice stands (Wayland where a compositor is reachable).
// Call it before the QApplication is constructed.
void choose_window_system();

}  // namespace olmiron
