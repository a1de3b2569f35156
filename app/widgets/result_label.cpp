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
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStyleOption>
#include <QTextBoundaryFinder>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/widgets/accessible_text.h"
#include "app/widgets/code_points.h"

namespace olmiron {

namespace {

// How far on each side of a place the boundaries of characters and words are looked
// for: a key costs this much however long the text. A word longer than this is crossed
// in steps of it.
constexpr qsizetype boundary_reach = 512;
// How near a window's cut into the text a boundary found may be wrong, the rules not
// seeing what lies beyond the cut (a mark at the cut, say, looks like a word's start):
// one found that near is taken for the cut itself.
constexpr qsizetype boundary_guard = 16;

// How much of the line stays in sight beyond the caret when the text scrolls to it.
constexpr int caret_room = 8;

// How wide the focus frame's edge is drawn.
constexpr int focus_edge = 2;

// The boundaries of `type` about `place` in `text`, found in a window of
// boundary_reach on each side.
class NearBoundaries {
 public:
  NearBoundaries(const QString& text, qsizetype place, QTextBoundaryFinder::BoundaryType type)
      : from_(whole_code_points(text, std::max<qsizetype>(0, place - boundary_reach))),
        to_(whole_code_points(text, std::min(text.size(), place + boundary_reach))),
        cut_at_end_(to_ < text.size()),
        finder_(type, text.constData() + from_, to_ - from_) {
    finder_.setPosition(place - from_);
  }

  // The next boundary after the place, or the window's end.
  qsizetype next(bool word_start = false) {
    at_cut_ = false;
    while (true) {
      const qsizetype found = finder_.toNextBoundary();
      if (found < 0 || (cut_at_end_ && from_ + found > to_ - boundary_guard)) {
        at_cut_ = cut_at_end_;
        return to_;
      }
      if (!word_start || startsWord()) return from_ + found;
    }
  }
  // The boundary before the place, or the window's start.
  qsizetype previous(bool word_start = false) {
    at_cut_ = false;
    while (true) {
      const qsizetype found = finder_.toPreviousBoundary();
      if (found < 0 || (from_ > 0 && found < boundary_guard)) {
        at_cut_ = from_ > 0;
        return from_;
      }
      if (!word_start || startsWord()) return from_ + found;
    }
  }
  // Whether the last place given is the window's cut into the text, not a boundary.
  [[nodiscard]] bool atCut() const { return at_cut_; }

 private:
  [[nodiscard]] bool startsWord() const {
    return finder_.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem);
  }

  qsizetype from_;
  qsizetype to_;
  bool cut_at_end_;
  bool at_cut_ = false;
  QTextBoundaryFinder finder_;
};

// The word (or the space or sign, which the boundaries of words also set apart) that
// holds the character at `index`, cut to [low, high) if it reaches beyond. A word longer
// than a window is followed window by window from each cut, each new window reaching
// past the last one's unsure part: a double click costs the word's length.
std::pair<qsizetype, qsizetype> word_at(const QString& text, qsizetype index, qsizetype low,
                                        qsizetype high) {
  if (text.isEmpty()) return {0, 0};
  index = std::clamp<qsizetype>(index, 0, text.size() - 1);
  qsizetype first = index + 1;
  while (true) {
    NearBoundaries before(text, first, QTextBoundaryFinder::Word);
    first = before.previous();
    if (!before.atCut() || first <= low) break;
    first += boundary_guard;
  }
  qsizetype end = index;
  while (true) {
    NearBoundaries after(text, end, QTextBoundaryFinder::Word);
    end = after.next();
    if (!after.atCut() || end >= high) break;
    end -= boundary_guard;
  }
  return {std::max(first, low), std::min(end, high)};
}

}  // namespace

ResultLabel::ResultLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  installAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::IBeamCursor);
  setText(text);
}

void ResultLabel::setText(const QString& text) {
  text_ = text;
  items_ = list_items(text_);
  runs_.layOut(text_, items_, font());
  caret_ = anchor_ = 0;
  scroll_ = 0;
  drag_from_.reset();
  selecting_ = false;
  spoken_name_known_ = false;
  updateGeometry();
  update();
  if (accessibleName().isEmpty()) {
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
  }
  announce();
}

QString ResultLabel::selectedText() const {
  const auto [first, end] = selectionRange();
  return text_.mid(first, end - first);
}

bool ResultLabel::hasSelectedText() const {
  return caret_ != anchor_;
}

std::pair<qsizetype, qsizetype> ResultLabel::selectionRange() const {
  if (caret_ == anchor_) return {0, 0};
  return std::minmax(caret_, anchor_);
}

void ResultLabel::selectRange(qsizetype first, qsizetype end) {
  first = std::clamp<qsizetype>(first, 0, text_.size());
  end = std::clamp<qsizetype>(end, first, text_.size());
  anchor_ = first;
  moveCaret(end, true);
}

QRect ResultLabel::shownPart() const {
  if (parentWidget() == nullptr) return rect();
  return rect() & QRect(mapFromParent(QPoint(0, 0)), parentWidget()->size());
}

bool ResultLabel::isCutOff() const {
  return shownPart() != rect() || runs_.width() > contentsRect().width();
}

QRectF ResultLabel::lineRect() const {
  const QRect contents = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  // Centred on the label, which may be narrower than the line, and moved by the scroll.
  const qreal width = runs_.width();
  return {contents.left() + (contents.width() - width) / 2 + scroll_,
          static_cast<qreal>(contents.top()), width, static_cast<qreal>(contents.height())};
}

QRect ResultLabel::characterRect(qsizetype index) const {
  index = std::clamp<qsizetype>(index, 0, text_.size());
  const QRectF line = lineRect();
  const auto [from, to] = runs_.characterSpan(text_, index);
  return QRectF(line.left() + from, line.top(), to - from, line.height()).toAlignedRect();
}

qsizetype ResultLabel::characterAt(QPoint point) const {
  return runs_.indexAt(text_, point.x() - lineRect().left());
}

qsizetype ResultLabel::cursorAt(QPoint point) const {
  const qreal x = point.x() - lineRect().left();
  const qsizetype place = runs_.cursorAt(text_, x);
  // "\r\n" is drawn as two spaces but is one character: the caret goes to its nearer side.
  if (place > 0 && place < text_.size() && text_[place - 1] == u'\r' && text_[place] == u'\n') {
    const qreal before = std::abs(runs_.cursorX(text_, place - 1) - x);
    const qreal after = std::abs(runs_.cursorX(text_, place + 1) - x);
    return before <= after ? place - 1 : place + 1;
  }
  return place;
}

QString ResultLabel::spokenName() const {
  if (!spoken_name_known_) {
    spoken_name_ = accessible_name_of(text_);
    spoken_name_known_ = true;
  }
  return spoken_name_;
}

QSize ResultLabel::sizeHint() const {
  const QMargins margins = contentsMargins() + QMargins(margin(), margin(), margin(), margin());
  const double width = std::ceil(runs_.width()) + margins.left() + margins.right();
  return {static_cast<int>(std::min<double>(width, QWIDGETSIZE_MAX)),
          fontMetrics().height() + margins.top() + margins.bottom()};
}

QSize ResultLabel::minimumSizeHint() const {
  return sizeHint();
}

int ResultLabel::heightForWidth(int /*width*/) const {
  return -1;  // one line, whatever the width
}

void ResultLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    runs_.layOut(text_, items_, font());
    updateGeometry();
    scrollBy(0);
  }
  QLabel::changeEvent(event);
}

void ResultLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  scrollBy(0);  // the shown part changed: the line may now reach less far
}

void ResultLabel::moveEvent(QMoveEvent* event) {
  QLabel::moveEvent(event);
  scrollBy(0);
}

void ResultLabel::scrollBy(qreal pixels) {
  const QRect shown = shownPart();
  const QRectF line = lineRect();
  const qreal centred_left = line.left() - scroll_;
  // The line covers the shown part as long as it is wider, but for the room that shows
  // a caret at either end; a narrower one stays centred.
  qreal wanted = scroll_ + pixels;
  if (line.width() <= shown.width()) {
    wanted = 0;
  } else {
    const qreal lowest = shown.left() + shown.width() - caret_room - line.width() - centred_left;
    const qreal highest = shown.left() + caret_room - centred_left;
    wanted = std::clamp(wanted, lowest, highest);
  }
  if (wanted == scroll_) return;
  scroll_ = wanted;
  update();
}

void ResultLabel::showPlace(qsizetype place) {
  showPlace(place, caret_room);
}

void ResultLabel::showPlace(qsizetype place, int room) {
  const QRect shown = shownPart();
  place = std::clamp<qsizetype>(place, 0, text_.size());
  room = std::min(room, shown.width() / 4);
  // What a scroll brings into sight is shaped here, as its paint would, and may move
  // the place: scrolled again until it stays (a step or two; the bound is a guard).
  for (int step = 0; step < 4; ++step) {
    const qreal x = lineRect().left() + runs_.cursorX(text_, place);
    const qreal before = scroll_;
    if (x < shown.left() + room) {
      scrollBy(shown.left() + room - x);
    } else if (x > shown.left() + shown.width() - room) {
      scrollBy(shown.left() + shown.width() - room - x);
    }
    if (scroll_ == before) return;
    runs_.settleFor(text_, lineRect().left(), shown);
  }
}

void ResultLabel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  drawFrame(&painter);
  const QRect contents = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  const QRect exposed = event->rect() & contents;
  const QRectF line = lineRect();
  const QFontMetricsF metrics(font());
  const qreal baseline = line.top() + (line.height() - metrics.height()) / 2 + metrics.ascent();
  QStyleOption option;
  option.initFrom(this);
  if (!exposed.isEmpty()) {
    const auto [first, end] = selectionRange();
    const DrawnSelection selection{
        .first = first,
        .end = end,
        .top = line.top(),
        .height = line.height(),
        .highlight = option.palette.brush(QPalette::Highlight),
        .highlighted_text = option.palette.color(QPalette::HighlightedText)};
    painter.setPen(option.palette.color(foregroundRole()));
    runs_.draw(painter, text_, line.left(), baseline, exposed, selection);
  }
  if (hasFocus()) {
    const qreal x = line.left() + runs_.cursorX(text_, caret_);
    if (x >= exposed.left() - 1 && x <= exposed.right() + 1) {
      const qreal top = baseline - metrics.ascent();
      painter.setPen(option.palette.color(foregroundRole()));
      painter.drawLine(QLineF(std::round(x), top, std::round(x), top + metrics.height() - 1));
    }
    drawFocus(painter);
  }
}

void ResultLabel::drawFocus(QPainter& painter) const {
  // On the part the window shows: the rest of the frame would be out of sight. Only its
  // edge: some styles (Fusion) fill a focus frame with a tint of the selection's colour,
  // which over the text reads as a selection.
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.rect = shownPart();
  option.backgroundColor = palette().color(backgroundRole());
  const int edge = focus_edge;
  painter.save();
  painter.setClipRegion(QRegion(option.rect) -
                        QRegion(option.rect.adjusted(edge, edge, -edge, -edge)));
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  painter.restore();
}

void ResultLabel::focusInEvent(QFocusEvent* event) {
  QLabel::focusInEvent(event);
  update();
  announce();
}

void ResultLabel::focusOutEvent(QFocusEvent* event) {
  QLabel::focusOutEvent(event);
  // A selection outlives a menu or another window, and goes when the focus moves on.
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
    anchor_ = caret_;
  }
  selecting_ = false;
  update();
  announce();
}

void ResultLabel::moveCaret(qsizetype place, bool extend, Sight sight) {
  place = std::clamp<qsizetype>(place, 0, text_.size());
  const bool had_selection = hasSelectedText();
  caret_ = place;
  if (!extend) anchor_ = caret_;
  if (had_selection || hasSelectedText() || hasFocus()) update();
  if (sight != Sight::none) showPlace(caret_, sight == Sight::with_room ? caret_room : 0);
  announce();
}

void ResultLabel::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    copySelection();
    return;
  }
  const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
  const bool by_word = event->modifiers().testFlag(Qt::ControlModifier);
  const auto [first, end] = selectionRange();
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
      // The caret walks the text in its order, which a right-to-left word draws
      // leftwards; without Shift, an arrow over a selection goes to its near end.
      const bool forward = event->key() == Qt::Key_Right;
      if (!extend && !by_word && hasSelectedText()) {
        moveCaret(forward ? end : first, false);
      } else {
        NearBoundaries near(text_, caret_,
                            by_word ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Grapheme);
        moveCaret(forward ? near.next(by_word) : near.previous(by_word), extend);
      }
      break;
    }
    case Qt::Key_Home:
      moveCaret(0, extend);
      break;
    case Qt::Key_End:
      moveCaret(text_.size(), extend);
      break;
    default:
      QLabel::keyPressEvent(event);
      return;
  }
  // The X11 selection is left to the mouse and to select-all: copying a selection of
  // megabytes at each Shift+arrow would cost the whole selection a key.
  event->accept();
}

void ResultLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const QPoint at = event->position().toPoint();
  const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
  const qint64 since_double_click = static_cast<qint64>(event->timestamp()) - double_click_time_;
  if (double_click_at_ && since_double_click >= 0 &&
      since_double_click <= QApplication::doubleClickInterval() &&
      (at - *double_click_at_).manhattanLength() < QApplication::startDragDistance()) {
    double_click_at_.reset();
    selectAll();  // a triple click: the whole line, which is the whole text
    return;
  }
  double_click_at_.reset();
  if (!shift && hasSelectedText()) {
    // A press on the selection may start a drag of it: held back until it is seen.
    const auto [first, end] = selectionRange();
    const qsizetype under = characterAt(at);
    if (under >= first && under < end) {
      drag_from_ = at;
      return;
    }
  }
  selecting_ = true;
  moveCaret(cursorAt(at), shift, Sight::none);
}

void ResultLabel::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (drag_from_) {
    if ((at - *drag_from_).manhattanLength() < QApplication::startDragDistance()) return;
    drag_from_.reset();
    auto* drag = new QDrag(this);  // Qt deletes it once dropped
    auto* data = new QMimeData;    // the drag's
    data->setText(selectedText());
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
    return;
  }
  if (!selecting_ || !event->buttons().testFlag(Qt::LeftButton)) return;
  // Past an edge of the shown part the caret goes on, and the text scrolls to show it.
  moveCaret(cursorAt(at), true, Sight::just);
}

void ResultLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  if (drag_from_) {
    // A click on the selection, not a drag: the caret goes there.
    moveCaret(cursorAt(*drag_from_), false, Sight::none);
    drag_from_.reset();
  }
  if (selecting_ && hasSelectedText()) putInX11Selection();
  selecting_ = false;
}

void ResultLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const QPoint at = event->position().toPoint();
  const qsizetype under = characterAt(at);
  // Inside a quoted word of a list, never past its quotes, which the rules of words may
  // join to it (a Hebrew letter and an apostrophe).
  qsizetype low = 0;
  qsizetype high = text_.size();
  const auto item = std::ranges::partition_point(
      items_, [under](const ItemSpan& item) { return item.end <= under; });
  if (item != items_.end() && under > item->first && under < item->end - 1) {
    low = item->first + 1;
    high = item->end - 1;
  }
  const auto [first, end] = word_at(text_, under, low, high);
  anchor_ = first;
  moveCaret(end, true, Sight::none);
  putInX11Selection();
  double_click_at_ = at;
  double_click_time_ = static_cast<qint64>(event->timestamp());
  selecting_ = false;
}

void ResultLabel::wheelEvent(QWheelEvent* event) {
  if (!isCutOff()) {
    event->ignore();
    return;
  }
  // A notch moves the text by three characters' width, as a list scrolls three lines.
  const QPoint pixels = event->pixelDelta();
  const QPoint degrees = event->angleDelta();
  const qreal notch = 3 * QFontMetricsF(font()).averageCharWidth();
  qreal by = 0;
  if (!pixels.isNull()) {
    by = pixels.x() != 0 ? pixels.x() : pixels.y();
  } else {
    by = (degrees.x() != 0 ? degrees.x() : degrees.y()) / 120.0 * notch;
  }
  scrollBy(by);
  event->accept();
}

void ResultLabel::contextMenuEvent(QContextMenuEvent* event) {
  const std::unique_ptr<QMenu> menu = createContextMenu();
  menu->exec(event->globalPos());
}

std::unique_ptr<QMenu> ResultLabel::createContextMenu() {
  auto menu = std::make_unique<QMenu>();
  QAction* copy = menu->addAction(QStringLiteral("Копировать"));
  copy->setEnabled(!text_.isEmpty());
  QObject::connect(copy, &QAction::triggered, this, [this] { copySelection(); });
  QAction* select_all = menu->addAction(QStringLiteral("Выделить всё"));
  select_all->setEnabled(!text_.isEmpty());
  QObject::connect(select_all, &QAction::triggered, this, [this] { selectAll(); });
  return menu;
}

void ResultLabel::selectAll() {
  anchor_ = 0;
  caret_ = text_.size();
  update();  // where it is: a triple click leaves the text under the pointer
  putInX11Selection();
  announce();
}

void ResultLabel::copySelection() {
  // Nothing selected copies the whole result: what the label is there to give.
  const QString copied = hasSelectedText() ? selectedText() : text_;
  if (copied.isEmpty()) return;
  QGuiApplication::clipboard()->setText(copied);
}

void ResultLabel::putInX11Selection() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->supportsSelection() || !hasSelectedText()) return;
  clipboard->setText(selectedText(), QClipboard::Selection);
}

void ResultLabel::announce() {
  const std::pair<qsizetype, qsizetype> now = selectionRange();
  const bool selection_moved = now != announced_selection_;
  const bool caret_moved = caret_ != announced_caret_;
  announced_selection_ = now;
  announced_caret_ = caret_;
  // As Qt's own text widgets do, whether or not a screen reader listens: without one,
  // Qt drops the event at once.
  if (selection_moved) {
    QAccessibleTextSelectionEvent changed(this, static_cast<int>(now.first),
                                          static_cast<int>(now.second));
    changed.setCursorPosition(static_cast<int>(caret_));
    QAccessible::updateAccessibility(&changed);
  } else if (caret_moved) {
    QAccessibleTextCursorEvent moved(this, static_cast<int>(caret_));
    QAccessible::updateAccessibility(&moved);
  }
}

}  // namespace olmiron
