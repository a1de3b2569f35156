// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The trace writer: buffered, failure-proof output of the diagnostic trace lines.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct iovec;  // <sys/uio.h>, needed only by the writer's own code

namespace textform {

// Makes the standard descriptors safe to use: any of 0, 1 and 2 that is closed is
// opened on /dev/null (otherwise the next file the process opens would take its
// number and receive the trace), and SIGPIPE is ignored, so a reader that goes away
// shows up as a failed write. Every entry point calls this first.
void prepare_standard_streams() noexcept;

// Collects trace output and writes it in large blocks. Short pieces are copied into
// a block buffer; long pieces given to put_ref() are written straight from the
// caller's memory with writev, so a text that repeats on many lines is formatted once.
// A failed write (closed pipe, full disk, bad descriptor) silently turns the writer
// inactive; EINTR, short writes and EAGAIN are carried through. Callers test active()
// to skip formatting lines that nobody will read.
class TraceWriter {
 public:
  // Writes to `fd`, which it does not own. Inactive from the start when `fd` is
  // /dev/null or not open.
  explicit TraceWriter(int fd);
  // Appends everything written to `out` at each flush: for tests.
  [[nodiscard]] static TraceWriter capturing(std::string& out);
  // Accepts nothing and reports itself inactive.
  [[nodiscard]] static TraceWriter discarding();

  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  ~TraceWriter();

  [[nodiscard]] bool active() const noexcept { return active_; }
  // Bytes handed over to the descriptor or the capture string so far.
  [[nodiscard]] std::size_t written() const noexcept { return written_; }

  // Writes `bytes`, copying them.
  void put(std::string_view bytes) {
    if (active_ && bytes.size() <= stage_bytes - staged_) {
      if (!bytes.empty()) std::memcpy(stage_.get() + staged_, bytes.data(), bytes.size());
      staged_ += bytes.size();
    } else {
      put_slow(bytes);
    }
  }
  // Writes `bytes` without copying them: they must stay valid and unchanged until
  // the next flush(). Short pieces are copied anyway.
  void put_ref(std::string_view bytes);
  // Hands everything collected to the descriptor (or the capture string).
  void flush() noexcept;

 private:
  static constexpr std::size_t stage_bytes = std::size_t{1} << 18;

  TraceWriter(int fd, std::string* capture, bool active);
  void put_slow(std::string_view bytes);
  void close_staged_run();
  void write_pending() noexcept;

  int fd_;
  std::string* capture_;
  bool active_;
  std::unique_ptr<char[]> stage_;
  std::size_t staged_ = 0;     // bytes used in stage_
  std::size_t run_start_ = 0;  // first staged byte not yet covered by an entry of pending_
  std::vector<iovec> pending_;
  std::size_t written_ = 0;
};

namespace detail {
// An integer that a trace line shows as a decimal number. A bool or a char is no count:
// passing one is a mistake that should not compile.
template <class T>
concept DecimalItem = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

inline void put_item(TraceWriter& trace, std::string_view text) {
  trace.put(text);
}
template <DecimalItem Integer>
void put_item(TraceWriter& trace, Integer value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  trace.put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}
}  // namespace detail

// Writes one trace line: the items joined by one space and ended by a line feed.
// Text items (already rendered text forms, or words standing alone) are written as
// they are, integers in decimal. Nothing is formatted when the writer is inactive.
template <class First, class... Rest>
void write_line(TraceWriter& trace, const First& first, const Rest&... rest) {
  if (!trace.active()) return;
  detail::put_item(trace, first);
  ((trace.put(" "), detail::put_item(trace, rest)), ...);
  trace.put("\n");
}

// Flushes `trace` when the scope ends, however it ends.
class FlushOnExit {
 public:
  explicit FlushOnExit(TraceWriter& trace) : trace_(trace) {}
  FlushOnExit(const FlushOnExit&) = delete;
  FlushOnExit& operator=(const FlushOnExit&) = delete;
  ~FlushOnExit() { trace_.flush(); }

 private:
  TraceWriter& trace_;
};

}  // namespace textform
