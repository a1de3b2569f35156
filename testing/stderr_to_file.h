// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's reports on stderr, caught in-process: while a StderrToFile lives,
// stderr goes to a temporary file of its own.
#pragma once

#include <unistd.h>

#include <QString>
#include <QTemporaryFile>
#include <QtGlobal>

namespace fixtures {

// Sends stderr to a temporary file for as long as it lives; text() reads what came.
// Tests may send the trace to the same file (fd()) to see the order of the two.
class StderrToFile {
 public:
  StderrToFile() : saved_(::dup(STDERR_FILENO)) {
    if (!file_.open()) qFatal("cannot create a temporary file");
    ::dup2(file_.handle(), STDERR_FILENO);
  }
  StderrToFile(const StderrToFile&) = delete;
  StderrToFile& operator=(const StderrToFile&) = delete;
  ~StderrToFile() { restore(); }

  [[nodiscard]] int fd() const { return file_.handle(); }
  // Puts stderr back, and gives all that came meanwhile.
  QString text() {
    restore();
    file_.seek(0);
    return QString::fromUtf8(file_.readAll());
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  QTemporaryFile file_;
  int saved_;
};

}  // namespace fixtures
