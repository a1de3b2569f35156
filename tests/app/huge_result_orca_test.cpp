// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// A result of nine million characters as a user of Orca meets it: the program's window
// in-process while Orca listens, the focus taken to the label by Shift+Tab on the X
// server, and Orca's speech of it: Orca 43 speaks its name, the result's start and its
// length; Orca 48 the start of its text, as far as a range reaches. What
// Orca fetched meanwhile is checked in its debug log once Orca is done (orca_fetches.sh,
// which ctest's app.huge_result_orca runs this under).
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <optional>

#include "app/program.h"
#include "markov/build.h"
#include "testing/orca_focus.h"
#include "testing/window_fixture.h"

class HugeResultOrcaTest : public QObject {
  Q_OBJECT

  fixtures::WindowFixture window_;

 private slots:
  void initTestCase() {
    QVERIFY2(fixtures::WindowFixture::prepare_process(), "the built icon's folder");
  }
  void init() {
    QVERIFY(window_.open());
    window_.discard_trace();
    olmiron::root->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(olmiron::root.get()));
  }
  void cleanup() { window_.close(); }

  void orcaSpeaksAHugeResultWhenTheFocusReachesIt() {
    const QString log_path = qEnvironmentVariable("SPEECH_DISPATCHER_LOG");
    QVERIFY2(!log_path.isEmpty(), "no speech server's log: run under with_orca.sh");
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 30'000);
    const fixtures::SpeechLog log(log_path);
    // The chain is built from the text as the change of chain builds it, but not through
    // the entry: its own event for a new text of two million characters would put them
    // in Orca's log, which this test reads for what Orca fetched.
    const QString word(1'000'000, u'ж');
    olmiron::chain = markov::gen((word + u' ' + word).toStdString(), *olmiron::trace);
    fixtures::press_generate();
    QCOMPARE(olmiron::answerr->text().size(), 9'000'036);
    log.wait_for_quiet(2'000);
    QVERIFY2(fixtures::time_to_label_speech(log).has_value(), "Orca did not speak the label");
    QVERIFY(olmiron::answerr->hasFocus());
  }
};

QTEST_MAIN(HugeResultOrcaTest)
#include "huge_result_orca_test.moc"
