// A long run of the main window in-process, shared by the soak test and the benchmark
// that prints its memory curve: rounds of one rebuild through the entry and ten
// presses of Generate, over texts of a few hundred words.
#pragma once

#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QToolTip>
#include <cstddef>
#include <random>

#include "app/program.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count (its header comes with clang only, not with g++).
extern "C" std::size_t
__sanitizer_get_current_allocated_bytes();  // NOLINT(bugprone-reserved-identifier)
#endif

namespace soak {

inline constexpr int rounds = 1000;
inline constexpr int presses_per_round = 10;
// Every this many rounds the text is one whose chain fails every press, so that the
// failure path (the report and the balloon) is soaked too.
inline constexpr int dead_end_every = 50;

[[nodiscard]] inline bool is_dead_end_round(int round) {
  return round % dead_end_every == dead_end_every - 1;
}

// The memory this process holds, in bytes: its resident memory, from /proc/self/statm
// (0 when unknown). Under AddressSanitizer, whose quarantine keeps freed blocks
// resident on purpose, it is instead the heap that the program has allocated and not
// freed, as the sanitizer's allocator counts it.
[[nodiscard]] inline std::size_t memory_held() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#endif
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  if (fields.size() < 2) return 0;
  return fields[1].toULongLong() * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The text of `round`: 200 to 400 words from a vocabulary of 40, repeatable, ending on
// its first word so that no part of its chain is a dead end. A dead-end round gives
// two words instead, the second without a follower: every press then fails.
[[nodiscard]] inline QString text_for_round(int round) {
  if (is_dead_end_round(round)) {
    return QStringLiteral("слово%1 конец").arg(round);
  }
  std::mt19937 random(static_cast<std::mt19937::result_type>(round));
  std::uniform_int_distribution<int> words(200, 400);
  std::uniform_int_distribution<int> vocabulary(0, 39);
  const int count = words(random);
  QString text = QStringLiteral("слово%1").arg(vocabulary(random));
  const QString first = text;
  for (int i = 1; i + 1 < count; ++i) text += QStringLiteral(" слово%1").arg(vocabulary(random));
  return text + u' ' + first;
}

struct RoundResult {
  int failed_presses = 0;
  bool every_result_has_nine_words = true;  // of the presses that did not fail
};

// A click, and then what the event loop does before the next one: paint, and deliver
// what Qt posted meanwhile (without this, the platform's events for each balloon pile
// up, which no running program sees).
inline void click(QPushButton* pressed) {
  QTest::mouseClick(pressed, Qt::LeftButton);
  QApplication::processEvents();
}

// Rebuilds the chain from text_for_round(round) as a user does, then presses Generate
// presses_per_round times. A press failed when it put up the failure balloon, which
// each action first takes down.
inline RoundResult run_round(int round) {
  RoundResult result;
  olmiron::changer->setText(text_for_round(round));
  click(olmiron::change);
  for (int press = 0; press < presses_per_round; ++press) {
    QTest::mouseClick(olmiron::button, Qt::LeftButton);
    // Looked at before the event loop runs: the offscreen platform takes a balloon
    // down at the first event.
    const bool failed = QToolTip::isVisible();
    QApplication::processEvents();
    if (failed) {
      ++result.failed_presses;
    } else if (olmiron::answerr->text().count(QStringLiteral("', '")) != 8) {
      result.every_result_has_nine_words = false;
    }
  }
  return result;
}

}  // namespace soak
