// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// A screen reader's side of AT-SPI for in-process tests: gdbus calls on the accessibility
// bus that with_a11y_bus.sh starts, made while the event loop answers the bridge's, and
// the walk from the registry to an object by its name.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace atspi_client {

// What `gdbus ARGUMENTS...` prints, run while the event loop answers the bridge's
// calls; nothing when it fails or takes over twenty seconds.
inline std::optional<QString> gdbus(const QStringList& arguments) {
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
inline QString first_string(const QString& reply) {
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
inline QList<std::pair<QString, QString>> children_in(const QString& reply) {
  static const QRegularExpression child(
      QStringLiteral("\\('([^']+)', (?:objectpath )?'([^']+)'\\)"));
  QList<std::pair<QString, QString>> children;
  for (const QRegularExpressionMatch& match : child.globalMatch(reply)) {
    children.append({match.captured(1), match.captured(2)});
  }
  return children;
}

// The accessibility bus, as a client finds it on the session bus.
class Bus {
 public:
  explicit Bus(QString address) : address_(std::move(address)) {}

  // The bus of this session; none when there is none.
  [[nodiscard]] static std::optional<Bus> ofSession() {
    const std::optional<QString> address =
        gdbus({QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
               QStringLiteral("org.a11y.Bus"), QStringLiteral("--object-path"),
               QStringLiteral("/org/a11y/bus"), QStringLiteral("--method"),
               QStringLiteral("org.a11y.Bus.GetAddress")});
    if (!address) return std::nullopt;
    return Bus(first_string(*address));
  }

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
  // The programs the registry knows of.
  [[nodiscard]] QList<std::pair<QString, QString>> programs() const {
    return children(QStringLiteral("org.a11y.atspi.Registry"),
                    QStringLiteral("/org/a11y/atspi/accessible/root"));
  }
  // The first object named `wanted` among the programs' first 50 objects, breadth first.
  [[nodiscard]] std::optional<std::pair<QString, QString>> find(const QString& wanted) const {
    QList<std::pair<QString, QString>> unvisited = programs();
    for (int visited = 0; visited < 50 && !unvisited.isEmpty(); ++visited) {
      const auto [name, path] = unvisited.takeFirst();
      const std::optional<QString> spoken =
          property(name, path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name"));
      if (spoken && first_string(*spoken) == wanted) return std::pair{name, path};
      unvisited += children(name, path);
    }
    return std::nullopt;
  }

 private:
  QString address_;
};

}  // namespace atspi_client
