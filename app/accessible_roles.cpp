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
#include "app/result_announcement.h"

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

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// The announcement of the last result, a notification named by it. A screen reader
// reaches it only through its events, so it has no children and is no child of its
// window's, which is still its parent for a reader that looks up from it.
class ResultAnnouncementAccessible : public QAccessibleObject {
 public:
  explicit ResultAnnouncementAccessible(ResultAnnouncement* announcement)
      : QAccessibleObject(announcement) {}

  [[nodiscard]] QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(announcement()->window());
  }
  [[nodiscard]] QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  [[nodiscard]] int childCount() const override { return 0; }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* /*child*/) const override {
    return -1;
  }
  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name ? announcement()->text() : QString();
  }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Notification; }
  [[nodiscard]] QAccessible::State state() const override { return {}; }

 private:
  [[nodiscard]] ResultAnnouncement* announcement() const {
    return static_cast<ResultAnnouncement*>(object());
  }
};
#endif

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
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
  if (auto* announcement = qobject_cast<ResultAnnouncement*>(object)) {
    return new ResultAnnouncementAccessible(announcement);
  }
#endif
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
