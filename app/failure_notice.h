// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The notice that says in the main window why the last action failed: a box of plain
// text in the window's empty lower part, below its widgets, which stays whatever the
// pointer does and which no click or key ever reaches.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>

namespace olmiron {

// A child of the window that lies outside its layout, over the free space below a given
// widget, across the window's width within the layout's margins. Its text is plain,
// never markup (it quotes the user's words), broken into lines at spaces and, for a word
// longer than a line, inside the word. Clicks go through it to whatever is beneath, and
// it never takes the focus. A screen reader is told of it as a notification
// (accessible_roles.h), and speaks its text each time it shows.
class FailureNotice : public QWidget {
  Q_OBJECT

 public:
  // How long a notice stays up unless it is withdrawn first.
  static constexpr std::chrono::seconds stay{OLMIRON_NOTICE_SECONDS};

  // A hidden notice in `window`, which must have a layout by the time it shows.
  explicit FailureNotice(QWidget* window);

  // Shows `text` below `above` for `stay`, as a notice of its own: the one up before is
  // taken down first, so that a screen reader announces this one too, even when its
  // text is the same. The box is as high as the text needs, but never reaches past the
  // window's bottom margin: a text longer than that room is shown cut at a word, with
  // «…», and is still whole in text(), which a screen reader reads. Where not even one
  // line fits above the margin, the box takes the margin too.
  void show_text(const QString& text, const QWidget* above);
  // Takes the notice down, before its time is up. Does nothing when it is not shown.
  void withdraw();

  [[nodiscard]] const QString& text() const { return text_; }
  // What the box shows: text(), or its start with «…».
  [[nodiscard]] const QString& shown_text() const { return shown_; }

  // The height that the shown text takes at `width`, the box's padding and frame included.
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QString shown_;
  QTimer stay_timer_;
};

}  // namespace olmiron
