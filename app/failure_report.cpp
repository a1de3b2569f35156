// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/failure_report.h"

#include <unistd.h>

#include <QLabel>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "app/failure_notice.h"
#include "app/short_text.h"
#include "textform/trace.h"

namespace olmiron {

namespace {

constexpr std::string_view report_prefix = "olmiron: ";

void write_all(int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere left to report to
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Shows a failure's text ("what failed: why") in the window's notice, made at the
// first failure, below the footer.
void show_failure_in_window(QWidget* window, QWidget* footer, const QString& text) {
  if (window == nullptr || footer == nullptr) return;
  auto* notice = window->findChild<FailureNotice*>(QString(), Qt::FindDirectChildrenOnly);
  if (notice == nullptr) notice = new FailureNotice(window);
  QString shown = text;
  if (!shown.isEmpty()) shown[0] = shown[0].toUpper();
  notice->show_text(shown, footer);
}

}  // namespace

std::string failure_text(std::string_view what, std::string_view reason) {
  constexpr std::size_t room = max_report_bytes - report_prefix.size() - 1;  // 1: the line feed
  std::string text(what);
  text += ": ";
  // Only the start is kept, so the copy of a huge reason is cut before it is made.
  const std::string_view kept = reason.substr(0, std::min(reason.size(), room + 1));
  text += kept;
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return shortened_keeping_start(text, room);
}

void report_failure(textform::TraceWriter* trace, std::string_view what,
                    std::string_view reason) noexcept {
  if (trace != nullptr) trace->flush();  // what the trace said comes before the report
  report_failure_without_trace(what, reason);
}

void report_failure_without_trace(std::string_view what, std::string_view reason) noexcept {
  try {
    std::string line(report_prefix);
    line += failure_text(what, reason);
    line += '\n';
    write_all(STDERR_FILENO, line);
  } catch (...) {
    // No memory for the line: say at least what failed.
    write_all(STDERR_FILENO, report_prefix);
    write_all(STDERR_FILENO, what);
    write_all(STDERR_FILENO, "\n");
  }
}

void report_failed_action(const FailureScene& scene, std::string_view what,
                          std::string_view reason) {
  report_failure(scene.trace, what, reason);
  show_failure_in_window(scene.window, scene.footer,
                         QString::fromStdString(failure_text(what, reason)));
}

void clear_failure_in_window(QWidget* window) {
  if (window == nullptr) return;
  auto* notice = window->findChild<FailureNotice*>(QString(), Qt::FindDirectChildrenOnly);
  if (notice != nullptr) notice->withdraw();
}

}  // namespace olmiron
