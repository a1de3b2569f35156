// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/failure_notice.h"

#include <QFontMetrics>
#include <QLayout>
#include <QMargins>
#include <QPainter>
#include <QPalette>
#include <QPointF>
#include <QRect>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace olmiron {

namespace {

// The room between the box's frame and its text, in pixels.
constexpr int padding_px = 5;
// The frame's width.
constexpr int frame_px = 1;
constexpr int inset_px = padding_px + frame_px;

// Lays `layout`'s text out in lines of `width`, broken at spaces where it can be and
// inside a word wider than a line, which a plain word wrap would let run out of the
// box. Gives the height of the lines.
qreal lay_out(QTextLayout& layout, qreal width) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  return height;
}

// The height of `text` laid out as the notice lays it out.
qreal height_of(const QString& text, const QFont& font, qreal width) {
  QTextLayout layout(text, font);
  return lay_out(layout, width);
}

// `text`, or as much of it as fits in `height` at `width` with «…» after it: cut after a
// word where the last line that fits has a space, otherwise after a character. At least
// one line is kept, however little the height.
QString fitted(const QString& text, const QFont& font, qreal width, qreal height) {
  QTextLayout layout(text, font);
  if (lay_out(layout, width) <= height) return text;
  int lines = 1;
  while (lines < layout.lineCount() &&
         layout.lineAt(lines).position().y() + layout.lineAt(lines).height() <= height) {
    ++lines;
  }
  const QTextLine last = layout.lineAt(lines - 1);
  const qreal room = last.position().y() + last.height();
  const int last_start = last.textStart();
  const int last_end = last.textStart() + last.textLength();
  const auto with_ellipsis = [&](int cut) {
    while (cut > 0 && text[cut - 1].isSpace()) --cut;
    return text.left(cut) + u'…';
  };
  const auto fits = [&](int cut) { return height_of(with_ellipsis(cut), font, width) <= room; };
  for (int cut = last_end; cut > last_start; --cut) {
    if (cut < text.size() && text[cut] == u' ' && text[cut - 1] != u' ' && fits(cut)) {
      return with_ellipsis(cut);
    }
  }
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
  characters.setPosition(last_end);
  for (qsizetype cut = characters.toPreviousBoundary(); cut > last_start;
       cut = characters.toPreviousBoundary()) {
    if (fits(static_cast<int>(cut))) return with_ellipsis(static_cast<int>(cut));
  }
  return with_ellipsis(last_start);
}

}  // namespace

FailureNotice::FailureNotice(QWidget* window) : QWidget(window) {
  // The notice lies where nothing else is, and must not stop a click meant for the
  // window, nor be a stop on the way round the window with Tab.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  hide();
  stay_timer_.setSingleShot(true);
  stay_timer_.setInterval(stay);
  connect(&stay_timer_, &QTimer::timeout, this, &QWidget::hide);
}

void FailureNotice::show_text(const QString& text, const QWidget* above) {
  // A screen reader speaks a notification as it shows: the one up now goes first.
  withdraw();
  text_ = text;
  const QWidget* window = parentWidget();
  const QLayout* stack = window->layout();
  const QMargins margins = stack != nullptr ? stack->contentsMargins() : QMargins();
  const int gap = stack != nullptr ? std::max(stack->spacing(), 0) : 0;
  const int top = above->geometry().bottom() + 1 + gap;
  const int width = window->width() - margins.left() - margins.right();
  // The text shortened to the room below `above`, down to the window's edge when not
  // even one line fits above its bottom margin.
  const int text_width = std::max(width - 2 * inset_px, 1);
  int room = window->height() - margins.bottom() - top - 2 * inset_px;
  if (room < QFontMetrics(font()).height()) room = window->height() - top - 2 * inset_px;
  shown_ = fitted(text, font(), text_width, room);
  setGeometry(margins.left(), top, width, heightForWidth(width));
  raise();
  show();
  stay_timer_.start();
}

void FailureNotice::withdraw() {
  stay_timer_.stop();
  hide();
}

int FailureNotice::heightForWidth(int width) const {
  const qreal lines = height_of(shown_, font(), std::max(width - 2 * inset_px, 1));
  return static_cast<int>(std::ceil(lines)) + 2 * inset_px;
}

void FailureNotice::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // Coloured as a tooltip is, so that it reads as a note on the window and not as a
  // part of it. The frame is the box filled, and its inside filled over it: a scale of
  // 1.25 or 1.5 puts a one-pixel line's edges between device pixels, where a drawn
  // line may leave no pixel of a side, and a fill's edges still cover whole ones.
  painter.fillRect(rect(), palette().color(QPalette::Mid));
  painter.fillRect(rect().adjusted(frame_px, frame_px, -frame_px, -frame_px),
                   palette().toolTipBase());
  QTextLayout layout(shown_, font());
  lay_out(layout, std::max(width() - 2 * inset_px, 1));
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.setClipRect(rect().adjusted(frame_px, frame_px, -frame_px, -frame_px));
  layout.draw(&painter, QPointF(inset_px, inset_px));
}

}  // namespace olmiron
