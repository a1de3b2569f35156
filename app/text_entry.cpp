#include "app/text_entry.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QStringView>
#include <QStyleHints>
#include <algorithm>
#include <cstdlib>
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
  const QStringView placed(placed_.text);
  QString whole;
  whole.reserve(wholeSize());
  whole.append(placed.first(excerpt_from_));
  whole.append(QLineEdit::text());
  whole.append(placed.sliced(excerpt_to_));
  return whole;
}

void TextEntry::setText(const QString& text) {
  undo_.clear();
  redo_.clear();
  placeExcerpt(text, text.size(), text.size());
}

void TextEntry::clear() {
  replaceRange(0, wholeSize(), QString());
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
  moveExcerpt(whole, whole.size(), 0);
}

void TextEntry::undo() {
  if (isReadOnly()) return;
  bool typing_undone = false;
  if (QLineEdit::isUndoAvailable()) {
    redo_.clear();  // what we had to redo was before these edits
    QLineEdit::undo();
    // Typing over a selection is one step, as in QLineEdit: QLineEdit's first and ours.
    if (QLineEdit::isUndoAvailable() || !typed_over_selection_) return;
    typing_undone = true;
  }
  if (undo_.empty()) return;
  std::optional<Snapshot> now;
  if (!typing_undone) now = current();
  if (QLineEdit::isRedoAvailable()) {
    // QLineEdit's undone steps go with its history: they come back as one step of ours.
    redo_.clear();
    while (QLineEdit::isRedoAvailable()) QLineEdit::redo();
    redo_.push_back(current());
  }
  if (now) redo_.push_back(*std::move(now));
  const Snapshot earlier = std::move(undo_.back());
  undo_.pop_back();
  placeExcerpt(earlier.text, earlier.cursor, earlier.anchor);
}

void TextEntry::redo() {
  if (isReadOnly()) return;
  if (QLineEdit::isRedoAvailable()) {
    QLineEdit::redo();
    return;
  }
  if (QLineEdit::isUndoAvailable()) redo_.clear();  // edited since: nothing of ours to redo
  if (redo_.empty()) return;
  pushUndo(current());
  const Snapshot later = std::move(redo_.back());
  redo_.pop_back();
  placeExcerpt(later.text, later.cursor, later.anchor);
}

bool TextEntry::isUndoAvailable() const {
  return QLineEdit::isUndoAvailable() || !undo_.empty();
}

bool TextEntry::isRedoAvailable() const {
  return QLineEdit::isRedoAvailable() || (!QLineEdit::isUndoAvailable() && !redo_.empty());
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
  return excerpt_from_ + cursorPosition();
}

std::pair<qsizetype, qsizetype> TextEntry::selectionInText() const {
  const qsizetype cursor = cursorInText();
  if (outer_anchor_) {
    const qsizetype anchor = outer_anchor_->after
                                 ? excerpt_from_ + QLineEdit::text().size() + outer_anchor_->index
                                 : outer_anchor_->index;
    return {anchor, cursor};
  }
  if (!QLineEdit::hasSelectedText()) return {cursor, cursor};
  const qsizetype local_anchor =
      cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
  return {excerpt_from_ + local_anchor, cursor};
}

TextEntry::Snapshot TextEntry::current() const {
  const auto [anchor, cursor] = selectionInText();
  return {.text = text(), .cursor = cursor, .anchor = anchor};
}

void TextEntry::placeExcerpt(const QString& whole, qsizetype cursor, qsizetype anchor) {
  qsizetype start = 0;
  qsizetype end = whole.size();
  if (whole.size() > 2 * excerpt_) {
    start = whole_code_points(
        whole, std::clamp(cursor - excerpt_ / 2, qsizetype{0}, whole.size() - excerpt_));
    end = whole_code_points(whole, std::min(whole.size(), start + excerpt_));
  }
  placed_ = {.text = whole, .cursor = cursor, .anchor = anchor};
  excerpt_from_ = start;
  excerpt_to_ = end;
  typed_over_selection_ = false;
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

void TextEntry::moveExcerpt(const QString& whole, qsizetype cursor, qsizetype anchor) {
  keepEditsSincePlacement(whole);
  placeExcerpt(whole, cursor, anchor);
}

void TextEntry::keepEditsSincePlacement(const QString& now) {
  if (!QLineEdit::isUndoAvailable() || now == placed_.text) return;
  pushUndo(placed_);
  redo_.clear();
}

void TextEntry::pushUndo(Snapshot snapshot) {
  undo_.push_back(std::move(snapshot));
  qsizetype kept = 0;
  for (const Snapshot& step : undo_) kept += step.text.size();
  while (undo_.size() > 1 && (undo_.size() > max_undo_steps || kept > max_undo_characters)) {
    kept -= undo_.front().text.size();
    undo_.pop_front();
  }
}

void TextEntry::replaceRange(qsizetype from, qsizetype to, const QString& with) {
  if (from == to && with.isEmpty()) return;
  Snapshot before = current();
  keepEditsSincePlacement(before.text);
  const QStringView was(before.text);
  QString after;
  after.reserve(was.size() - (to - from) + with.size());
  after.append(was.first(from));
  after.append(with);
  after.append(was.sliced(to));
  pushUndo(std::move(before));
  redo_.clear();
  placeExcerpt(after, from + with.size(), from + with.size());
}

void TextEntry::replaceSelection(const QString& with) {
  const auto [anchor, cursor] = selectionInText();
  replaceRange(std::min(anchor, cursor), std::max(anchor, cursor), with);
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
      (excerpt_from_ > 0 && cursor < margin) || (sizeAfter() > 0 && shown - cursor < margin);
  const bool fits_whole = excerpted() && wholeSize() <= 2 * excerpt_;
  if (shown > 2 * excerpt_ || near_edge || fits_whole) {
    const auto [anchor, whole_cursor] = selectionInText();
    moveExcerpt(text(), whole_cursor, anchor);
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
  // Ours and QLineEdit's steps, in order, whether or not the text is excerpted now.
  if (event->matches(QKeySequence::Undo)) {
    undo();
    return;
  }
  if (event->matches(QKeySequence::Redo)) {
    redo();
    return;
  }
  if (!excerpted()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else if (matches_any(event, {QKeySequence::MoveToStartOfLine, QKeySequence::MoveToStartOfBlock,
                                 QKeySequence::MoveToStartOfDocument})) {
    moveExcerpt(text(), 0, 0);
  } else if (matches_any(event, {QKeySequence::MoveToEndOfLine, QKeySequence::MoveToEndOfBlock,
                                 QKeySequence::MoveToEndOfDocument})) {
    moveExcerpt(text(), wholeSize(), wholeSize());
  } else if (matches_any(event, {QKeySequence::SelectStartOfLine, QKeySequence::SelectStartOfBlock,
                                 QKeySequence::SelectStartOfDocument})) {
    moveExcerpt(text(), 0, selectionInText().first);
  } else if (matches_any(event, {QKeySequence::SelectEndOfLine, QKeySequence::SelectEndOfBlock,
                                 QKeySequence::SelectEndOfDocument})) {
    moveExcerpt(text(), wholeSize(), selectionInText().first);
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
    moveExcerpt(text(), to, to);
  } else {
    // Typing replaces the whole selection: it goes first, then QLineEdit types.
    if (types_text(event) && !isReadOnly()) {
      replaceSelection(QString());
      typed_over_selection_ = true;
    }
    return false;
  }
  return true;
}

void TextEntry::inputMethodEvent(QInputMethodEvent* event) {
  // Text committed over a selection replaces all of it, as typing does.
  if (outer_anchor_ && !event->commitString().isEmpty() && !isReadOnly()) {
    replaceSelection(QString());
    typed_over_selection_ = true;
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
  const std::unique_ptr<QMenu> menu = createContextMenu();
  menu->exec(event->globalPos());
}

std::unique_ptr<QMenu> TextEntry::createContextMenu() {
  auto menu = std::make_unique<QMenu>();
  menu->setObjectName(QStringLiteral("qt_edit_menu"));
  const bool selected = hasSelectedText();
  const bool editable = !isReadOnly();
  const auto [anchor, cursor] = selectionInText();
  const bool all_selected = std::abs(cursor - anchor) == wholeSize();
  // An item as QLineEdit makes it: Qt's text in Qt's translation, the shortcut's name
  // after a tab, the theme's icon and the same object name.
  const auto add = [this, &menu](const char* name, const char* english,
                                 std::optional<QKeySequence::StandardKey> key, bool enabled,
                                 const auto& act) {
    QString text = QLineEdit::tr(english);
    if (key && QGuiApplication::styleHints()->showShortcutsInContextMenus()) {
      text += u'\t' + QKeySequence(*key).toString(QKeySequence::NativeText);
    }
    QAction* item = menu->addAction(text);
    item->setObjectName(QString::fromLatin1(name));
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    if (!icon.isNull()) item->setIcon(icon);
    item->setEnabled(enabled);
    QObject::connect(item, &QAction::triggered, this, act);
  };
  add("edit-undo", "&Undo", QKeySequence::Undo, editable && isUndoAvailable(), [this] { undo(); });
  add("edit-redo", "&Redo", QKeySequence::Redo, editable && isRedoAvailable(), [this] { redo(); });
  menu->addSeparator();
  add("edit-cut", "Cu&t", QKeySequence::Cut, editable && selected, [this] {
    copySelection();
    replaceSelection(QString());
  });
  add("edit-copy", "&Copy", QKeySequence::Copy, selected, [this] { copySelection(); });
  add("edit-paste", "&Paste", QKeySequence::Paste,
      editable && !QGuiApplication::clipboard()->text().isEmpty(), [this] { paste(); });
  add("edit-delete", "Delete", std::nullopt, editable && selected,
      [this] { replaceSelection(QString()); });
  menu->addSeparator();
  add("select-all", "Select All", QKeySequence::SelectAll, wholeSize() > 0 && !all_selected,
      [this] { selectAll(); });
  return menu;
}

}  // namespace olmiron
