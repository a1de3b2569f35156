#include "app/result_label.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStringList>
#include <QStyleOption>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/code_points.h"

namespace olmiron {

namespace {

constexpr qsizetype code_units = 0x10000;  // QChar values: the whole Basic Multilingual Plane

// Characters that would break a single drawn line (tabs, line breaks and the like)
// are measured and drawn as spaces.
bool drawn_as_space(char32_t code_point) {
  return QChar::category(code_point) == QChar::Other_Control ||
         code_point == QChar::LineSeparator || code_point == QChar::ParagraphSeparator;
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

PaintedSlice slice_to_paint(const QString& text, const QHash<char32_t, qreal>& advances,
                            qsizetype known, qreal known_x, QRect exposed) {
  if (exposed.isEmpty()) return {};
  const auto advance = [&advances](char32_t code_point) { return advances.value(code_point, 0); };
  // The walk goes from the known place to the exposed part, then across it, a few
  // characters beyond each side so that overhanging glyphs are whole.
  constexpr int overhang_characters = 2;
  qsizetype first = known;
  qreal first_x = known_x;
  while (first > 0 && first_x > exposed.left()) {
    const auto [code_point, length] = code_point_before(text, first);
    first -= length;
    first_x -= advance(code_point);
  }
  while (first < text.size()) {
    const auto [code_point, length] = code_point_at(text, first);
    if (first_x + advance(code_point) > exposed.left()) break;
    first += length;
    first_x += advance(code_point);
  }
  for (int i = 0; i < overhang_characters && first > 0; ++i) {
    const auto [code_point, length] = code_point_before(text, first);
    first -= length;
    first_x -= advance(code_point);
  }
  // Zero-width characters take no room, so the slice is also held to a length that
  // the exposed width could show.
  const qsizetype max_characters = 4 * static_cast<qsizetype>(exposed.width()) + 64;
  qsizetype end = first;
  qreal end_x = first_x;
  int beyond = 0;
  while (end < text.size() && end - first < max_characters && beyond < overhang_characters) {
    const auto [code_point, length] = code_point_at(text, end);
    if (end_x > exposed.right()) ++beyond;
    end += length;
    end_x += advance(code_point);
  }
  return {first, end, first_x, end_x};
}

ResultLabel::ResultLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  // Words come from the user's text: "<b>x</b>" must read as typed, never as markup.
  setTextFormat(Qt::PlainText);
  // The result can be selected and copied, with the mouse or from the keyboard; Qt
  // leaves a selectable label out of the Tab order unless it is asked to take it.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusPolicy(Qt::StrongFocus);
  setText(text);
}

void ResultLabel::setText(const QString& text) {
  all_selected_ = false;
  if (text.size() > long_text_characters) {
    if (!long_) {
      // Without interaction QLabel keeps no QTextDocument, so it never lays the text out.
      setTextInteractionFlags(Qt::NoTextInteraction);
      setFocusPolicy(Qt::StrongFocus);
    }
    long_ = true;
    measure(text);
    QLabel::setText(text);
    return;
  }
  const bool was_long = long_;
  long_ = false;
  advances_.clear();
  QLabel::setText(text);  // first, so that the text control below starts from the short text
  if (was_long) {
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
  }
}

QString ResultLabel::selectedText() const {
  if (!long_) return QLabel::selectedText();
  return all_selected_ ? text() : QString();
}

bool ResultLabel::hasSelectedText() const {
  return long_ ? all_selected_ : QLabel::hasSelectedText();
}

bool ResultLabel::isCutOff() const {
  if (parentWidget() == nullptr) return false;
  const QRect shown(mapFromParent(QPoint(0, 0)), parentWidget()->size());
  return !shown.contains(rect());
}

QSize ResultLabel::sizeHint() const {
  if (!long_) return QLabel::sizeHint();
  const QMargins margins = contentsMargins() + QMargins(margin(), margin(), margin(), margin());
  const double width = std::ceil(width_) + margins.left() + margins.right();
  return {static_cast<int>(std::min<double>(width, QWIDGETSIZE_MAX)),
          fontMetrics().height() + margins.top() + margins.bottom()};
}

QSize ResultLabel::minimumSizeHint() const {
  return long_ ? sizeHint() : QLabel::minimumSizeHint();
}

int ResultLabel::heightForWidth(int width) const {
  return long_ ? -1 : QLabel::heightForWidth(width);
}

void ResultLabel::measure(const QString& text) {
  // One pass counts the characters, so that each distinct one is measured once; a
  // second walks to the middle with a flat table, half the text at one look-up each.
  std::vector<qsizetype> counts(code_units, 0);
  QHash<char32_t, qsizetype> beyond_counts;  // code points outside the table
  for (qsizetype i = 0; i < text.size();) {
    const auto [code_point, length] = code_point_at(text, i);
    if (code_point < code_units) {
      ++counts[code_point];
    } else {
      ++beyond_counts[code_point];
    }
    i += length;
  }
  advances_.clear();
  const QFontMetricsF metrics(font());
  const qreal space = metrics.horizontalAdvance(u' ');
  const auto measured = [&](char32_t code_point) {
    return drawn_as_space(code_point)
               ? space
               : metrics.horizontalAdvance(QString::fromUcs4(&code_point, 1));
  };
  std::vector<qreal> table(code_units, 0);
  width_ = 0;
  for (char32_t code_point = 0; code_point < code_units; ++code_point) {
    if (counts[code_point] == 0) continue;
    table[code_point] = advances_[code_point] = measured(code_point);
    width_ += table[code_point] * static_cast<qreal>(counts[code_point]);
  }
  for (auto it = beyond_counts.cbegin(); it != beyond_counts.cend(); ++it) {
    const qreal width = advances_[it.key()] = measured(it.key());
    width_ += width * static_cast<qreal>(it.value());
  }
  middle_ = 0;
  before_middle_ = 0;
  while (middle_ < text.size()) {
    const auto [code_point, length] = code_point_at(text, middle_);
    const qreal width = code_point < code_units ? table[code_point] : advances_[code_point];
    if (before_middle_ + width > width_ / 2) break;
    before_middle_ += width;
    middle_ += length;
  }
  updateGeometry();
}

bool ResultLabel::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    // A result cut off by the window shows whole on hovering, as far as a tooltip goes.
    const auto* help = static_cast<QHelpEvent*>(event);
    if (isCutOff()) {
      QToolTip::showText(help->globalPos(),
                         tooltip_text(text(), max_tooltip_line_characters, max_tooltip_characters),
                         this, rect());
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QLabel::event(event);
}

void ResultLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange && long_) measure(text());
  QLabel::changeEvent(event);
}

void ResultLabel::paintEvent(QPaintEvent* event) {
  if (!long_) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  drawFrame(&painter);
  const QRect contents = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  const QRect exposed = event->rect() & contents;
  if (exposed.isEmpty()) return;

  // The text is centred on the label, so its middle character's place is known.
  // Held to the text, should it have been changed past setText() through a QLabel
  // pointer: then the slice is drawn from a stale measure, but never out of bounds.
  const QString& whole = QLabel::text();
  const qreal middle_x = contents.left() + (contents.width() - width_) / 2 + before_middle_;
  const PaintedSlice found =
      slice_to_paint(whole, advances_, std::min(middle_, whole.size()), middle_x, exposed);
  const qreal first_x = found.left;
  const qreal end_x = found.right;
  QString slice = whole.mid(found.first, found.end - found.first);
  for (QChar& character : slice) {
    if (drawn_as_space(character.unicode())) character = u' ';
  }

  QStyleOption option;
  option.initFrom(this);
  // Drawn from a whole pixel near the slice, so that glyph positions stay small
  // numbers even on a label millions of pixels wide.
  const qreal pixel = std::floor(first_x);
  painter.translate(pixel, 0);
  const QFontMetricsF metrics(font());
  const qreal baseline =
      contents.top() + (contents.height() - metrics.height()) / 2 + metrics.ascent();
  QPalette::ColorRole text_role = foregroundRole();
  if (all_selected_) {
    painter.fillRect(QRectF(first_x - pixel, contents.top(), end_x - first_x, contents.height()),
                     option.palette.brush(QPalette::Highlight));
    text_role = QPalette::HighlightedText;
  }
  painter.setPen(option.palette.color(text_role));
  painter.setLayoutDirection(Qt::LeftToRight);
  painter.drawText(QPointF(first_x - pixel, baseline), slice);
}

void ResultLabel::keyPressEvent(QKeyEvent* event) {
  if (long_ && event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else if (long_ && event->matches(QKeySequence::Copy)) {
    if (all_selected_) copyAll();
  } else {
    QLabel::keyPressEvent(event);
  }
}

void ResultLabel::mousePressEvent(QMouseEvent* event) {
  if (long_ && all_selected_) {
    all_selected_ = false;
    update();
  }
  QLabel::mousePressEvent(event);
}

void ResultLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (long_ && event->button() == Qt::LeftButton) {
    selectAll();
    return;
  }
  QLabel::mouseDoubleClickEvent(event);
}

void ResultLabel::contextMenuEvent(QContextMenuEvent* event) {
  const std::unique_ptr<QMenu> menu = createContextMenu();
  menu->exec(event->globalPos());
}

std::unique_ptr<QMenu> ResultLabel::createContextMenu() {
  auto menu = std::make_unique<QMenu>();
  QAction* copy = menu->addAction(QStringLiteral("Копировать"));
  copy->setEnabled(hasSelectedText());
  QObject::connect(copy, &QAction::triggered, this, [this] {
    if (long_) {
      copyAll();
    } else {
      QGuiApplication::clipboard()->setText(QLabel::selectedText());
    }
  });
  QAction* select_all = menu->addAction(QStringLiteral("Выделить всё"));
  QObject::connect(select_all, &QAction::triggered, this, [this] { selectAll(); });
  return menu;
}

void ResultLabel::selectAll() {
  if (!long_) {
    setSelection(0, static_cast<int>(text().size()));
    return;
  }
  all_selected_ = true;
  if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard->supportsSelection()) {
    clipboard->setText(text(), QClipboard::Selection);
  }
  update();
}

void ResultLabel::copyAll() const {
  QGuiApplication::clipboard()->setText(text());
}

}  // namespace olmiron
