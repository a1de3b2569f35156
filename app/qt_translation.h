// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's own texts (the entry's context menu, the names of keys in shortcuts) in Russian,
// as the rest of the window is.
#pragma once

class QCoreApplication;

namespace olmiron {

// Installs Qt's Russian translation (qtbase_ru.qm from Qt's translations folder, which
// Debian's qt6-translations-l10n provides) in `application`, whatever the user's locale,
// and returns true. Without that file it changes nothing and returns false: Qt's texts
// then stay in English, and the program is otherwise the same.
bool install_qt_translation(QCoreApplication& application);

}  // namespace olmiron
