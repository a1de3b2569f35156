// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// A pipe with a reader thread that drains it as fast as it can, like `cat > /dev/null`.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <thread>
#include <vector>

namespace bench {

class DrainedPipe {
 public:
  DrainedPipe() {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
    read_end_ = ends[0];
    write_end_ = ends[1];
    reader_ = std::thread([this] {
      std::vector<char> buffer(1 << 17);  // what cat reads at a time
      while (::read(read_end_, buffer.data(), buffer.size()) > 0) {
      }
    });
  }
  DrainedPipe(const DrainedPipe&) = delete;
  DrainedPipe& operator=(const DrainedPipe&) = delete;
  ~DrainedPipe() {
    ::close(write_end_);
    reader_.join();
    ::close(read_end_);
  }
  [[nodiscard]] int write_end() const { return write_end_; }

  // Moves `bytes` through the pipe with plain writes of 128 KiB, as cat does.
  void write_plain(std::size_t bytes) const {
    static const std::vector<char> block(1 << 17, 'x');
    while (bytes > 0) {
      const std::size_t n = std::min(bytes, block.size());
      if (::write(write_end_, block.data(), n) != static_cast<ssize_t>(n)) {
        throw std::runtime_error("write failed");
      }
      bytes -= n;
    }
  }

 private:
  int read_end_ = -1;
  int write_end_ = -1;
  std::thread reader_;
};

}  // namespace bench
