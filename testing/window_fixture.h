// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's main window driven in-process, as its tests and benchmarks drive it:
// the start-up steps of main without the pause, the trace captured, and afterwards
// everything put back so that the next start-up begins anew.
#pragma once

#include <QString>
#include <string>

#include "textform/trace.h"

namespace fixtures {

class WindowFixture {
 public:
  WindowFixture() = default;
  WindowFixture(const WindowFixture&) = delete;
  WindowFixture& operator=(const WindowFixture&) = delete;
  // Takes the window down, which must happen before the QApplication goes.
  ~WindowFixture();

  // Once per process, after the QApplication: what main does to the standard streams,
  // and the built icon's folder as the working directory, where start-up reads
  // ailogo.ico. False when that folder cannot be entered.
  [[nodiscard]] static bool prepare_process();

  // Start-up without the pause: the window, its icon, the seed chain and the widgets,
  // shown. The trace goes to `trace`, or into traced() when none is given. False, with
  // the report on stderr, when start-up failed.
  [[nodiscard]] bool open(textform::TraceWriter* trace = nullptr);
  // Takes the window down and empties the chain. The trace goes back to the capture, so
  // that the program never writes to a writer the test has dropped.
  void close();

  // What the trace wrote since open(), while it was captured.
  [[nodiscard]] const std::string& traced() const { return traced_; }
  // Sends the program's trace to the capture again.
  void capture_trace();
  // Sends it nowhere, for texts whose trace runs to tens of megabytes.
  void discard_trace();

 private:
  std::string traced_;
  textform::TraceWriter capture_ = textform::TraceWriter::capturing(traced_);
  textform::TraceWriter discard_ = textform::TraceWriter::discarding();
};

// The two buttons as a user presses them: the entry's text replaced, then the button
// that changes the chain; and Generate.
void change_chain_to(const QString& text);
void press_generate();

}  // namespace fixtures
