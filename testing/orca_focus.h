// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's window in-process while Orca listens (tests/app/with_orca.sh): the
// keyboard focus taken to the result label from Generate by Shift+Tab pressed on the X
// server, as a user does, and Orca's speech of it waited for in the speech server's log.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace fixtures {

// The speech server's log (SPEECH_DISPATCHER_LOG), which grows as Orca speaks.
class SpeechLog {
 public:
  explicit SpeechLog(QString path) : path_(std::move(path)) {}

  [[nodiscard]] qint64 size() const;
  // Whether Orca queued a text with `words` in it after `from` bytes of the log.
  [[nodiscard]] bool spoke_after(qint64 from, const QByteArray& words) const;
  // Runs the event loop until Orca has spoken `words` after `from`, or ten seconds
  // have gone by: false then.
  [[nodiscard]] bool wait_to_speak(qint64 from, const QByteArray& words) const;
  // Runs the event loop until nothing more has been queued for `quiet_ms`, or ten
  // seconds have gone by: Orca has said what it had to.
  void wait_for_quiet(int quiet_ms) const;

 private:
  QString path_;
};

// Milliseconds from Shift+Tab on Generate, with Orca's focus there, to Orca's first
// speech of the label (its role's name, or the start of its text); none when Orca said
// nothing of it within thirty seconds. The window must be active and the result a list.
[[nodiscard]] std::optional<qint64> time_to_label_speech(const SpeechLog& log);

}  // namespace fixtures
