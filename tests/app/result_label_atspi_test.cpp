// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The result label as a screen reader reaches it over AT-SPI: on the accessibility bus
// that with_a11y_bus.sh starts, with Qt's bridge on, gdbus walks from the registry to
// the label and reads it as assistive technology does. A result of nine million
// characters is named by its start and length, and read at its start, middle and end
// through the label's Text interface.
//   with_xvfb.sh with_a11y_bus.sh result_label_atspi_test   (ctest's app.result_label_atspi)
#include <QTest>
#include <optional>

#include "app/program.h"
#include "app/widgets/accessible_text.h"
#include "testing/window_fixture.h"
#include "tests/app/atspi_client.h"

using atspi_client::first_string;
using fixtures::change_chain_to;
using fixtures::press_generate;

class ResultLabelAtspiTest : public QObject {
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

  void screenReaderReadsAHugeResultThroughTheLabelsText() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const std::optional<atspi_client::Bus> session_bus = atspi_client::Bus::ofSession();
    QVERIFY2(session_bus.has_value(), "no accessibility bus: run under with_a11y_bus.sh");
    const atspi_client::Bus bus = session_bus.value_or(atspi_client::Bus(QString()));

    const QString word(1'000'000, u'ж');
    window_.discard_trace();
    change_chain_to(word + u' ' + word);
    press_generate();
    window_.capture_trace();
    const QString result = olmiron::answerr->text();
    QCOMPARE(result.size(), 9'000'036);

    // The program, once its bridge has told the registry of it; then its window's
    // children, among which is the label named by the result's start. On a busy machine
    // the bridge and the registry take more than ten seconds to meet.
    const auto programs_known = [&] { return !bus.programs().isEmpty(); };
    QTRY_VERIFY_WITH_TIMEOUT(programs_known(), 60'000);
    const QString expected_name = olmiron::accessible_name_of(result);
    const std::optional<std::pair<QString, QString>> label = bus.find(expected_name);
    QVERIFY2(label, qPrintable(QStringLiteral("no object named %1").arg(expected_name)));
    QVERIFY(expected_name.size() < 100);
    const std::pair<QString, QString> found = label.value_or(std::pair<QString, QString>{});
    const QString& name = found.first;
    const QString& path = found.second;
    const QString role =
        bus.call(name, path, QStringLiteral("org.a11y.atspi.Accessible.GetRoleName"))
            .value_or(QString());
    QCOMPARE(first_string(role), QStringLiteral("label"));

    // Its whole length, and its text at the start, the middle and the end.
    const QString count = bus.property(name, path, QStringLiteral("org.a11y.atspi.Text"),
                                       QStringLiteral("CharacterCount"))
                              .value_or(QStringLiteral("(no reply)"));
    QCOMPARE(count, QStringLiteral("(<9000036>,)"));
    const auto text_of = [&](int start, int end) {
      return first_string(bus.call(name, path, QStringLiteral("org.a11y.atspi.Text.GetText"),
                                   {QString::number(start), QString::number(end)})
                              .value_or(QStringLiteral("'(no reply)'")));
    };
    QCOMPARE(text_of(0, 10), result.left(10));
    QCOMPARE(text_of(9'000'026, 9'000'036), result.right(10));
    QCOMPARE(text_of(4'500'000, 4'500'005), QString(5, u'ж'));
  }
};

QTEST_MAIN(ResultLabelAtspiTest)
#include "result_label_atspi_test.moc"
