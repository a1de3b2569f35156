// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The result label's tests make it alone, in a plain parent of the window's size.
#pragma once

#include <QEvent>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QWidget>

#include "app/widgets/result_label.h"

namespace widget_tests {

// A plain parent of the window's size with the label and a button after it, which
// takes the focus that Tab and Backtab move. It keeps the label at its natural size,
// centred on it, near its top, whenever the label asks for another size, as a layout
// that lets its parent's edges cut a wide child off would.
class PlainParent : public QWidget {
 public:
  PlainParent()
      : label(new olmiron::ResultLabel(QStringLiteral("Тут появится результат"), this)),
        next(new QPushButton(QStringLiteral("Дальше"), this)) {
    setFixedSize(400, 300);
    next->setGeometry(150, 100, 100, 30);
    placeLabel();
  }

  olmiron::ResultLabel* label;
  QPushButton* next;

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest) placeLabel();
    return QWidget::event(event);
  }

 private:
  void placeLabel() {
    const QSize natural = label->sizeHint();
    label->setGeometry((width() - natural.width()) / 2, 10, natural.width(), natural.height());
  }
};

}  // namespace widget_tests
