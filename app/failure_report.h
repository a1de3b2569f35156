// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// How a failure is reported: one line on stderr, cut to what such a line can carry,
// and for a failed action also a notice in the main window, which a screen reader
// announces.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class QWidget;

namespace textform {
class TraceWriter;
}

namespace olmiron {

// The longest line, its line feed included, that the program writes on stderr.
inline constexpr std::size_t max_report_bytes = 300;
// The most of a file's path that a report quotes.
inline constexpr std::size_t max_path_bytes = 120;

// "<what>: <reason>" as a failure is reported: line breaks become spaces, and a text
// longer than a report line can carry (max_report_bytes, with the prefix "olmiron: "
// and the line feed) is cut at a character boundary and ends in "…".
[[nodiscard]] std::string failure_text(std::string_view what, std::string_view reason);

// Writes "olmiron: " and failure_text(what, reason) as one line on stderr, after
// flushing `trace` (when not null), so that what the trace said comes first. The line
// goes straight to descriptor 2; without memory for it, only what failed.
void report_failure(textform::TraceWriter* trace, std::string_view what,
                    std::string_view reason) noexcept;
// The same line without flushing the trace first: for threads other than the one the
// trace belongs to.
void report_failure_without_trace(std::string_view what, std::string_view reason) noexcept;

// Where a failed action is reported: the trace to flush first, and the window whose
// notice shows it below `footer`, a child of `window`. Any of them may be null: then
// nothing is flushed, or nothing shown.
struct FailureScene {
  textform::TraceWriter* trace = nullptr;
  QWidget* window = nullptr;
  QWidget* footer = nullptr;
};

// Reports a failed action with report_failure(), and shows the same text, starting
// with a capital letter, in the window's failure notice (failure_notice.h): below the
// footer, for FailureNotice::stay unless the next action takes it down first, and
// announced by a screen reader. The window has one notice, made at the first failure:
// each failure takes the last one's place.
void report_failed_action(const FailureScene& scene, std::string_view what,
                          std::string_view reason);

// Takes down the failure notice of `window`, as every action does first. Does nothing
// when none is shown or `window` is null.
void clear_failure_in_window(QWidget* window);

}  // namespace olmiron
