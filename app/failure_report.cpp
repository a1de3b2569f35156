#include "app/failure_report.h"

#include <unistd.h>

#include <QAccessible>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "app/program.h"
#include "app/short_text.h"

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

// How long a failure's balloon stays up unless the next action takes it down.
constexpr int failure_balloon_ms = 8000;
// The characters on one line of the balloon, where the words allow.
constexpr qsizetype max_balloon_line_characters = 48;

// `text` with some of its spaces turned into line breaks, so that its lines are at
// most `length` characters long, but for a word longer than that on a line of its own.
QString broken_into_lines(const QString& text, qsizetype length) {
  QString broken;
  qsizetype line_start = 0;
  for (const QString& word : text.split(u' ')) {
    if (!broken.isEmpty()) {
      const bool fits = broken.size() - line_start + 1 + word.size() <= length;
      broken += fits ? u' ' : u'\n';
      if (!fits) line_start = broken.size();
    }
    broken += word;
  }
  return broken;
}

// The button that the last failure is shown at, until the next action.
QPointer<QWidget> failure_shown_at;

// Shows a failure's text ("what failed: why") in a balloon below the middle of
// `pressed`, what failed on a line of its own, and makes it the button's description
// for screen readers, which are told of it as an alert. There is one balloon for the
// whole program: a new one takes the old one's place.
void show_failure_in_window(QWidget* pressed, const QString& text) {
  if (pressed == nullptr) return;
  failure_shown_at = pressed;
  const qsizetype heading_end = text.indexOf(QStringLiteral(": ")) + 1;  // 0 when none
  QString heading = text.left(heading_end);
  const QString why = text.mid(heading_end).trimmed();
  if (!heading.isEmpty()) heading[0] = heading[0].toUpper();
  // The lines are broken here: a balloon does not wrap plain text, and wraps rich text
  // to a narrow column.
  QString lines = heading.isEmpty()
                      ? broken_into_lines(why, max_balloon_line_characters)
                      : heading + u'\n' + broken_into_lines(why, max_balloon_line_characters);
  // A balloon shows markup as markup, and the reason may quote the user's words. It
  // takes a text for markup by what comes before the first line break, which is ours
  // ("Генерация не удалась:"); should that ever look like markup, the text goes in
  // escaped, as rich text that says nothing but itself.
  if (Qt::mightBeRichText(lines)) {
    lines = QStringLiteral("<qt>%1</qt>").arg(lines.toHtmlEscaped().replace(u'\n', "<br>"));
  }
  const QPoint below_middle = pressed->mapToGlobal(QPoint(pressed->width() / 2, pressed->height()));
  QToolTip::showText(below_middle, lines, pressed, QRect(), failure_balloon_ms);
  pressed->setAccessibleDescription(heading.isEmpty() ? why : heading + u' ' + why);
  QAccessibleEvent alert(pressed, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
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

void report_failure(std::string_view what, std::string_view reason) noexcept {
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

void report_failed_action(QWidget* pressed, std::string_view what, std::string_view reason) {
  report_failure(what, reason);
  show_failure_in_window(pressed, QString::fromStdString(failure_text(what, reason)));
}

void clear_failure_in_window() {
  QToolTip::hideText();
  if (failure_shown_at != nullptr) failure_shown_at->setAccessibleDescription(QString());
  failure_shown_at = nullptr;
}

}  // namespace olmiron
