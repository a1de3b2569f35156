// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/window_system.h"

#include <QByteArray>
#include <QtGlobal>

namespace olmiron {

void choose_window_system() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return;
  // Qt tries the names in order and takes the first that connects, so a DISPLAY whose
  // server is gone still leaves the compositor, where the session names one.
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                 ? QByteArrayLiteral("xcb")
                                 : QByteArrayLiteral("xcb;wayland"));
}

}  // namespace olmiron
