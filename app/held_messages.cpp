// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/held_messages.h"

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/failure_report.h"

namespace olmiron {

namespace {

// A Qt message kept back while the program starts. The context's strings are copied,
// since Qt's may not outlive the call.
struct HeldMessage {
  QtMsgType type;
  std::string file;
  int line;
  std::string function;
  std::string category;
  QString text;
};

// Qt may log from any thread (its X11 connection reads events on a thread of its own
// that starts while the application opens), so the holding state is shared under a lock.
QtMessageHandler qt_own_handler = nullptr;
std::mutex qt_messages_lock;
bool holding_qt_messages = false;
bool opening_display = false;  // the QApplication is being made
std::vector<HeldMessage> held_qt_messages;
std::thread::id main_thread;  // the one the trace belongs to
textform::TraceWriter* main_trace = nullptr;

// Image libraries print some of their errors themselves, not through Qt: libpng's
// error handler writes "libpng error: ..." with fprintf(stderr). While messages are
// held, glibc's `stderr` stream (an assignable variable there) points at this memory
// stream instead. Descriptor 2 itself is left alone, so the program's own reports and
// a sanitizer's still go straight out.
struct HeldStdioStream {
  std::FILE* real = nullptr;
  std::FILE* held = nullptr;
  char* bytes = nullptr;
  std::size_t size = 0;
};
HeldStdioStream held_stdio;

void hold_stdio_stderr() {
  held_stdio.held = open_memstream(&held_stdio.bytes, &held_stdio.size);
  if (held_stdio.held == nullptr) return;  // no memory: nothing is held
  held_stdio.real = stderr;
  stderr = held_stdio.held;
}

// Points `stderr` back at the real stream and writes there what was held.
void release_stdio_stderr() {
  if (held_stdio.held == nullptr) return;
  stderr = held_stdio.real;
  std::fflush(held_stdio.held);
  std::fwrite(held_stdio.bytes, 1, held_stdio.size, stderr);
  std::fflush(stderr);
  std::fclose(held_stdio.held);
  std::free(held_stdio.bytes);  // open_memstream's buffer is the caller's to free
  held_stdio = {};
}

QString first_line(const QString& text) {
  return text.section(u'\n', 0, 0).trimmed();
}

void pass_to_qt(const HeldMessage& held) {
  const QMessageLogContext context(held.file.c_str(), held.line, held.function.c_str(),
                                   held.category.c_str());
  qt_own_handler(held.type, context, held.text);
}

void handle_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  std::unique_lock lock(qt_messages_lock);
  if (type == QtFatalMsg) {
    // Qt would abort (and maybe dump core) right after this returns, so end here. While
    // the display is being opened, the first message held back names the cause (such as
    // "could not connect to display"); the fatal one only says that Qt gave up.
    const QString reason = opening_display && !held_qt_messages.empty()
                               ? first_line(held_qt_messages.front().text)
                               : first_line(text);
    const std::string_view what =
        opening_display ? "не удалось создать окно" : "критическая ошибка Qt";
    if (std::this_thread::get_id() == main_thread) {
      report_failure(main_trace, what, reason.toStdString());
    } else {
      // The trace belongs to the main thread, which may be writing it right now.
      report_failure_without_trace(what, reason.toStdString());
    }
    std::_Exit(EXIT_FAILURE);
  }
  if (holding_qt_messages) {
    held_qt_messages.push_back({type, context.file ? context.file : "", context.line,
                                context.function ? context.function : "",
                                context.category ? context.category : "", text});
    return;
  }
  lock.unlock();  // Qt's handler may log again
  qt_own_handler(type, context, text);
}

}  // namespace

void hold_qt_messages(textform::TraceWriter& trace) {
  const std::lock_guard lock(qt_messages_lock);
  main_thread = std::this_thread::get_id();
  main_trace = &trace;
  holding_qt_messages = true;
  opening_display = true;
  qt_own_handler = qInstallMessageHandler(handle_qt_message);
  hold_stdio_stderr();
}

void mark_display_open() {
  const std::lock_guard lock(qt_messages_lock);
  opening_display = false;
}

void release_qt_messages() {
  std::vector<HeldMessage> held;
  {
    const std::lock_guard lock(qt_messages_lock);
    if (!holding_qt_messages) return;
    holding_qt_messages = false;
    opening_display = false;
    held.swap(held_qt_messages);
  }
  release_stdio_stderr();
  for (const HeldMessage& held_message : held) pass_to_qt(held_message);
}

}  // namespace olmiron
