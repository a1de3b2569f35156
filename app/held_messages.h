// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Holding back what Qt and the image libraries say while the program starts, so that a
// start-up that fails writes its own one line on stderr before their messages; and Qt's
// fatal messages, which end the program with that one line instead of an abort.
#pragma once

namespace textform {
class TraceWriter;
}

namespace olmiron {

// Makes Qt's fatal messages end the program with one line on stderr and status 1
// instead of an abort. Until release_qt_messages() Qt's other messages are held back,
// and so is what libraries print on the C stream stderr themselves (libpng's errors),
// so that a start-up that fails writes its own one line first; call it before
// constructing the QApplication. A fatal message in the thread that calls this flushes
// `trace` before its line; one in another thread does not touch it.
void hold_qt_messages(textform::TraceWriter& trace);

// Tells the holder that the QApplication is made: a fatal message from now on says that
// Qt failed, not that the window could not be created from the display's first message.
// start_up() calls it first; it may be called whether or not messages are held.
void mark_display_open();

// Writes out what was held, after whatever report start-up made: the text libraries
// printed, then Qt's messages through Qt's own handler, which takes every later one as
// it comes. Does nothing when nothing is held.
void release_qt_messages();

}  // namespace olmiron
