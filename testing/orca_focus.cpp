// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testing/orca_focus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "app/program.h"

namespace fixtures {

namespace {

// What the speech server writes of each text it is given.
constexpr QByteArrayView queued_mark = "Queueing message";

}  // namespace

qint64 SpeechLog::size() const {
  return QFileInfo(path_).size();
}

bool SpeechLog::spoke_after(qint64 from, const QByteArray& words) const {
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly) || !file.seek(from)) return false;
  const QByteArray added = file.readAll();
  const qsizetype queued = added.indexOf(queued_mark);
  return queued >= 0 && added.indexOf(words, queued) >= 0;
}

bool SpeechLog::wait_to_speak(qint64 from, const QByteArray& words) const {
  QElapsedTimer waited;
  waited.start();
  while (!spoke_after(from, words)) {
    if (waited.elapsed() > 10'000) return false;
    QTest::qWait(20);
  }
  return true;
}

void SpeechLog::wait_for_quiet(int quiet_ms) const {
  QElapsedTimer total;
  total.start();
  qint64 seen = size();
  QElapsedTimer quiet;
  quiet.start();
  while (quiet.elapsed() < quiet_ms && total.elapsed() < 10'000) {
    QTest::qWait(20);
    if (const qint64 now = size(); now != seen) {
      seen = now;
      quiet.restart();
    }
  }
}

std::optional<qint64> time_to_label_speech(const SpeechLog& log) {
  // Generate takes the focus from another button, and Orca has told of it: else events
  // that Orca takes in together may leave its focus where it was.
  if (olmiron::button->hasFocus()) {
    const qint64 before = log.size();
    olmiron::change->setFocus();
    static_cast<void>(log.wait_to_speak(before, "button"));
  }
  qint64 before = log.size();
  olmiron::button->setFocus();
  if (!log.wait_to_speak(before, QStringLiteral("Сгенерировать").toUtf8())) return std::nullopt;
  log.wait_for_quiet(500);
  // Orca 43 ends what it says of an object with its role, "label"; Orca 48 speaks the
  // label's text, which starts with the first word in quotes.
  const QString result = olmiron::answerr->text();
  const qsizetype word_end = result.indexOf(u'\'', 2);
  const QString first_word = result.mid(2, word_end < 0 ? -1 : word_end - 2);
  QString spoken_start = u'\'' + first_word.left(20);
  if (first_word.size() <= 20) spoken_start += u'\'';
  const QByteArray label_spoken = spoken_start.toUtf8();
  before = log.size();
  QElapsedTimer since_key;
  since_key.start();
  QProcess::startDetached(QStringLiteral("xdotool"),
                          {QStringLiteral("key"), QStringLiteral("shift+Tab")});
  while (since_key.elapsed() < 30'000) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (log.spoke_after(before, "label") || log.spoke_after(before, label_spoken)) {
      return since_key.elapsed();
    }
  }
  return std::nullopt;
}

}  // namespace fixtures
