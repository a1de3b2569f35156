// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The result label as a screen reader reaches it over AT-SPI: on the accessibility bus
// that with_a11y_bus.sh starts, with Qt's bridge on, gdbus walks from the registry to
// the label and reads it as assistive technology does. A result of nine million
// characters is named by its start and length, and read whole, or in parts, through
// the label's Text interface.
//   with_xvfb.sh with_a11y_bus.sh result_label_atspi_test   (ctest's app.result_label_atspi)
#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <optional>

#include "app/program.h"
#include "app/widgets/accessible_text.h"
#include "testing/window_fixture.h"

using fixtures::change_chain_to;
using fixtures::press_generate;

namespace {

// What `gdbus ARGUMENTS...` prints, run while the event loop answers the bridge's
// calls; nothing when it fails or takes over twenty seconds.
std::optional<QString> gdbus(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral("gdbus"), arguments);
  const QDeadlineTimer deadline(20'000);
  while (!process.waitForFinished(10)) {
    if (process.state() == QProcess::NotRunning || deadline.hasExpired()) return {};
    QApplication::processEvents();
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The first string in gdbus's print of a reply, such as ('abc',) or (<"it's">,).
QString first_string(const QString& reply) {
  const qsizetype open = reply.indexOf(QRegularExpression(QStringLiteral("['\"]")));
  if (open < 0) return {};
  const QChar mark = reply[open];
  QString string;
  for (qsizetype at = open + 1; at < reply.size() && reply[at] != mark; ++at) {
    if (reply[at] == u'\\' && at + 1 < reply.size()) ++at;
    string += reply[at];
  }
  return string;
}

// The (bus name, object path) pairs in gdbus's print of GetChildren's reply.
QList<std::pair<QString, QString>> children_in(const QString& reply) {
  static const QRegularExpression child(
      QStringLiteral("\\('([^']+)', (?:objectpath )?'([^']+)'\\)"));
  QList<std::pair<QString, QString>> children;
  for (const QRegularExpressionMatch& match : child.globalMatch(reply)) {
    children.append({match.captured(1), match.captured(2)});
  }
  return children;
}

class Bus {
 public:
  explicit Bus(QString address) : address_(std::move(address)) {}

  [[nodiscard]] std::optional<QString> call(const QString& name, const QString& path,
                                            const QString& method,
                                            const QStringList& arguments = {}) const {
    return gdbus(QStringList{QStringLiteral("call"), QStringLiteral("--address"), address_,
                             QStringLiteral("--dest"), name, QStringLiteral("--object-path"), path,
                             QStringLiteral("--method"), method} +
                 arguments);
  }
  [[nodiscard]] std::optional<QString> property(const QString& name, const QString& path,
                                                const QString& interface,
                                                const QString& property) const {
    return call(name, path, QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                {interface, property});
  }
  [[nodiscard]] QList<std::pair<QString, QString>> children(const QString& name,
                                                            const QString& path) const {
    const std::optional<QString> reply =
        call(name, path, QStringLiteral("org.a11y.atspi.Accessible.GetChildren"));
    return reply ? children_in(*reply) : QList<std::pair<QString, QString>>{};
  }

 private:
  QString address_;
};

}  // namespace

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
    const std::optional<QString> address =
        gdbus({QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
               QStringLiteral("org.a11y.Bus"), QStringLiteral("--object-path"),
               QStringLiteral("/org/a11y/bus"), QStringLiteral("--method"),
               QStringLiteral("org.a11y.Bus.GetAddress")});
    QVERIFY2(address.has_value(), "no accessibility bus: run under with_a11y_bus.sh");
    const Bus bus(first_string(address.value_or(QString())));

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
    const QString registry = QStringLiteral("org.a11y.atspi.Registry");
    const QString root = QStringLiteral("/org/a11y/atspi/accessible/root");
    const auto programs_known = [&] { return !bus.children(registry, root).isEmpty(); };
    QTRY_VERIFY_WITH_TIMEOUT(programs_known(), 60'000);
    const QList<std::pair<QString, QString>> programs = bus.children(registry, root);
    const QString expected_name = olmiron::accessible_name_of(result);
    std::optional<std::pair<QString, QString>> label;
    QList<std::pair<QString, QString>> unvisited = programs;
    for (int visited = 0; visited < 50 && !label && !unvisited.isEmpty(); ++visited) {
      const auto [name, path] = unvisited.takeFirst();
      const std::optional<QString> spoken = bus.property(
          name, path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name"));
      if (spoken && first_string(*spoken) == expected_name) {
        label = {name, path};
      } else {
        unvisited += bus.children(name, path);
      }
    }
    QVERIFY2(label, qPrintable(QStringLiteral("no object named %1").arg(expected_name)));
    QVERIFY(expected_name.size() < 100);
    const std::pair<QString, QString> found = label.value_or(std::pair<QString, QString>{});
    const QString& name = found.first;
    const QString& path = found.second;
    const QString role =
        bus.call(name, path, QStringLiteral("org.a11y.atspi.Accessible.GetRoleName"))
            .value_or(QString());
    QCOMPARE(first_string(role), QStringLiteral("label"));

    // The whole text, by its Text interface.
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
