#include "app/text_entry.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <algorithm>
#include <initializer_list>
#include <limits>

#include "app/code_points.h"

namespace olmiron {

namespace {

bool matches_any(const QKeyEvent* event, std::initializer_list<QKeySequence::StandardKey> keys) {
  return std::ranges::any_of(
      keys, [event](QKeySequence::StandardKey key) { return event->matches(key); });
}

// A key that types text, as QLineEdit would insert it.
bool types_text(const QKeyEvent* event) {
  const QString typed = event->text();
  return !typed.isEmpty() && typed.front().isPrint() &&
         !event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::MetaModifier);
}

}  // namespace

TextEntry::TextEntry(QWidget* parent, qsizetype excerpt_characters)
    : QLineEdit(parent), excerpt_(std::max<qsizetype>(excerpt_characters, 8)) {
  // Qt's default of 32767 characters would silently cut a long pasted text.
  setMaxLength(std::numeric_limits<int>::max());
}

QString TextEntry::text() const {
  if (!excerpted()) return QLineEdit::text();
  return before_ + QLineEdit::text() + after_;
}

void TextEntry::setText(const QString& text) {
  placeExcerpt(text, text.size(), text.size());
}

void TextEntry::paste() {
  if (isReadOnly()) return;
  const QString pasted = QGuiApplication::clipboard()->text();
  if (pasted.isEmpty() && !hasSelectedText()) return;
  if (!excerpted() && QLineEdit::text().size() + pasted.size() <= 2 * excerpt_) {
    QLineEdit::paste();  // Qt's own, with its undo step
    return;
  }
  replaceSelection(pasted);
}

void TextEntry::selectAll() {
  if (!excerpted()) {
    QLineEdit::selectAll();
    return;
  }
  const QString whole = text();
  placeExcerpt(whole, whole.size(), 0);
}

QString TextEntry::selectedText() const {
  if (!outer_anchor_) return QLineEdit::selectedText();
  const auto [anchor, cursor] = selectionInText();
  return text().mid(std::min(anchor, cursor), std::abs(cursor - anchor));
}

bool TextEntry::hasSelectedText() const {
  return outer_anchor_ || QLineEdit::hasSelectedText();
}

qsizetype TextEntry::cursorInText() const {
  return before_.size() + cursorPosition();
}

std::pair<qsizetype, qsizetype> TextEntry::selectionInText() const {
  const qsizetype cursor = cursorInText();
  if (outer_anchor_) {
    const qsizetype anchor = outer_anchor_->after
                                 ? before_.size() + QLineEdit::text().size() + outer_anchor_->index
                                 : outer_anchor_->index;
    return {anchor, cursor};
  }
  if (!QLineEdit::hasSelectedText()) return {cursor, cursor};
  const qsizetype local_anchor =
      cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
  return {before_.size() + local_anchor, cursor};
}

void TextEntry::placeExcerpt(const QString& whole, qsizetype cursor, qsizetype anchor) {
  qsizetype start = 0;
  qsizetype end = whole.size();
  if (whole.size() > 2 * excerpt_) {
    start = whole_code_points(
        whole, std::clamp(cursor - excerpt_ / 2, qsizetype{0}, whole.size() - excerpt_));
    end = whole_code_points(whole, std::min(whole.size(), start + excerpt_));
  }
  before_ = whole.left(start);
  after_ = whole.mid(end);
  QLineEdit::setText(whole.mid(start, end - start));
  outer_anchor_.reset();
  const auto local_cursor = static_cast<int>(cursor - start);
  if (anchor == cursor) {
    setCursorPosition(local_cursor);
  } else if (anchor >= start && anchor <= end) {
    setSelection(static_cast<int>(anchor - start), static_cast<int>(cursor - anchor));
  } else {
    // QLineEdit shows the part within the excerpt, anchored at the edge facing the anchor.
    const int edge = anchor < start ? 0 : static_cast<int>(end - start);
    setSelection(edge, local_cursor - edge);
    outer_anchor_ = anchor < start ? OuterAnchor{.after = false, .index = anchor}
                                   : OuterAnchor{.after = true, .index = anchor - end};
  }
}

void TextEntry::replaceSelection(const QString& with) {
  const auto [anchor, cursor] = selectionInText();
  const qsizetype from = std::min(anchor, cursor);
  QString whole = text();
  whole.replace(from, std::abs(cursor - anchor), with);
  placeExcerpt(whole, from + with.size(), from + with.size());
}

void TextEntry::copySelection() const {
  if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
}

void TextEntry::settle() {
  const qsizetype shown = QLineEdit::text().size();
  if (outer_anchor_) {
    // The outer anchor holds for as long as QLineEdit's selection starts at the
    // excerpt's edge facing it; anything else means the selection was replaced.
    const qsizetype edge = outer_anchor_->after ? shown : 0;
    const bool still_anchored =
        QLineEdit::hasSelectedText() &&
        (cursorPosition() == selectionStart() ? selectionEnd() : selectionStart()) == edge;
    if (!still_anchored) outer_anchor_.reset();
  }
  const qsizetype cursor = cursorPosition();
  const qsizetype margin = excerpt_ / 4;
  const bool near_edge =
      (!before_.isEmpty() && cursor < margin) || (!after_.isEmpty() && shown - cursor < margin);
  const bool fits_whole = excerpted() && before_.size() + shown + after_.size() <= 2 * excerpt_;
  if (shown > 2 * excerpt_ || near_edge || fits_whole) {
    const auto [anchor, whole_cursor] = selectionInText();
    placeExcerpt(text(), whole_cursor, anchor);
  }
}

bool TextEntry::event(QEvent* event) {
  const bool handled = QLineEdit::event(event);
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Drop:
    case QEvent::FocusOut:
    case QEvent::ContextMenu:
      settle();
      break;
    default:
      break;
  }
  return handled;
}

void TextEntry::keyPressEvent(QKeyEvent* event) {
  // A large paste goes in here rather than through QLineEdit, which would lay it out.
  if (event->matches(QKeySequence::Paste)) {
    paste();
    return;
  }
  if (!excerpted()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const auto whole_end = [this] {
    return before_.size() + QLineEdit::text().size() + after_.size();
  };
  if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else if (matches_any(event, {QKeySequence::MoveToStartOfLine, QKeySequence::MoveToStartOfBlock,
                                 QKeySequence::MoveToStartOfDocument})) {
    placeExcerpt(text(), 0, 0);
  } else if (matches_any(event, {QKeySequence::MoveToEndOfLine, QKeySequence::MoveToEndOfBlock,
                                 QKeySequence::MoveToEndOfDocument})) {
    placeExcerpt(text(), whole_end(), whole_end());
  } else if (matches_any(event, {QKeySequence::SelectStartOfLine, QKeySequence::SelectStartOfBlock,
                                 QKeySequence::SelectStartOfDocument})) {
    placeExcerpt(text(), 0, selectionInText().first);
  } else if (matches_any(event, {QKeySequence::SelectEndOfLine, QKeySequence::SelectEndOfBlock,
                                 QKeySequence::SelectEndOfDocument})) {
    placeExcerpt(text(), whole_end(), selectionInText().first);
  } else if (!outer_anchor_ || !keyOverOuterSelection(event)) {
    QLineEdit::keyPressEvent(event);
  }
}

bool TextEntry::keyOverOuterSelection(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    copySelection();
  } else if (event->matches(QKeySequence::Cut)) {
    if (!isReadOnly()) {
      copySelection();
      replaceSelection(QString());
    }
  } else if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
    if (!isReadOnly()) replaceSelection(QString());
  } else if (event->matches(QKeySequence::MoveToPreviousChar) ||
             event->matches(QKeySequence::MoveToNextChar)) {
    // As QLineEdit does: the selection collapses to the end the arrow points to.
    const auto [anchor, cursor] = selectionInText();
    const qsizetype to = event->matches(QKeySequence::MoveToPreviousChar)
                             ? std::min(anchor, cursor)
                             : std::max(anchor, cursor);
    placeExcerpt(text(), to, to);
  } else {
    // Typing replaces the whole selection: it goes first, then QLineEdit types.
    if (types_text(event) && !isReadOnly()) replaceSelection(QString());
    return false;
  }
  return true;
}

void TextEntry::inputMethodEvent(QInputMethodEvent* event) {
  // Text committed over a selection replaces all of it, as typing does.
  if (outer_anchor_ && !event->commitString().isEmpty() && !isReadOnly()) {
    replaceSelection(QString());
  }
  QLineEdit::inputMethodEvent(event);
}

void TextEntry::focusInEvent(QFocusEvent* event) {
  const bool had_selection = hasSelectedText();
  QLineEdit::focusInEvent(event);
  // QLineEdit selects its text when Tab brings the focus; here that is the whole text.
  const Qt::FocusReason reason = event->reason();
  if (excerpted() && !had_selection && QLineEdit::hasSelectedText() &&
      (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
       reason == Qt::ShortcutFocusReason)) {
    selectAll();
  }
}

void TextEntry::contextMenuEvent(QContextMenuEvent* event) {
  // Qt's own menu, unless the text or the clipboard's is long enough to need ours.
  const qsizetype pasted = QGuiApplication::clipboard()->text().size();
  if (!excerpted() && QLineEdit::text().size() + pasted <= 2 * excerpt_) {
    QLineEdit::contextMenuEvent(event);
    return;
  }
  const std::unique_ptr<QMenu> menu = createContextMenu();
  menu->exec(event->globalPos());
}

std::unique_ptr<QMenu> TextEntry::createContextMenu() {
  auto menu = std::make_unique<QMenu>();
  const bool selected = hasSelectedText();
  const bool editable = !isReadOnly();
  QAction* cut = menu->addAction(QStringLiteral("Вырезать"));
  cut->setEnabled(selected && editable);
  QObject::connect(cut, &QAction::triggered, this, [this] {
    copySelection();
    replaceSelection(QString());
  });
  QAction* copy = menu->addAction(QStringLiteral("Копировать"));
  copy->setEnabled(selected);
  QObject::connect(copy, &QAction::triggered, this, [this] { copySelection(); });
  QAction* paste_here = menu->addAction(QStringLiteral("Вставить"));
  paste_here->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
  QObject::connect(paste_here, &QAction::triggered, this, [this] { paste(); });
  QAction* remove = menu->addAction(QStringLiteral("Удалить"));
  remove->setEnabled(selected && editable);
  QObject::connect(remove, &QAction::triggered, this, [this] { replaceSelection(QString()); });
  menu->addSeparator();
  QAction* select_all = menu->addAction(QStringLiteral("Выделить всё"));
  QObject::connect(select_all, &QAction::triggered, this, [this] { selectAll(); });
  return menu;
}

}  // namespace olmiron
