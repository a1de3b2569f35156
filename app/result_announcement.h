// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// How a new result reaches a screen reader. A screen reader speaks what has the focus
// and what announces itself, but not a label's changed text (Orca drops the name and
// text changes of labels), so Generate announces each result it shows.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

class QWidget;

namespace olmiron {

// Has a screen reader speak `spoken` once, now, for the new result that `label` shows,
// wherever the focus is. With Qt 6.8 and later it is an announcement from the label,
// which AT-SPI passes on as such. An older Qt has no announcements: there the window
// holds a ResultAnnouncement, which is shown anew with each result.
void announce_result(QWidget* label, const QString& spoken);

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// A notification without a widget, which a screen reader speaks each time it shows,
// named by the last result announced. It has no place on the screen and is no child of
// the window in the accessible tree: a reader finds it only through its events.
// accessible_roles.h gives it its interface.
class ResultAnnouncement : public QObject {
  Q_OBJECT

 public:
  explicit ResultAnnouncement(QWidget* window);

  // Takes down the last announcement and shows `spoken` as a new one.
  void show_anew(const QString& spoken);

  [[nodiscard]] const QString& text() const { return text_; }
  [[nodiscard]] QWidget* window() const;

 private:
  QString text_;
};
#endif

}  // namespace olmiron
