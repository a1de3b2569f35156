// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The label that shows a generation's result: one line of plain text at its natural
// width, which the window's edges may cut off, cheap to show however long it is.
#pragma once

#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/widgets/result_items.h"
#include "app/widgets/result_runs.h"

class QMenu;
class QPainter;

namespace olmiron {

// A selectable one-line label for results of any length. Every text is laid out once
// per setText as runs (ResultRuns) and only the exposed runs are painted, so a new text
// and each paint, key or click cost what is shown, whatever the length. The label is as
// wide as the text (up to the widest a widget may be); each quoted word is drawn in its
// own direction, the list left to right in the order generated. What is drawn, selected,
// copied, dragged and put in the X11 selection is the text itself.
//
// It has a caret and a selection, as a read-only line edit: the mouse selects (press and
// drag, Shift+click, a double click a word, a triple click all), and with the keyboard
// focus the arrows, Home and End (by words with Ctrl) move the caret, with Shift
// selecting. A text cut off by the parent scrolls under its edges to show the caret,
// and with the wheel or a drag past an edge, the label keeping its geometry. Ctrl+C and
// «Копировать» copy the selection, or the whole text when nothing is selected. A screen
// reader gets a static text named by accessible_name_of(), the whole text behind its
// text interface, and the caret's moves.
//
//   auto* label = new ResultLabel(QString(), parent);
//   label->setText(QStringLiteral("['a', 'שלום']"));  // label->text() == "['a', 'שלום']"
//
// It is a QLabel to styles, style sheets and platform themes, which give it a label's
// font and palette; QLabel itself is never given the text. setText, clear, text,
// selectedText and hasSelectedText hide QLabel's: call them through a ResultLabel pointer.
class ResultLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText)

 public:
  ResultLabel(const QString& text, QWidget* parent);

  // The label's whole text, as it was set.
  [[nodiscard]] QString text() const { return text_; }
  // Shows `text` on one line, centred on the label, with the caret at its start and
  // nothing selected.
  void setText(const QString& text);
  // Empties the label, as setText() with an empty text.
  void clear() { setText(QString()); }
  // The selected part of the text.
  [[nodiscard]] QString selectedText() const;
  [[nodiscard]] bool hasSelectedText() const;
  // The selection as QChars [first, end) of the text; {0, 0} when there is none.
  [[nodiscard]] std::pair<qsizetype, qsizetype> selectionRange() const;
  // Selects QChars [first, end) of the text (clamped to it), the caret at `end`, or
  // places the caret when the range is empty.
  void selectRange(qsizetype first, qsizetype end);
  // Where the caret is, a place between QChars of the text.
  [[nodiscard]] qsizetype cursorPosition() const { return caret_; }
  // The label's context menu: copy the selection (the whole text without one), select all.
  [[nodiscard]] std::unique_ptr<QMenu> createContextMenu();
  // Whether the text is wider than the part of it the parent widget shows.
  [[nodiscard]] bool isCutOff() const;
  // The part of the label that its parent shows, in the label's coordinates.
  [[nodiscard]] QRect shownPart() const;
  // Where the character at `index` of the text is drawn, in the label's coordinates;
  // `index` at the text's end gives the place after it.
  [[nodiscard]] QRect characterRect(qsizetype index) const;
  // Scrolls the text, if it is cut off, so that the place before the character at
  // `place` shows.
  void showPlace(qsizetype place);
  // The index of the character drawn at `point`, or of the nearer end.
  [[nodiscard]] qsizetype characterAt(QPoint point) const;
  // What a screen reader names the label by: the text when it is short, else its
  // start and its length (accessible_name_of()). Worked out once per text.
  [[nodiscard]] QString spokenName() const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;
  [[nodiscard]] int heightForWidth(int width) const override;

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Makes QAccessible give each ResultLabel the label's own interface, once however
  // often called (result_label_accessible.cpp).
  static void installAccessibility();
  void selectAll();
  void copySelection();
  // How far a caret move scrolls: to show the caret with some room beyond it (a key),
  // just to show it (a drag past an edge), or not at all (a click, whose character
  // stays under the pointer for a double click).
  enum class Sight { with_room, just, none };
  // Puts the caret at `place`; the selection then runs from the anchor to it when
  // `extend`, else is empty.
  void moveCaret(qsizetype place, bool extend, Sight sight = Sight::with_room);
  void putInX11Selection() const;
  void drawFocus(QPainter& painter) const;
  void announce();
  // Scrolls by `pixels` (to the right when positive), as far as the text reaches.
  void scrollBy(qreal pixels);
  void showPlace(qsizetype place, int room);
  [[nodiscard]] QRectF lineRect() const;
  [[nodiscard]] qsizetype cursorAt(QPoint point) const;

  QString text_;
  std::vector<ItemSpan> items_;
  ResultRuns runs_;
  qsizetype caret_ = 0;
  qsizetype anchor_ = 0;
  // How far the line is moved right from where it is centred on the label.
  qreal scroll_ = 0;
  // Where a press on the selection was, until it turns out a drag or a click.
  std::optional<QPoint> drag_from_;
  // Where and when the last double click was, for the triple click that may follow.
  std::optional<QPoint> double_click_at_;
  qint64 double_click_time_ = 0;
  bool selecting_ = false;
  mutable QString spoken_name_;
  mutable bool spoken_name_known_ = false;
  std::pair<qsizetype, qsizetype> announced_selection_{0, 0};
  qsizetype announced_caret_ = 0;
};

}  // namespace olmiron
