// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testing/soak.h"

#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <random>

#include "app/failure_notice.h"
#include "app/program.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count (its header comes with clang only, not with g++).
extern "C" std::size_t
__sanitizer_get_current_allocated_bytes();  // NOLINT(bugprone-reserved-identifier)
#endif

namespace soak {

namespace {

// A click, and then what the event loop does before the next one: paint, and deliver
// what Qt posted meanwhile (without this, the platform's events for each notice pile
// up, which no running program sees).
void click(QPushButton* pressed) {
  QTest::mouseClick(pressed, Qt::LeftButton);
  QApplication::processEvents();
}

}  // namespace

std::size_t memory_held() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#endif
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  if (fields.size() < 2) return 0;
  return fields[1].toULongLong() * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

QString text_for_round(int round) {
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

RoundResult run_round(int round) {
  RoundResult result;
  olmiron::changer->setText(text_for_round(round));
  click(olmiron::change);
  for (int press = 0; press < presses_per_round; ++press) {
    QTest::mouseClick(olmiron::button, Qt::LeftButton);
    const auto* notice = olmiron::root->findChild<olmiron::FailureNotice*>();
    const bool failed = notice != nullptr && notice->isVisible();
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
