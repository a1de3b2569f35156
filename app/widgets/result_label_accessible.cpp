// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The result label's accessible interface: a static text whose text interface hands out
// the whole result in the parts asked for (accessible_text.h).
#include <QAccessible>
#include <QAccessibleWidget>

#include "app/widgets/accessible_text.h"
#include "app/widgets/result_label.h"

namespace olmiron {

namespace {

class ResultLabelAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ResultLabelAccessible(ResultLabel* label)
      : QAccessibleWidget(label, QAccessible::StaticText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && label()->accessibleName().isEmpty()) {
      return label()->spokenName();
    }
    return QAccessibleWidget::text(kind);
  }

  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.selectableText = true;
    return state;
  }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !label()->hasSelectedText()) return;
    const auto [first, last] = label()->selectionRange();
    *start = static_cast<int>(first);
    *end = static_cast<int>(last);
  }
  [[nodiscard]] int selectionCount() const override { return label()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { label()->selectRange(start, end); }
  void removeSelection(int index) override {
    if (index == 0) label()->selectRange(label()->cursorPosition(), label()->cursorPosition());
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) label()->selectRange(start, end);
  }
  [[nodiscard]] int cursorPosition() const override {
    return static_cast<int>(label()->cursorPosition());
  }
  void setCursorPosition(int position) override { label()->selectRange(position, position); }

  [[nodiscard]] QString text(int start, int end) const override {
    return text_in_range(label()->text(), start, end);
  }
  [[nodiscard]] int characterCount() const override {
    return static_cast<int>(label()->text().size());
  }
  [[nodiscard]] QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                         int* end) const override {
    return text_by_boundary(label()->text(), TextSide::before, offset, type, start, end);
  }
  [[nodiscard]] QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                     int* end) const override {
    return text_by_boundary(label()->text(), TextSide::at, offset, type, start, end);
  }
  [[nodiscard]] QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                        int* end) const override {
    return text_by_boundary(label()->text(), TextSide::after, offset, type, start, end);
  }

  [[nodiscard]] QRect characterRect(int offset) const override {
    const QRect rect = label()->characterRect(offset);
    return {label()->mapToGlobal(rect.topLeft()), rect.size()};
  }
  [[nodiscard]] int offsetAtPoint(const QPoint& point) const override {
    return static_cast<int>(label()->characterAt(label()->mapFromGlobal(point)));
  }
  void scrollToSubstring(int start, int /*end*/) override { label()->showPlace(start); }
  // Plain text, one font throughout.
  [[nodiscard]] QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

 private:
  [[nodiscard]] ResultLabel* label() const { return static_cast<ResultLabel*>(widget()); }
};

QAccessibleInterface* result_label_interface(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String(ResultLabel::staticMetaObject.className())) return nullptr;
  auto* label = qobject_cast<ResultLabel*>(object);
  // QAccessible's cache owns the interface and deletes it with the label.
  return label != nullptr ? new ResultLabelAccessible(label) : nullptr;
}

}  // namespace

void ResultLabel::installAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&result_label_interface);
    return true;
  }();
  static_cast<void>(installed);
}

}  // namespace olmiron
