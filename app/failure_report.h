// How a failure is reported: one line on stderr, cut to what such a line can carry,
// and for a failed action also a balloon at the button that was pressed, which a screen
// reader is told of.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class QWidget;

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
// flushing the program's trace (program.h), so that what the trace said comes first.
// The line goes straight to descriptor 2; without memory for it, only what failed.
void report_failure(std::string_view what, std::string_view reason) noexcept;
// The same line without flushing the trace first: for threads other than the one the
// trace belongs to.
void report_failure_without_trace(std::string_view what, std::string_view reason) noexcept;

// Reports a failed action with report_failure(), and shows the same text in the window:
// in a balloon below the middle of `pressed`, what failed on a line of its own, which
// stays up for a few seconds, and as the button's description for screen readers, which
// are told of it as an alert. There is one balloon: a new one takes the old one's place.
void report_failed_action(QWidget* pressed, std::string_view what, std::string_view reason);

// Takes down what the last failed action showed, the balloon and the button's
// description, as every action does first. Does nothing when nothing is shown.
void clear_failure_in_window();

}  // namespace olmiron
