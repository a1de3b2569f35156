// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textform/trace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using textform::TraceWriter;

TEST(Trace, LinesJoinItemsWithOneSpace) {
  std::string out;
  {
    TraceWriter trace = TraceWriter::capturing(out);
    textform::write_line(trace, "['a'] слова после слова", "a");
    textform::write_line(trace, 1, "");  // an empty word leaves nothing after its separator
    textform::write_line(trace, std::size_t{42});
    textform::write_line(trace, -7, "b");
  }
  EXPECT_EQ(out, "['a'] слова после слова a\n1 \n42\n-7 b\n");
}

TEST(Trace, ReferencedAndCopiedPiecesKeepTheirOrder) {
  const std::string big(5000, 'x');     // written by reference
  const std::string huge(300000, 'y');  // larger than the block buffer
  std::string expected;
  std::string out;
  {
    TraceWriter trace = TraceWriter::capturing(out);
    for (int i = 0; i < 3000; ++i) {  // more pieces than one writev takes
      trace.put_ref(big);
      textform::write_line(trace, i);
      expected += big + std::to_string(i) + "\n";
    }
    trace.put(huge);
    trace.put_ref("short");
    expected += huge + "short";
  }
  EXPECT_EQ(out.size(), expected.size());
  EXPECT_TRUE(out == expected);
}

// Runs `body` in a child process and gives its exit status (or 128 + signal).
int in_child(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) std::_Exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Writes about 50 MB of trace and reports whether the writer still thinks anyone reads it.
bool write_a_lot(TraceWriter& trace) {
  const std::string line(10000, 'z');
  for (int i = 0; i < 5000; ++i) {
    trace.put_ref(line);
    trace.put("\n");
  }
  trace.flush();
  return trace.active();
}

// Standard output that nobody can read, whatever the reason: the trace goes nowhere,
// silently, and the process lives on. Each row sets up descriptor 1 in a child process
// and gives 0 when all went well. Whether the writer is active at the start tells a
// descriptor known to be unread (closed, /dev/null) from one that fails only when
// written to.
TEST(Trace, UnreadStandardOutputIsDroppedSilently) {
  const struct {
    std::string_view name;
    std::function<bool()> set_up_stdout;  // false: the row could not be set up
    bool active_at_start;
  } cases[] = {
      {.name = "closed: reopened on /dev/null",
       .set_up_stdout = [] { return ::close(STDOUT_FILENO) == 0; },
       .active_at_start = false},
      {.name = "/dev/null",
       .set_up_stdout =
           [] {
             const int null = ::open("/dev/null", O_WRONLY);
             return null >= 0 && ::dup2(null, STDOUT_FILENO) == STDOUT_FILENO;
           },
       .active_at_start = false},
      {.name = "a full disk",
       .set_up_stdout =
           [] {
             const int full = ::open("/dev/full", O_WRONLY);
             return full >= 0 && ::dup2(full, STDOUT_FILENO) == STDOUT_FILENO;
           },
       .active_at_start = true},
      {.name = "a pipe whose reader has gone",
       .set_up_stdout =
           [] {
             int ends[2];
             if (::pipe(ends) != 0 || ::dup2(ends[1], STDOUT_FILENO) != STDOUT_FILENO) return false;
             ::close(ends[1]);
             ::close(ends[0]);  // nobody will ever read
             return true;
           },
       .active_at_start = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(in_child([&] {
                if (!c.set_up_stdout()) return 10;
                textform::prepare_standard_streams();
                // Descriptor 1 is taken, so a file opened now cannot become stdout.
                const int file = ::open("/dev/zero", O_RDONLY);
                if (file == STDOUT_FILENO) return 11;
                TraceWriter trace(STDOUT_FILENO);
                if (trace.active() != c.active_at_start) return 12;
                return write_a_lot(trace) ? 13 : 0;  // a signal would give 128 + its number
              }),
              0);
  }
}

TEST(Trace, NonBlockingPipeGetsEveryByteInOrder) {
  // Numbered lines, long enough to go by reference, through a pipe that keeps
  // answering EAGAIN and taking part of a write while a slow reader catches up.
  const auto numbered_line = [](int i) {
    return std::to_string(i) + std::string(9000, 'z') + '\n';
  };
  constexpr int line_count = 5000;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ends[0]);
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    TraceWriter trace(ends[1]);
    std::vector<std::string> lines;
    lines.reserve(line_count);
    for (int i = 0; i < line_count; ++i) {
      lines.push_back(numbered_line(i));
      trace.put_ref(lines.back());
    }
    trace.flush();
    std::_Exit(trace.active() ? 0 : 1);
  }
  ::close(ends[1]);
  std::string received;
  char buffer[1 << 16];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    ASSERT_GT(n, 0);
    received.append(buffer, static_cast<std::size_t>(n));
    if (received.size() < 1000000) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ::close(ends[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string expected;
  for (int i = 0; i < line_count; ++i) expected += numbered_line(i);
  EXPECT_EQ(received.size(), expected.size());
  EXPECT_TRUE(received == expected);
}

}  // namespace
