// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/result_label.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "app/widgets/accessible_text.h"
#include "app/widgets/code_points.h"
#include "app/widgets/drawn_text.h"

namespace olmiron {

namespace {

// Whether the focus came with a key: Tab, Shift+Tab or a shortcut.
bool from_keyboard(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason;
}

// The whole result for a keyboard user: a tooltip's look and text, but up until the
// focus leaves the label or Escape is pressed. Qt's own tooltip would go at the first
// key, or as soon as the pointer leaves the widget under it, which it does when the
// tooltip comes up beneath the pointer.
class WholeResultTip final : public QLabel {
 public:
  explicit WholeResultTip(QWidget* label)
      : QLabel(label, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) {
    setObjectName(QStringLiteral("whole_result_tip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::RichText);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    {
      QStylePainter painter(this);
      QStyleOptionFrame option;
      option.initFrom(this);
      painter.drawPrimitive(QStyle::PE_PanelTipLabel, option);
    }
    QLabel::paintEvent(event);
  }
};

// The one line of the plain label's text, laid out as QLabel lays it out.
struct PlainLine {
  explicit PlainLine(const QString& text, const QFont& font) : layout(text, font) {
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    line = layout.createLine();
    layout.endLayout();
  }
  QTextLayout layout;
  QTextLine line;
};

// Where each "\r\n" of `shown` starts. QLabel's document holds such a pair as one line
// break, one position, so that its positions fall behind the places of the string after
// each.
std::vector<qsizetype> line_break_pairs(const QString& shown) {
  std::vector<qsizetype> pairs;
  for (qsizetype at = shown.indexOf(u"\r\n"); at >= 0; at = shown.indexOf(u"\r\n", at + 2)) {
    pairs.push_back(at);
  }
  return pairs;
}

// The place in the string of `position` in its document, `pairs` being its
// line_break_pairs(). The k-th pair is at position pairs[k] - k; a position past it is
// one place further on. Costs O(log pairs).
qsizetype string_place(const std::vector<qsizetype>& pairs, qsizetype position) {
  std::size_t low = 0;
  std::size_t high = pairs.size();
  while (low < high) {
    const std::size_t pair = low + (high - low) / 2;
    if (pairs[pair] - static_cast<qsizetype>(pair) < position) {
      low = pair + 1;
    } else {
      high = pair;
    }
  }
  return position + static_cast<qsizetype>(low);
}

// The position in the document of `place` in the string: one less for each pair wholly
// before it, and a place between "\r" and "\n" is the line break's. Costs O(log pairs).
qsizetype document_position(const std::vector<qsizetype>& pairs, qsizetype place) {
  const auto before =
      std::ranges::partition_point(pairs, [place](qsizetype pair) { return pair < place - 1; });
  const qsizetype wholly = before - pairs.begin();
  const bool inside = before != pairs.end() && *before == place - 1;
  return place - wholly - (inside ? 1 : 0);
}

}  // namespace

QString tooltip_text(const QString& text, qsizetype line_characters, qsizetype max_characters) {
  const qsizetype end = whole_code_points(text, std::min(text.size(), max_characters));
  QString shown = text.left(end);
  for (QChar& character : shown) {
    if (drawn_as_space(character.unicode())) character = u' ';
  }
  QStringList lines;
  qsizetype start = 0;
  while (shown.size() - start > line_characters) {
    const qsizetype space = shown.lastIndexOf(u' ', start + line_characters);
    if (space > start) {
      lines << shown.mid(start, space - start);
      start = space + 1;
    } else {  // a word longer than a line is cut inside
      const qsizetype cut = whole_code_points(shown, start + line_characters);
      lines << shown.mid(start, cut - start);
      start = cut;
    }
  }
  lines << shown.mid(start);
  if (end < text.size()) lines.back() += u'…';
  for (QString& line : lines) line = line.toHtmlEscaped();
  // Rich text, so that a tooltip never takes the user's "<b>" for markup, laid out
  // line by line exactly as broken here.
  return QStringLiteral("<p style=\"white-space:pre\">") + lines.join(QStringLiteral("<br>")) +
         QStringLiteral("</p>");
}

ResultLabel::ResultLabel(const QString& text, QWidget* parent, qsizetype long_text_characters)
    : QLabel(parent), long_text_characters_(long_text_characters) {
  installAccessibility();
  // Words come from the user's text: "<b>x</b>" must read as typed, never as markup.
  setTextFormat(Qt::PlainText);
  // The result can be selected and copied, with the mouse or from the keyboard; Qt
  // leaves a selectable label out of the Tab order unless it is asked to take it.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusPolicy(Qt::StrongFocus);
  // QLabel's text control copies a mouse selection to the X11 selection by itself,
  // from the directed text.
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
                   &ResultLabel::keepClipboardExact);
  setText(text);
}

void ResultLabel::setText(const QString& text) {
  all_selected_ = false;
  text_ = text;
  items_ = list_items(text_);
  marks_ = mark_places(items_);
  spoken_name_known_ = false;
  hideWholeTip();  // it showed the text before this one
  if (text_.size() > long_text_characters_) {
    if (!long_) {
      // Without interaction QLabel keeps no QTextDocument, so it never lays the text out.
      setTextInteractionFlags(Qt::NoTextInteraction);
      setFocusPolicy(Qt::StrongFocus);
    }
    long_ = true;
    line_break_pairs_.clear();
    runs_.layOut(text_, items_, font());
    QLabel::setText(text_);  // shares the text: QLabel neither lays it out nor draws it
    updateGeometry();
  } else {
    const bool was_long = long_;
    long_ = false;
    runs_.clear();
    const QString directed = directed_text(text_, items_);
    line_break_pairs_ = line_break_pairs(directed);
    // First, so that the text control below starts from the short text.
    QLabel::setText(directed);
    if (was_long) {
      setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
      setFocusPolicy(Qt::StrongFocus);
    }
  }
  announceSelection();
}

QString ResultLabel::selectedText() const {
  const auto [first, end] = selectionRange();
  return text_.mid(first, end - first);
}

bool ResultLabel::hasSelectedText() const {
  const auto [first, end] = selectionRange();
  return end > first;
}

std::pair<qsizetype, qsizetype> ResultLabel::selectionRange() const {
  if (long_) return {0, all_selected_ ? text_.size() : 0};
  const int start = QLabel::selectionStart();
  if (start < 0) return {0, 0};
  // Positions in QLabel's document, to places in the directed text, to places in the text.
  const qsizetype end = start + QLabel::selectedText().size();
  return {text_index(marks_, string_place(line_break_pairs_, start)),
          text_index(marks_, string_place(line_break_pairs_, end))};
}

void ResultLabel::selectRange(qsizetype first, qsizetype end) {
  first = std::clamp<qsizetype>(first, 0, text_.size());
  end = std::clamp<qsizetype>(end, first, text_.size());
  if (long_) {
    if (first == 0 && end == text_.size() && end > 0) {
      selectAll();
    } else if (all_selected_) {
      all_selected_ = false;
      update();
    }
  } else {
    const qsizetype from = document_position(line_break_pairs_, directed_index(marks_, first));
    const qsizetype to = document_position(line_break_pairs_, directed_index(marks_, end));
    QLabel::setSelection(static_cast<int>(from), static_cast<int>(to - from));
  }
  announceSelection();
}

QRect ResultLabel::shownPart() const {
  if (parentWidget() == nullptr) return rect();
  return rect() & QRect(mapFromParent(QPoint(0, 0)), parentWidget()->size());
}

bool ResultLabel::isCutOff() const {
  return shownPart() != rect();
}

QRectF ResultLabel::lineRect() const {
  const QRect contents = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  if (!long_) return contents;
  // A long text is centred on the label, which may be narrower than it.
  const qreal width = runs_.width();
  return {contents.left() + (contents.width() - width) / 2, static_cast<qreal>(contents.top()),
          width, static_cast<qreal>(contents.height())};
}

QRect ResultLabel::characterRect(qsizetype index) const {
  index = std::clamp<qsizetype>(index, 0, text_.size());
  const QRectF line = lineRect();
  qreal from = 0;
  qreal to = 0;
  if (long_) {
    std::tie(from, to) = runs_.characterSpan(text_, index);
  } else {
    const PlainLine plain(QLabel::text(), font());
    // The character stands after the marks at its place.
    const int at = static_cast<int>(directed_index(marks_, index + 1) - 1);
    const qsizetype shown = QLabel::text().size();
    const int place = static_cast<int>(std::min<qsizetype>(at, shown));
    const int next = place < shown ? plain.layout.nextCursorPosition(place) : place;
    const qreal one = plain.line.cursorToX(place);
    const qreal other = plain.line.cursorToX(next);
    from = std::min(one, other);
    to = std::max(one, other);
  }
  return QRectF(line.left() + from, line.top(), to - from, line.height()).toAlignedRect();
}

qsizetype ResultLabel::characterAt(QPoint point) const {
  const qreal x = point.x() - lineRect().left();
  if (long_) return runs_.indexAt(text_, x);
  const PlainLine plain(QLabel::text(), font());
  return text_index(marks_, plain.line.xToCursor(x, QTextLine::CursorOnCharacter));
}

QString ResultLabel::spokenName() const {
  if (!spoken_name_known_) {
    spoken_name_ = accessible_name_of(text_);
    spoken_name_known_ = true;
  }
  return spoken_name_;
}

QSize ResultLabel::sizeHint() const {
  if (!long_) return QLabel::sizeHint();
  const QMargins margins = contentsMargins() + QMargins(margin(), margin(), margin(), margin());
  const double width = std::ceil(runs_.width()) + margins.left() + margins.right();
  return {static_cast<int>(std::min<double>(width, QWIDGETSIZE_MAX)),
          fontMetrics().height() + margins.top() + margins.bottom()};
}

QSize ResultLabel::minimumSizeHint() const {
  return long_ ? sizeHint() : QLabel::minimumSizeHint();
}

int ResultLabel::heightForWidth(int width) const {
  return long_ ? -1 : QLabel::heightForWidth(width);
}

bool ResultLabel::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    // A result cut off by the window shows whole on hovering, as far as a tooltip goes.
    const auto* help = static_cast<QHelpEvent*>(event);
    if (isCutOff()) {
      QToolTip::showText(help->globalPos(),
                         tooltip_text(text_, max_tooltip_line_characters, max_tooltip_characters),
                         this, rect());
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  const QScopedValueRollback<bool> in_qlabel(in_qlabel_, true);
  return QLabel::event(event);
}

void ResultLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange && long_) {
    runs_.layOut(text_, items_, font());
    updateGeometry();
  }
  QLabel::changeEvent(event);
}

void ResultLabel::paintEvent(QPaintEvent* event) {
  if (long_) {
    paintLong(event);
  } else {
    QLabel::paintEvent(event);
  }
  if (hasFocus()) {
    QPainter painter(this);
    drawFocus(painter);
  }
}

void ResultLabel::paintLong(QPaintEvent* event) {
  QPainter painter(this);
  drawFrame(&painter);
  const QRect contents = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  const QRect exposed = event->rect() & contents;
  if (exposed.isEmpty()) return;
  const QRectF line = lineRect();
  const QFontMetricsF metrics(font());
  const qreal baseline = line.top() + (line.height() - metrics.height()) / 2 + metrics.ascent();
  QStyleOption option;
  option.initFrom(this);
  QPalette::ColorRole text_role = foregroundRole();
  if (all_selected_) {
    painter.fillRect(line & QRectF(exposed), option.palette.brush(QPalette::Highlight));
    text_role = QPalette::HighlightedText;
  }
  painter.setPen(option.palette.color(text_role));
  runs_.draw(painter, text_, line.left(), baseline, exposed);
}

void ResultLabel::drawFocus(QPainter& painter) const {
  // On the part the window shows: the rest of the frame would be out of sight.
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.rect = shownPart();
  option.backgroundColor = palette().color(backgroundRole());
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void ResultLabel::focusInEvent(QFocusEvent* event) {
  QLabel::focusInEvent(event);
  update();
  // What the pointer gets by hovering, the keyboard gets by coming here.
  if (from_keyboard(event->reason())) showWholeTip();
}

void ResultLabel::focusOutEvent(QFocusEvent* event) {
  QLabel::focusOutEvent(event);
  // As QLabel drops a selection when the focus goes elsewhere in the window.
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
    all_selected_ = false;
  }
  update();
  hideWholeTip();
  announceSelection();
}

void ResultLabel::showWholeTip() {
  if (!isCutOff()) return;
  if (whole_tip_ == nullptr) whole_tip_ = new WholeResultTip(this);
  whole_tip_->setText(tooltip_text(text_, max_tooltip_line_characters, max_tooltip_characters));
  whole_tip_->adjustSize();
  // Below the part of the label that shows, or above it where the screen ends.
  const QRect shown = shownPart();
  QPoint place = mapToGlobal(shown.bottomLeft()) + QPoint(0, 2);
  if (const QScreen* screen = this->screen(); screen != nullptr) {
    const QRect room = screen->availableGeometry();
    if (place.y() + whole_tip_->height() > room.bottom()) {
      place.setY(mapToGlobal(shown.topLeft()).y() - 2 - whole_tip_->height());
    }
    place.setX(std::clamp(place.x(), room.left(),
                          std::max(room.left(), room.right() + 1 - whole_tip_->width())));
  }
  whole_tip_->move(place);
  whole_tip_->show();
  whole_tip_->raise();
}

void ResultLabel::hideWholeTip() {
  if (whole_tip_ != nullptr) whole_tip_->hide();
}

void ResultLabel::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else if (event->matches(QKeySequence::Copy)) {
    copySelection();
  } else {
    QLabel::keyPressEvent(event);
  }
  announceSelection();
  if (event->key() == Qt::Key_Escape) hideWholeTip();
}

void ResultLabel::mousePressEvent(QMouseEvent* event) {
  if (long_ && all_selected_) {
    all_selected_ = false;
    update();
  }
  // QLabel would drag its own, directed text: a press on the selection is held back
  // until it is seen to be a drag or a click.
  if (!long_ && event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
      hasSelectedText()) {
    const auto [first, end] = selectionRange();
    const qsizetype at = characterAt(event->position().toPoint());
    if (at >= first && at < end) {
      drag_from_ = event->position().toPoint();
      return;
    }
  }
  QLabel::mousePressEvent(event);
  announceSelection();
}

void ResultLabel::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_from_) {
    QLabel::mouseMoveEvent(event);
    return;
  }
  if ((event->position().toPoint() - *drag_from_).manhattanLength() <
      QApplication::startDragDistance()) {
    return;
  }
  drag_from_.reset();
  auto* drag = new QDrag(this);  // Qt deletes it once dropped
  auto* data = new QMimeData;    // the drag's
  data->setText(selectedText());
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction);
}

void ResultLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (drag_from_) {
    // A click on the selection, which QLabel takes as a press and a release there.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(*drag_from_),
                      mapToGlobal(QPointF(*drag_from_)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    drag_from_.reset();
    QLabel::mousePressEvent(&press);
  }
  QLabel::mouseReleaseEvent(event);
  announceSelection();
}

void ResultLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (long_ && event->button() == Qt::LeftButton) {
    selectAll();
    return;
  }
  QLabel::mouseDoubleClickEvent(event);
  announceSelection();
}

void ResultLabel::contextMenuEvent(QContextMenuEvent* event) {
  const std::unique_ptr<QMenu> menu = createContextMenu();
  menu->exec(event->globalPos());
}

std::unique_ptr<QMenu> ResultLabel::createContextMenu() {
  auto menu = std::make_unique<QMenu>();
  QAction* copy = menu->addAction(QStringLiteral("Копировать"));
  copy->setEnabled(hasSelectedText());
  QObject::connect(copy, &QAction::triggered, this, [this] { copySelection(); });
  QAction* select_all = menu->addAction(QStringLiteral("Выделить всё"));
  QObject::connect(select_all, &QAction::triggered, this, [this] { selectAll(); });
  return menu;
}

void ResultLabel::selectAll() {
  if (long_) {
    all_selected_ = true;
    update();
  } else {
    // Through QLabel's own select-all: its document may hold fewer positions than the
    // text has characters (a "\r\n" is one line break there), past which a selection
    // by positions would select nothing.
    QKeyEvent select_all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    if (select_all.matches(QKeySequence::SelectAll)) {
      QLabel::keyPressEvent(&select_all);
    } else {
      QLabel::setSelection(
          0, static_cast<int>(document_position(line_break_pairs_, QLabel::text().size())));
    }
  }
  if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard->supportsSelection()) {
    const QScopedValueRollback<bool> ours(in_qlabel_, false);
    clipboard->setText(text_, QClipboard::Selection);
  }
  announceSelection();
}

void ResultLabel::copySelection() {
  const QString selected = selectedText();
  if (selected.isEmpty()) return;
  const QScopedValueRollback<bool> ours(in_qlabel_, false);
  QGuiApplication::clipboard()->setText(selected);
}

void ResultLabel::keepClipboardExact(QClipboard::Mode mode) {
  // Only what QLabel's text control has just put there: a selection of the directed
  // text, which becomes the same part of the text itself.
  if (!in_qlabel_ || long_) return;
  const QString selected = selectedText();
  if (selected.isEmpty()) return;
  const QScopedValueRollback<bool> ours(in_qlabel_, false);
  QGuiApplication::clipboard()->setText(selected, mode);
}

void ResultLabel::announceSelection() {
  const std::pair<qsizetype, qsizetype> now = selectionRange();
  if (now == announced_selection_) return;
  announced_selection_ = now;
  if (!QAccessible::isActive()) return;
  QAccessibleTextSelectionEvent changed(this, static_cast<int>(now.first),
                                        static_cast<int>(now.second));
  QAccessible::updateAccessibility(&changed);
}

}  // namespace olmiron
