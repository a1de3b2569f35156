// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The label that shows a generation's result: one line of plain text at its natural
// width, which the window's edges may cut off, cheap to show however long it is.
#pragma once

#include <QClipboard>
#include <QLabel>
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

// The text a tooltip shows for `text`: at most `max_characters` of it, then "…" when
// there was more, broken into lines of at most `line_characters` (at the last space
// that fits, or inside a word with none), as escaped rich text so that markup in it
// reads as typed. Control characters read as spaces. Costs O(min(size, max_characters)).
[[nodiscard]] QString tooltip_text(const QString& text, qsizetype line_characters,
                                   qsizetype max_characters);

// A selectable one-line QLabel for results of any length, cheap to set and paint
// however long the text. Up to long_text_characters QLabel draws it; past that the
// label lays it out as runs once per setText (ResultRuns) and paints only the exposed
// runs. Either way the label is as wide as the text (up to the widest a widget may be),
// each quoted word is drawn in its own direction with the list left to right, and
// text(), selectedText(), every copy, drag and the X11 selection are the text itself.
// A long text is selected whole or not at all (select-all, double-click, the menu), and
// is drawn without kerning where no shaping is needed and with control characters as
// spaces. With the keyboard focus the label frames the part its parent shows, and a
// text the parent cuts off shows whole in a tooltip until the focus leaves or Escape. A
// screen reader gets a static text named by accessible_name_of(), with the whole text
// behind its text interface.
//
//   auto* label = new ResultLabel(QString(), parent);
//   label->setText(QStringLiteral("['a', 'שלום']"));  // label->text() == "['a', 'שלום']"
//
// setText, clear, text, selectedText and hasSelectedText hide QLabel's: call them
// through a ResultLabel pointer.
class ResultLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText)

 public:
  // Texts longer than this take the measured path; at this length QLabel's own takes
  // about 9 ms from a new text to its paint, and ten times as long at ten times it.
  static constexpr qsizetype long_text_characters = 10'000;
  // What the cut-off text's tooltip carries at most, and its line length.
  static constexpr qsizetype max_tooltip_characters = 2'000;
  static constexpr qsizetype max_tooltip_line_characters = 80;

  // `long_text_characters` is for tests, which take the measured path with short texts.
  ResultLabel(const QString& text, QWidget* parent,
              qsizetype long_text_characters = ResultLabel::long_text_characters);

  // The length past which a text takes the measured path.
  [[nodiscard]] qsizetype longTextCharacters() const { return long_text_characters_; }

  // The label's whole text, as it was set.
  [[nodiscard]] QString text() const { return text_; }
  // Shows `text` as plain text on one line, resetting any selection.
  void setText(const QString& text);
  // Empties the label, as setText() with an empty text.
  void clear() { setText(QString()); }
  // The selected part of the text: all of it after a select-all on a long text.
  [[nodiscard]] QString selectedText() const;
  [[nodiscard]] bool hasSelectedText() const;
  // The selection as QChars [first, end) of the text; {0, 0} when there is none.
  [[nodiscard]] std::pair<qsizetype, qsizetype> selectionRange() const;
  // Selects QChars [first, end) of the text (clamped to it), or places the cursor when
  // the range is empty. A long text takes only the whole of it: any other range
  // selects nothing.
  void selectRange(qsizetype first, qsizetype end);
  // The label's context menu: copy the selection, select all.
  [[nodiscard]] std::unique_ptr<QMenu> createContextMenu();
  // Whether the text is wider than the part of it the parent widget shows.
  [[nodiscard]] bool isCutOff() const;
  // The part of the label that its parent shows, in the label's coordinates.
  [[nodiscard]] QRect shownPart() const;
  // Where the character at `index` of the text is drawn, in the label's coordinates;
  // `index` at the text's end gives the place after it.
  [[nodiscard]] QRect characterRect(qsizetype index) const;
  // The index of the character drawn at `point`, or of the nearer end.
  [[nodiscard]] qsizetype characterAt(QPoint point) const;
  // What a screen reader names the label by: the text when it is short, else its
  // start and its length (accessible_name_of()). Worked out once per text.
  [[nodiscard]] QString spokenName() const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;
  [[nodiscard]] int heightForWidth(int width) const override;

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Makes QAccessible give each ResultLabel the label's own interface, once however
  // often called (result_label_accessible.cpp).
  static void installAccessibility();
  void selectAll();
  void copySelection();
  void keepClipboardExact(QClipboard::Mode mode);
  void showWholeTip();
  void hideWholeTip();
  void drawFocus(QPainter& painter) const;
  void paintLong(QPaintEvent* event);
  void announceSelection();
  [[nodiscard]] QRectF lineRect() const;

  const qsizetype long_text_characters_;
  QString text_;
  std::vector<ItemSpan> items_;
  // Where the plain label's directed text has its marks (mark_places()).
  std::vector<qsizetype> marks_;
  // For a short text: where each "\r\n" of the directed text starts, which QLabel's
  // document holds as one position.
  std::vector<qsizetype> line_break_pairs_;
  bool long_ = false;
  bool all_selected_ = false;
  // For a long text: its layout.
  ResultRuns runs_;
  // While QLabel handles an event: a copy that its text control makes then is of the
  // directed text, and is put right.
  bool in_qlabel_ = false;
  // The whole result while the keyboard focus is here, the label's child.
  QLabel* whole_tip_ = nullptr;
  // Where a press on the selection of a short text was, until it turns out a drag.
  std::optional<QPoint> drag_from_;
  mutable QString spoken_name_;
  mutable bool spoken_name_known_ = false;
  std::pair<qsizetype, qsizetype> announced_selection_{0, 0};
};

}  // namespace olmiron
