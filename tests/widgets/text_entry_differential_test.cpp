// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// TextEntry against a plain QLineEdit: random rounds of operations over texts about the
// thresholds of a small excerpt, compared after every key and click, and the shortest
// rounds that showed each fault the random ones found. The driver, and the one list of
// what TextEntry gives up on purpose, is testing/text_entry_differential;
// fuzz_text_entry runs the same driver on libFuzzer's inputs.
#include "testing/text_entry_differential.h"

#include <QMetaType>
#include <QTest>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "testing/widget_differential.h"

using differential::EntryOperation;
using Kind = differential::EntryOperation::Kind;
using Operations = std::vector<EntryOperation>;
Q_DECLARE_METATYPE(Operations)

namespace {

QString repeated(QStringView piece, int times) {
  QString text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

}  // namespace

class TextEntryDifferentialTest : public QObject {
  Q_OBJECT

  differential::TextEntryDifferential driver_{differential::small_excerpt_characters};

 private slots:
  void matchesQLineEditAfterEveryStep() {
    const std::optional<std::string> failure = differential::run_rounds(
        "text_entry_differential", 20'240'601, 1'500, 160,
        [this](std::span<const std::uint8_t> input) { return driver_.run(input); });
    QVERIFY2(!failure, failure.value_or(std::string()).c_str());
  }

  // With the excerpt of 16 characters: the cursor stays a quarter of it (4) from an
  // edge that has text behind it, and a text of up to 32 is QLineEdit's whole.
  void matchesQLineEditWhereTheRoundsFoundFaults_data() {
    QTest::addColumn<Operations>("operations");
    const QString word = repeated(u"a", 40);
    const QString words = repeated(u"abc ", 10);
    QTest::newRow("a text whose excerpt would start inside a surrogate pair") << Operations{
        {.kind = Kind::set_text,
         .text = repeated(u"a", 16) + QStringLiteral("\U0001F600") + repeated(u"a", 15)}};
    QTest::newRow("Ctrl+Home on a text longer than twice the excerpt")
        << Operations{{.kind = Kind::set_text, .text = word},
                      {.kind = Kind::home, .modifiers = Qt::ControlModifier}};
    // Qt 6.4's QLineEdit first takes the selection back to the last word's start, and the
    // driver skips the step there; 6.8's deletes it all, as the entry does.
    QTest::newRow("Ctrl+Backspace over a selection of all of a long text")
        << Operations{{.kind = Kind::set_text, .text = words},
                      {.kind = Kind::select_all},
                      {.kind = Kind::backspace, .modifiers = Qt::ControlModifier}};
    QTest::newRow("Ctrl+Left in a word that runs past the excerpt's start")
        << Operations{{.kind = Kind::set_text, .text = word},
                      {.kind = Kind::left, .modifiers = Qt::ControlModifier}};
    QTest::newRow("typing a character outside the BMP over all of a long text")
        << Operations{{.kind = Kind::set_text, .text = word},
                      {.kind = Kind::select_all},
                      {.kind = Kind::type, .text = QStringLiteral("\U0001F600")}};
    QTest::newRow("Left over a letter with more combining marks than a quarter excerpt")
        << Operations{{.kind = Kind::set_text, .text = u'K' + repeated(u"\u0301", 40)},
                      {.kind = Kind::left}};
    const QString marks = repeated(u"\u0301", 40);
    QTest::newRow("Delete before a letter whose marks run past the excerpt's end")
        << Operations{{.kind = Kind::set_text, .text = repeated(u"a", 20) + u'K' + marks},
                      {.kind = Kind::home},
                      {.kind = Kind::right, .times = 20},
                      {.kind = Kind::del}};
    QTest::newRow("Ctrl+Shift+Backspace before marks that run past the excerpt's end")
        << Operations{
               {.kind = Kind::set_text, .text = marks},
               {.kind = Kind::left},
               {.kind = Kind::backspace, .modifiers = Qt::ControlModifier | Qt::ShiftModifier}};
    // Left moves from the cursor under the Windows scheme of the offscreen platform, and
    // takes it to the selection's start under X11's.
    QTest::newRow("Left over a selection, after a letter whose marks start past the excerpt")
        << Operations{{.kind = Kind::set_text, .text = u'x' + marks + QStringLiteral("ab")},
                      {.kind = Kind::end},
                      {.kind = Kind::left, .modifiers = Qt::ShiftModifier, .times = 2},
                      {.kind = Kind::left}};
    // Keys of the X11 scheme only: elsewhere neither widget has them.
    QTest::newRow("deleting to the line's end, and the whole line, of a long text")
        << Operations{{.kind = Kind::set_text, .text = words},
                      {.kind = Kind::home},
                      {.kind = Kind::right, .times = 5},
                      {.kind = Kind::delete_to_end},
                      {.kind = Kind::set_text, .text = words},
                      {.kind = Kind::left, .times = 3},
                      {.kind = Kind::delete_line}};
    QTest::newRow("Shift+click at the excerpt's edge, the selection's anchor beyond it")
        << Operations{{.kind = Kind::set_text, .text = repeated(u"a", 48)},
                      {.kind = Kind::home, .modifiers = Qt::ShiftModifier},
                      {.kind = Kind::click, .modifiers = Qt::ShiftModifier, .position = 16}};
  }
  void matchesQLineEditWhereTheRoundsFoundFaults() {
    QFETCH(Operations, operations);
    const std::optional<std::string> failure = driver_.run(operations);
    QVERIFY2(!failure, failure.value_or(std::string()).c_str());
  }
};

QTEST_MAIN(TextEntryDifferentialTest)
#include "text_entry_differential_test.moc"
