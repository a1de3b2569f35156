// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The desktop program's own module: its program-wide state (the current chain, the
// window and its widgets, the random source, the trace), its start-up steps and the
// two button actions. main.cpp only strings these together; the tests call the same
// steps to drive the window without the pause. Two of its subjects have files of their
// own, which this header includes: held_messages.h, what Qt and the image libraries say
// while the program starts, and failure_report.h, a failure's line on stderr and its
// notice in the window.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string_view>

#include "app/failure_report.h"
#include "app/held_messages.h"
#include "app/seed_text.h"
#include "app/widgets/result_label.h"
#include "app/widgets/text_entry.h"
#include "markov/chain.h"
#include "markov/generate.h"
#include "textform/trace.h"

class QLabel;
class QPushButton;
class QWidget;

namespace olmiron {

inline constexpr int window_width = 400;
inline constexpr int window_height = 300;
inline const QString window_title = QStringLiteral("Ольмирон");
inline constexpr char icon_file[] = "ailogo.ico";  // read from the working directory
inline constexpr std::chrono::seconds pause_before_first_chain{3};
inline constexpr std::size_t steps_per_generation = 8;

// --- Program-wide state -------------------------------------------------------------

// Where the banner, the notices and the trace go. main points it at stdout before
// anything else runs; tests point it at a capture. Never null while the program runs.
extern textform::TraceWriter* trace;
// The chain that Generate walks: the seed chain, then whatever the last change built.
extern markov::Chain chain;
// The program's one random source, seeded unpredictably by start_up().
extern markov::UniformDraw draw;
// The main window. It must be gone before the QApplication is, so main resets it.
extern std::unique_ptr<QWidget> root;
// The five widgets, top to bottom; each is owned by `root`.
extern ResultLabel* answerr;
extern QPushButton* button;
extern TextEntry* changer;
extern QPushButton* change;
extern QLabel* message;

// --- Start-up -----------------------------------------------------------------------

// Writes the banner and flushes it, so it is out before anything can fail.
void write_banner();

// The top-left corner that centres the window on a screen of `screen` size: half the
// screen less half the window, in floating point, truncated toward zero. A screen
// smaller than the window gives negative coordinates.
[[nodiscard]] QPoint window_corner(QSize screen);

// Creates `root` titled "Ольмирон", fixed at 400 × 300 and centred on the primary
// screen. Throws std::runtime_error when there is no screen.
void create_window();

// Sets the window icon from icon_file in the working directory, read as icon_file.h
// says. Throws std::runtime_error naming the file (the end of a long path) and the
// reason it was refused. The file is named by its absolute path, or as icon_file when
// the working folder is gone or is itself at fault; a folder at fault is named after
// the reason.
void set_icon();

// Writes the loading notice, then waits `pause` with the trace flushed.
void write_loading_notice_and_pause(std::chrono::seconds pause);

// Creates the five widgets in `root`, top to bottom, each at its natural size and
// centred horizontally, and connects the buttons to the actions. Return and Enter press
// the focused button, as Space does, and in the entry press the change button; the
// focus starts on Generate.
void create_widgets();

// Start-up after the banner and the QApplication: window, icon, loading notice,
// `pause`, seed chain, widgets, and the window shown. A failure is reported on stderr
// and gives false, with only the banner on stdout when the icon is what failed.
[[nodiscard]] bool start_up(std::chrono::seconds pause);

// --- The two actions ----------------------------------------------------------------
// Neither lets an exception out: a failure leaves the label and `chain` as they were
// and writes one line to stderr, after the trace is flushed. It also shows in the
// window, in a notice below the footer with the same text, which a screen reader
// announces; the next action, or FailureNotice::stay, take it down (report_failed_action
// in failure_report.h). Both flush the trace when they end.

// The failure report (failure_report.h) on the program's trace and window: a failure
// of start-up, a failed action, and the notice taken down as every action does first.
void report_failure(std::string_view what, std::string_view reason) noexcept;
void report_failed_action(std::string_view what, std::string_view reason);
void clear_failure_in_window();

// Generate: walks `chain` for 8 steps, shows the 9 words in `answerr` and has a screen
// reader speak them, by the label's spoken name (result_announcement.h).
void action();
// Change of chain: builds a new `chain` from the entry's whole text, untouched.
void action2();

}  // namespace olmiron
