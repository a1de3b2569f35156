// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The text entry's accessible interface: an editable text whose text, caret and
// selection are the whole text's, handed out in the parts asked for (accessible_text.h)
// without joining it whole; and the accessibility events of QLineEdit's excerpt, told in
// the whole text's offsets.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QScopeGuard>
#include <algorithm>

#include "app/widgets/accessible_text.h"
#include "app/widgets/text_entry.h"

namespace olmiron {

class TextEntry::Accessible final : public QAccessibleWidget,
                                    public QAccessibleTextInterface,
                                    public QAccessibleEditableTextInterface {
 public:
  explicit Accessible(TextEntry* entry) : QAccessibleWidget(entry, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  // The value is the whole text, as QLineEdit's interface has it: O(size).
  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return entry()->text();
    return QAccessibleWidget::text(kind);
  }
  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind != QAccessible::Value) {
      QAccessibleWidget::setText(kind, text);
    } else if (!entry()->isReadOnly()) {
      entry()->setText(text);
    }
  }

  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.readOnly = entry()->isReadOnly();
    state.selectableText = true;
    return state;
  }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !entry()->hasSelectedText()) return;
    const auto [anchor, cursor] = entry()->selectionInText();
    *start = static_cast<int>(std::min(anchor, cursor));
    *end = static_cast<int>(std::max(anchor, cursor));
  }
  [[nodiscard]] int selectionCount() const override { return entry()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index != 0) return;
    const qsizetype cursor = entry()->cursorInText();
    entry()->selectInText(cursor, cursor);
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) entry()->selectInText(start, end);
  }
  [[nodiscard]] int cursorPosition() const override {
    return static_cast<int>(entry()->cursorInText());
  }
  void setCursorPosition(int position) override { entry()->selectInText(position, position); }

  [[nodiscard]] QString text(int start, int end) const override {
    const QString shown = entry()->QLineEdit::text();
    return text_in_range(wholeText(shown), start, end);
  }
  [[nodiscard]] int characterCount() const override {
    return static_cast<int>(entry()->wholeSize());
  }
  [[nodiscard]] QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                         int* end) const override {
    return byBoundary(TextSide::before, offset, type, start, end);
  }
  [[nodiscard]] QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                     int* end) const override {
    return byBoundary(TextSide::at, offset, type, start, end);
  }
  [[nodiscard]] QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                        int* end) const override {
    return byBoundary(TextSide::after, offset, type, start, end);
  }

  // The place of a character that QLineEdit shows, measured from the cursor's: a
  // character past the excerpt is not on the screen.
  [[nodiscard]] QRect characterRect(int offset) const override {
    const QString shown = entry()->QLineEdit::text();
    const qsizetype local = offset - entry()->excerptStart();
    if (local < 0 || local >= shown.size()) return {};
    const qsizetype cursor = entry()->cursorPosition();
    const QFontMetrics metrics(entry()->font());
    const QRect cursor_rect = entry()->cursorRect();
    const QStringView view(shown);
    const int from_cursor =
        local >= cursor ? metrics.horizontalAdvance(view.sliced(cursor, local - cursor).toString())
                        : -metrics.horizontalAdvance(view.sliced(local, cursor - local).toString());
    const int width = metrics.horizontalAdvance(view.sliced(local, 1).toString());
    const QRect rect(cursor_rect.center().x() + from_cursor, cursor_rect.top(), width,
                     metrics.height());
    return {entry()->mapToGlobal(rect.topLeft()), rect.size()};
  }
  [[nodiscard]] int offsetAtPoint(const QPoint& point) const override {
    const int local = entry()->cursorPositionAt(entry()->mapFromGlobal(point));
    return static_cast<int>(entry()->excerptStart() + local);
  }
  // As QLineEdit's interface does: the cursor to the end, then to the start, so that
  // the line edit scrolls the range into view.
  void scrollToSubstring(int start, int end) override {
    setCursorPosition(end);
    setCursorPosition(start);
  }
  // Plain text, one font throughout.
  [[nodiscard]] QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    if (entry()->isReadOnly()) return;
    const qsizetype size = entry()->wholeSize();
    const qsizetype from = std::clamp<qsizetype>(start, 0, size);
    entry()->replaceRange(from, std::clamp<qsizetype>(end, from, size), text);
  }

  // QAccessible's update handler: the events of a TextEntry's QLineEdit in the whole
  // text's offsets, or none while the excerpt is placed; every other event goes on as
  // it came.
  static void onUpdate(QAccessibleEvent* event);
  // QAccessible's factory of the interface, for a TextEntry.
  static QAccessibleInterface* create(const QString& class_name, QObject* object);
  static QAccessible::UpdateHandler previous_handler;

 private:
  // Hands an event on to the handler installed before, or to Qt's own handling, which
  // runs when none is installed.
  static void forward(QAccessibleEvent* event);

  [[nodiscard]] TextEntry* entry() const { return static_cast<TextEntry*>(widget()); }

  [[nodiscard]] QString byBoundary(TextSide side, int offset, QAccessible::TextBoundaryType type,
                                   int* start, int* end) const {
    // -2 is the cursor, as QLineEdit's interface takes it.
    if (offset == -2) offset = cursorPosition();
    const QString shown = entry()->QLineEdit::text();
    return text_by_boundary(wholeText(shown), side, offset, type, start, end);
  }
  // The whole text as the placed text around `shown`, what QLineEdit holds now.
  [[nodiscard]] TextSlices wholeText(const QString& shown) const {
    const ExcerptedText& model = entry()->model_;
    const QStringView placed(model.placed().text);
    return {placed.first(model.excerptStart()), shown, placed.last(model.sizeAfter())};
  }
};

QAccessible::UpdateHandler TextEntry::Accessible::previous_handler = nullptr;

void TextEntry::Accessible::forward(QAccessibleEvent* event) {
  if (previous_handler != nullptr) {
    previous_handler(event);
    return;
  }
  const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(nullptr);
  const auto reinstall = qScopeGuard([current] { QAccessible::installUpdateHandler(current); });
  QAccessible::updateAccessibility(event);
}

void TextEntry::Accessible::onUpdate(QAccessibleEvent* event) {
  auto* entry = qobject_cast<TextEntry*>(event->object());
  const QAccessible::Event type = event->type();
  const bool about_text = type == QAccessible::TextInserted || type == QAccessible::TextRemoved ||
                          type == QAccessible::TextUpdated || type == QAccessible::TextCaretMoved ||
                          type == QAccessible::TextSelectionChanged;
  if (entry == nullptr || !about_text || entry->excerpt_events_ == ExcerptEvents::passed) {
    forward(event);
    return;
  }
  if (entry->excerpt_events_ == ExcerptEvents::dropped) return;
  const auto start = static_cast<int>(entry->excerptStart());
  switch (type) {
    case QAccessible::TextInserted: {
      const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
      QAccessibleTextInsertEvent moved(entry, inserted->changePosition() + start,
                                       inserted->textInserted());
      forward(&moved);
      break;
    }
    case QAccessible::TextRemoved: {
      const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
      QAccessibleTextRemoveEvent moved(entry, removed->changePosition() + start,
                                       removed->textRemoved());
      forward(&moved);
      break;
    }
    case QAccessible::TextUpdated: {
      const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
      QAccessibleTextUpdateEvent moved(entry, updated->changePosition() + start,
                                       updated->textRemoved(), updated->textInserted());
      forward(&moved);
      break;
    }
    case QAccessible::TextSelectionChanged: {
      // The whole selection, whose anchor may lie outside the excerpt.
      const auto [anchor, cursor] = entry->selectionInText();
      QAccessibleTextSelectionEvent moved(entry, static_cast<int>(std::min(anchor, cursor)),
                                          static_cast<int>(std::max(anchor, cursor)));
      moved.setCursorPosition(static_cast<int>(cursor));
      forward(&moved);
      break;
    }
    default: {
      const auto* caret = static_cast<QAccessibleTextCursorEvent*>(event);
      QAccessibleTextCursorEvent moved(entry, caret->cursorPosition() + start);
      forward(&moved);
      break;
    }
  }
}

QAccessibleInterface* TextEntry::Accessible::create(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String(TextEntry::staticMetaObject.className())) return nullptr;
  auto* entry = qobject_cast<TextEntry*>(object);
  // QAccessible's cache owns the interface and deletes it with the entry.
  return entry != nullptr ? new Accessible(entry) : nullptr;
}

void TextEntry::installAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&Accessible::create);
    Accessible::previous_handler = QAccessible::installUpdateHandler(&Accessible::onUpdate);
    return true;
  }();
  static_cast<void>(installed);
}

TextEntry::TextChange TextEntry::changeBetween(QStringView before, QStringView after) {
  const qsizetype shorter = std::min(before.size(), after.size());
  qsizetype common_start =
      std::mismatch(before.begin(), before.begin() + shorter, after.begin()).first - before.begin();
  // Never half a surrogate pair on either side of the change.
  if (common_start > 0 && before[common_start - 1].isHighSurrogate()) --common_start;
  qsizetype common_end = 0;
  while (common_end < shorter - common_start &&
         before[before.size() - 1 - common_end] == after[after.size() - 1 - common_end]) {
    ++common_end;
  }
  if (common_end > 0 && before[before.size() - common_end].isLowSurrogate()) --common_end;
  return {
      .from = common_start,
      .removed = before.sliced(common_start, before.size() - common_start - common_end).toString(),
      .inserted = after.sliced(common_start, after.size() - common_start - common_end).toString()};
}

void TextEntry::announce(const std::optional<TextChange>& change,
                         std::pair<qsizetype, qsizetype> before) {
  excerpt_events_ = ExcerptEvents::passed;
  const auto tell_again = qScopeGuard([this] { excerpt_events_ = ExcerptEvents::moved; });
  const bool changed = change && (!change->removed.isEmpty() || !change->inserted.isEmpty());
  if (changed) {
    const auto from = static_cast<int>(change->from);
    if (change->removed.isEmpty()) {
      QAccessibleTextInsertEvent inserted(this, from, change->inserted);
      QAccessible::updateAccessibility(&inserted);
    } else if (change->inserted.isEmpty()) {
      QAccessibleTextRemoveEvent removed(this, from, change->removed);
      QAccessible::updateAccessibility(&removed);
    } else {
      QAccessibleTextUpdateEvent updated(this, from, change->removed, change->inserted);
      QAccessible::updateAccessibility(&updated);
    }
  }
  // As QLineEdit tells of them: the selection while there is or was one, else the caret.
  const auto [anchor, cursor] = selectionInText();
  if (anchor != cursor || before.first != before.second) {
    if (std::pair(anchor, cursor) == before && !changed) return;
    QAccessibleTextSelectionEvent selection(this, static_cast<int>(std::min(anchor, cursor)),
                                            static_cast<int>(std::max(anchor, cursor)));
    selection.setCursorPosition(static_cast<int>(cursor));
    QAccessible::updateAccessibility(&selection);
  } else if (cursor != before.second || changed) {
    QAccessibleTextCursorEvent caret(this, static_cast<int>(cursor));
    QAccessible::updateAccessibility(&caret);
  }
}

void TextEntry::selectInText(qsizetype anchor, qsizetype cursor) {
  const qsizetype size = wholeSize();
  anchor = std::clamp<qsizetype>(anchor, 0, size);
  cursor = std::clamp<qsizetype>(cursor, 0, size);
  const qsizetype start = model_.excerptStart();
  const qsizetype shown = QLineEdit::text().size();
  const auto inside = [&](qsizetype place) { return place >= start && place <= start + shown; };
  if (model_.hasOuterAnchor() || !inside(anchor) || !inside(cursor)) {
    moveExcerpt(text(), cursor, anchor);
    return;
  }
  if (anchor == cursor) {
    setCursorPosition(static_cast<int>(cursor - start));
  } else {
    setSelection(static_cast<int>(anchor - start), static_cast<int>(cursor - anchor));
  }
  const QEvent none(QEvent::None);
  settle(none);
}

}  // namespace olmiron
