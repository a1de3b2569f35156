// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/result_announcement.h"

#include <QAccessible>
#include <QWidget>

namespace olmiron {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void announce_result(QWidget* label, const QString& spoken) {
  QAccessibleAnnouncementEvent announcement(label, spoken);
  QAccessible::updateAccessibility(&announcement);
}

#else

ResultAnnouncement::ResultAnnouncement(QWidget* window) : QObject(window) {}

QWidget* ResultAnnouncement::window() const {
  return static_cast<QWidget*>(parent());
}

void ResultAnnouncement::show_anew(const QString& spoken) {
  // A screen reader speaks a notification as it shows; taken down first, the same
  // text is spoken again.
  if (!text_.isNull()) {
    QAccessibleEvent hidden(this, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hidden);
  }
  text_ = spoken;
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

void announce_result(QWidget* label, const QString& spoken) {
  QWidget* window = label->window();
  auto* announcement =
      window->findChild<ResultAnnouncement*>(QString(), Qt::FindDirectChildrenOnly);
  if (announcement == nullptr) announcement = new ResultAnnouncement(window);
  announcement->show_anew(spoken);
}

#endif

}  // namespace olmiron
