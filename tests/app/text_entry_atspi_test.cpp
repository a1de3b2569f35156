// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The text entry as a screen reader reaches it over AT-SPI: on the accessibility bus
// that with_a11y_bus.sh starts, with Qt's bridge on, gdbus walks from the registry to
// the entry and reads it as assistive technology does. With five million characters in
// it, of which QLineEdit holds ten thousand, the entry's Text interface has them all: its
// length, its text at the start, the middle and the end, a bounded line, and the caret.
//   with_xvfb.sh with_a11y_bus.sh text_entry_atspi_test   (ctest's app.text_entry_atspi)
#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <optional>

#include "app/program.h"
#include "app/widgets/accessible_text.h"
#include "testing/window_fixture.h"
#include "tests/app/atspi_client.h"

using atspi_client::Bus;
using atspi_client::first_string;

namespace {

// The numbers in gdbus's print of a reply, such as ('text', 10, 20).
QList<qsizetype> numbers_in(const QString& reply) {
  static const QRegularExpression number(QStringLiteral("(?:, |<|\\()(-?\\d+)(?=[,>)])"));
  QList<qsizetype> numbers;
  for (const QRegularExpressionMatch& match : number.globalMatch(reply)) {
    numbers.append(match.captured(1).toLongLong());
  }
  return numbers;
}

// Distinct neighbours, so that a character out of place shows in a comparison.
QString numbered_text(qsizetype size) {
  QString text;
  text.reserve(size + 16);
  for (qsizetype i = 0; text.size() < size; ++i) text += QString::number(i) + u'.';
  text.truncate(size);
  return text;
}

}  // namespace

class TextEntryAtspiTest : public QObject {
  Q_OBJECT

  fixtures::WindowFixture window_;

 private slots:
  void initTestCase() {
    QVERIFY2(fixtures::WindowFixture::prepare_process(), "the built icon's folder");
  }
  void init() {
    QVERIFY(window_.open());
    QVERIFY(QTest::qWaitForWindowExposed(olmiron::root.get()));
  }
  void cleanup() { window_.close(); }

  void screenReaderReadsAHugeEntryThroughItsText() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const std::optional<Bus> found_bus = Bus::ofSession();
    QVERIFY2(found_bus.has_value(), "no accessibility bus: run under with_a11y_bus.sh");
    const Bus bus = found_bus.value_or(Bus(QString()));
    const QString text = numbered_text(5'000'006);
    olmiron::changer->setText(text);

    // On a busy machine the bridge and the registry take more than ten seconds to meet.
    QTRY_VERIFY_WITH_TIMEOUT(!bus.programs().isEmpty(), 60'000);
    const std::optional<std::pair<QString, QString>> entry =
        bus.find(olmiron::changer->accessibleName());
    QVERIFY2(entry, "no object named as the entry");
    const std::pair<QString, QString> found = entry.value_or(std::pair<QString, QString>{});
    const QString& name = found.first;
    const QString& path = found.second;
    const QString text_interface = QStringLiteral("org.a11y.atspi.Text");
    const auto call = [&](const char* method, const QStringList& arguments) {
      return bus.call(name, path, text_interface + u'.' + QLatin1String(method), arguments)
          .value_or(QStringLiteral("(no reply)"));
    };
    QCOMPARE(
        first_string(bus.call(name, path, QStringLiteral("org.a11y.atspi.Accessible.GetRoleName"))
                         .value_or(QString())),
        QStringLiteral("text"));
    QCOMPARE(bus.property(name, path, text_interface, QStringLiteral("CharacterCount")),
             QStringLiteral("(<5000006>,)"));
    for (const qsizetype place : {0, 2'500'000, 4'999'996}) {
      QCOMPARE(first_string(call("GetText", {QString::number(place), QString::number(place + 10)})),
               text.mid(place, 10));
      // A line from its start, 5, is a piece of at most the bounded length around it.
      const QString line = call("GetTextAtOffset", {QString::number(place), QStringLiteral("5")});
      const QList<qsizetype> bounds = numbers_in(line);
      QVERIFY2(bounds.size() >= 2, qPrintable(line.left(200)));
      const qsizetype start = bounds[bounds.size() - 2];
      const qsizetype end = bounds.back();
      QVERIFY2(
          start <= place && place < end && end - start <= olmiron::default_piece_bounds.longest(),
          qPrintable(QStringLiteral("%1: %2-%3").arg(place).arg(start).arg(end)));
      QCOMPARE(first_string(line), text.mid(start, end - start));
    }

    // The caret, where setText left it and where a screen reader puts it.
    QCOMPARE(bus.property(name, path, text_interface, QStringLiteral("CaretOffset")),
             QStringLiteral("(<5000006>,)"));
    QCOMPARE(call("SetCaretOffset", {QStringLiteral("2500000")}), QStringLiteral("(true,)"));
    QCOMPARE(olmiron::changer->cursorInText(), 2'500'000);
    QCOMPARE(bus.property(name, path, text_interface, QStringLiteral("CaretOffset")),
             QStringLiteral("(<2500000>,)"));
    QVERIFY(olmiron::changer->QLineEdit::text().size() <=
            2 * olmiron::TextEntry::default_excerpt_characters);
  }
};

QTEST_MAIN(TextEntryAtspiTest)
#include "text_entry_atspi_test.moc"
