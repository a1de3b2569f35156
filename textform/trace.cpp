// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textform/trace.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

namespace textform {

namespace {

// Below this a piece is cheaper to copy than to give an iovec of its own.
constexpr std::size_t min_reference_bytes = 4096;
constexpr std::size_t max_pending_iovecs = IOV_MAX;
constexpr std::size_t pipe_bytes = std::size_t{1} << 20;

bool is_dev_null(int fd) {
  struct stat target = {};
  struct stat null_device = {};
  if (::fstat(fd, &target) != 0) return true;  // not open: nobody can read it
  if (!S_ISCHR(target.st_mode)) return false;
  return ::stat("/dev/null", &null_device) == 0 && S_ISCHR(null_device.st_mode) &&
         target.st_rdev == null_device.st_rdev;
}

void wait_until_writable(int fd) noexcept {
  pollfd request{.fd = fd, .events = POLLOUT, .revents = 0};
  // Any outcome is fine: the next write either succeeds or reports the real error.
  (void)::poll(&request, 1, -1);
}

// Moves `next` and `left` past `written` bytes of the pieces they hold, leaving the first
// piece that is written only in part starting where its rest begins.
void skip_written(iovec*& next, std::size_t& left, std::size_t written) noexcept {
  while (left > 0 && written >= next->iov_len) {
    written -= next->iov_len;
    ++next;
    --left;
  }
  if (left > 0) {
    next->iov_base = static_cast<char*>(next->iov_base) + written;
    next->iov_len -= written;
  }
}

// Writes all of `pieces` to `fd`, max_pending_iovecs at a time, waiting while a
// non-blocking descriptor is full and retrying after a signal; adds what was written to
// `written`. False when the descriptor refuses more. The pieces are left consumed.
bool write_all(int fd, std::vector<iovec>& pieces, std::size_t& written) noexcept {
  iovec* next = pieces.data();
  std::size_t left = pieces.size();
  while (left > 0) {
    const ssize_t result = ::writev(fd, next, static_cast<int>(std::min(left, max_pending_iovecs)));
    if (result < 0 && errno == EINTR) continue;
    if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait_until_writable(fd);
      continue;
    }
    if (result <= 0) return false;
    written += static_cast<std::size_t>(result);
    skip_written(next, left, static_cast<std::size_t>(result));
  }
  return true;
}

}  // namespace

void prepare_standard_streams() noexcept {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // open() takes the lowest free descriptor, which is `fd` itself since the
      // lower ones are open by now.
      const int opened = ::open("/dev/null", O_RDWR);
      if (opened != -1 && opened != fd) {
        ::dup2(opened, fd);
        ::close(opened);
      }
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
}

TraceWriter::TraceWriter(int fd) : TraceWriter(fd, nullptr, !is_dev_null(fd)) {
  struct stat target = {};
  if (active_ && ::fstat(fd, &target) == 0 && S_ISFIFO(target.st_mode)) {
    // A pipe of the default 64 KiB holds less than one block: the reader would sit idle
    // while the next block is formatted. With a larger pipe both sides keep moving. Not
    // being allowed a larger one only costs speed.
    (void)::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(pipe_bytes));
  }
}

TraceWriter::TraceWriter(int fd, std::string* capture, bool active)
    : fd_(fd), capture_(capture), active_(active) {
  if (active_) {
    stage_ = std::make_unique_for_overwrite<char[]>(stage_bytes);
    pending_.reserve(max_pending_iovecs);
  }
}

TraceWriter TraceWriter::capturing(std::string& out) {
  return TraceWriter(-1, &out, true);
}

TraceWriter TraceWriter::discarding() {
  return TraceWriter(-1, nullptr, false);
}

TraceWriter::~TraceWriter() {
  flush();
}

void TraceWriter::put_slow(std::string_view bytes) {
  if (!active_ || bytes.empty()) return;
  if (bytes.size() > stage_bytes - staged_) {
    flush();
    if (!active_) return;
    if (bytes.size() >= stage_bytes) {
      // Too long to stage: write it now, while the caller's memory is certainly valid.
      pending_.push_back({const_cast<char*>(bytes.data()), bytes.size()});
      write_pending();
      return;
    }
  }
  std::memcpy(stage_.get() + staged_, bytes.data(), bytes.size());
  staged_ += bytes.size();
}

void TraceWriter::put_ref(std::string_view bytes) {
  if (bytes.size() < min_reference_bytes) {
    put(bytes);
    return;
  }
  if (!active_) return;
  // One slot for the staged run that may follow this piece.
  if (pending_.size() + 3 > max_pending_iovecs) {
    flush();
    if (!active_) return;
  }
  close_staged_run();
  pending_.push_back({const_cast<char*>(bytes.data()), bytes.size()});
}

void TraceWriter::close_staged_run() {
  if (staged_ > run_start_) {
    pending_.push_back({stage_.get() + run_start_, staged_ - run_start_});
    run_start_ = staged_;
  }
}

void TraceWriter::flush() noexcept {
  if (!active_) return;
  close_staged_run();
  write_pending();
}

void TraceWriter::write_pending() noexcept {
  if (capture_ != nullptr) {
    for (const iovec& piece : pending_) {
      capture_->append(static_cast<const char*>(piece.iov_base), piece.iov_len);
      written_ += piece.iov_len;
    }
  } else if (!write_all(fd_, pending_, written_)) {
    active_ = false;  // EPIPE, ENOSPC, EIO, EBADF...: the trace is lost from here on
  }
  pending_.clear();
  staged_ = 0;
  run_start_ = 0;
  if (!active_) stage_.reset();
}

}  // namespace textform
