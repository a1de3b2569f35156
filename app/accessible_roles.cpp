// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/accessible_roles.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QObject>
#include <QString>
#include <QWidget>

#include "app/failure_notice.h"

namespace olmiron {

namespace {

// The failure notice as a notification, named by the text it shows.
class NoticeAccessible : public QAccessibleWidget {
 public:
  explicit NoticeAccessible(FailureNotice* notice)
      : QAccessibleWidget(notice, QAccessible::Notification) {}

  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return static_cast<const FailureNotice*>(widget())->text();
    return QAccessibleWidget::text(kind);
  }
};

// The application, named by its display name, as it is known to people, rather than by
// its executable's file name, which Qt's own interface gives.
class ApplicationAccessible : public QAccessibleApplication {
 public:
  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    QString name = QGuiApplication::applicationDisplayName();
    if (kind == QAccessible::Name && !name.isEmpty()) return name;
    return QAccessibleApplication::text(kind);
  }
};

// Qt asks each factory with each class name of the object's, the most derived first.
// The interfaces made here are owned by Qt's cache of them, which deletes each one
// with its object.
QAccessibleInterface* own_roles(const QString& class_name, QObject* object) {
  if (auto* notice = qobject_cast<FailureNotice*>(object)) return new NoticeAccessible(notice);
  if (object == QCoreApplication::instance() && class_name == u"QApplication") {
    return new ApplicationAccessible;
  }
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget != nullptr && widget->isWindow() && class_name == u"QWidget") {
    return new QAccessibleWidget(widget, QAccessible::Window);
  }
  return nullptr;
}

}  // namespace

void install_accessible_roles() {
  static const bool installed = [] {
    QAccessible::installFactory(&own_roles);
    return true;
  }();
  static_cast<void>(installed);
}

}  // namespace olmiron
