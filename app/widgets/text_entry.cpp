// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/text_entry.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStringView>
#include <QStyleHints>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <optional>

namespace olmiron {

namespace {

bool matches_any(const QKeyEvent* event, std::initializer_list<QKeySequence::StandardKey> keys) {
  return std::ranges::any_of(
      keys, [event](QKeySequence::StandardKey key) { return event->matches(key); });
}

// A key that types text, as QLineEdit would insert it: a printable or private-use
// character, a whole surrogate pair, or a format character such as a joiner, which some
// layouts type with Ctrl+Shift.
bool types_text(const QKeyEvent* event) {
  const QString typed = event->text();
  if (typed.isEmpty()) return false;
  const QChar first = typed.front();
  if (first.category() == QChar::Other_Format) return true;
  if (event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::MetaModifier)) return false;
  return first.isPrint() || first.category() == QChar::Other_PrivateUse ||
         (first.isHighSurrogate() && typed.size() > 1 && typed[1].isLowSurrogate());
}

// Whether this platform's QLineEdit takes Left and Right over a selection to the
// selection's end on that side, as the X11, KDE and GNOME schemes do; under the
// Windows one it moves from the cursor. Asked of a QLineEdit once.
bool arrows_collapse_selection() {
  static const bool collapse = [] {
    QLineEdit probe;
    probe.setText(QStringLiteral("abcd"));
    probe.setSelection(0, 2);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(&probe, &right);
    return probe.cursorPosition() == 2;
  }();
  return collapse;
}

// A mouse event that carries a selection on from its anchor: a Shift+click, or a drag.
bool extends_selection(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      return static_cast<const QMouseEvent&>(event).modifiers().testFlag(Qt::ShiftModifier);
    case QEvent::MouseMove:
      return static_cast<const QMouseEvent&>(event).buttons().testFlag(Qt::LeftButton);
    default:
      return false;
  }
}

// The keys that move the cursor, or delete, by a character or a word: in a long text
// the step can end past the excerpt, and is then taken over the whole text.
struct StepKey {
  QKeySequence::StandardKey key;
  bool next;  // towards the text's end; for a move, in a left-to-right text
  QTextLayout::CursorMode mode;
  // remove_else_forward: removes to where the step ends or, when it goes nowhere, the
  // character after the cursor.
  enum class Act { move, select, remove, remove_else_forward } act;
};
constexpr std::array step_keys = {
    StepKey{.key = QKeySequence::MoveToPreviousChar,
            .next = false,
            .mode = QTextLayout::SkipCharacters,
            .act = StepKey::Act::move},
    StepKey{.key = QKeySequence::MoveToNextChar,
            .next = true,
            .mode = QTextLayout::SkipCharacters,
            .act = StepKey::Act::move},
    StepKey{.key = QKeySequence::SelectPreviousChar,
            .next = false,
            .mode = QTextLayout::SkipCharacters,
            .act = StepKey::Act::select},
    StepKey{.key = QKeySequence::SelectNextChar,
            .next = true,
            .mode = QTextLayout::SkipCharacters,
            .act = StepKey::Act::select},
    StepKey{.key = QKeySequence::MoveToPreviousWord,
            .next = false,
            .mode = QTextLayout::SkipWords,
            .act = StepKey::Act::move},
    StepKey{.key = QKeySequence::MoveToNextWord,
            .next = true,
            .mode = QTextLayout::SkipWords,
            .act = StepKey::Act::move},
    StepKey{.key = QKeySequence::SelectPreviousWord,
            .next = false,
            .mode = QTextLayout::SkipWords,
            .act = StepKey::Act::select},
    StepKey{.key = QKeySequence::SelectNextWord,
            .next = true,
            .mode = QTextLayout::SkipWords,
            .act = StepKey::Act::select},
    // Delete takes the whole character after the cursor, marks and all, as QLineEdit's
    // does; Backspace takes one code point, which never reaches past the excerpt.
    StepKey{.key = QKeySequence::Delete,
            .next = true,
            .mode = QTextLayout::SkipCharacters,
            .act = StepKey::Act::remove},
    StepKey{.key = QKeySequence::DeleteStartOfWord,
            .next = false,
            .mode = QTextLayout::SkipWords,
            .act = StepKey::Act::remove},
    StepKey{.key = QKeySequence::DeleteEndOfWord,
            .next = true,
            .mode = QTextLayout::SkipWords,
            .act = StepKey::Act::remove},
};

// Backspace with Ctrl and another modifier, which QLineEdit takes as a word back,
// deleted, or at a word's start the character after the cursor.
constexpr StepKey other_ctrl_backspace{.key = QKeySequence::UnknownKey,
                                       .next = false,
                                       .mode = QTextLayout::SkipWords,
                                       .act = StepKey::Act::remove_else_forward};

// The step `event` takes, if it is one.
const StepKey* step_key_of(const QKeyEvent* event) {
  const auto* step = std::ranges::find_if(
      step_keys, [event](const StepKey& candidate) { return event->matches(candidate.key); });
  if (step != step_keys.end()) return step;
  if (event->key() == Qt::Key_Backspace && event->modifiers().testFlag(Qt::ControlModifier)) {
    return &other_ctrl_backspace;
  }
  return nullptr;
}

// `text` as QLineEdit lays it out: control characters other than tab, and the line and
// paragraph separators, read as spaces, which is where its steps stop.
QString as_displayed(QString text) {
  for (QChar& c : text) {
    const char16_t code = c.unicode();
    if ((code < 0x20 && code != u'\t') || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter) {
      c = u' ';
    }
  }
  return text;
}

}  // namespace

TextEntry::TextEntry(QWidget* parent, qsizetype excerpt_characters)
    : QLineEdit(parent), model_(excerpt_characters) {
  installAccessibility();
  // Qt's default of 32767 characters would silently cut a long pasted text.
  setMaxLength(std::numeric_limits<int>::max());
}

ExcerptedText::Excerpt TextEntry::excerpt() const {
  const qsizetype cursor = cursorPosition();
  if (!QLineEdit::hasSelectedText())
    return {.text = QLineEdit::text(), .cursor = cursor, .anchor = cursor};
  const qsizetype anchor = cursor == selectionStart() ? selectionEnd() : selectionStart();
  return {.text = QLineEdit::text(), .cursor = cursor, .anchor = anchor};
}

QString TextEntry::text() const {
  if (!excerpted()) return QLineEdit::text();
  return model_.text(QLineEdit::text());
}

qsizetype TextEntry::stepInText(qsizetype from, bool forward, QTextLayout::CursorMode mode) const {
  // QTextLayout's steps stop at a place by looking at the characters next to it, so a
  // window of the text around `from` gives the whole text's step, unless the step came
  // within `guard` of a side where the window was cut; then it is tried again twice as
  // wide. A step costs about the length it travels. The first window is no wider than
  // the excerpt, so that a test's small excerpt widens it too.
  constexpr qsizetype guard = 16;
  const qsizetype size = wholeSize();
  for (qsizetype reach = std::min<qsizetype>(256, model_.excerptCharacters());; reach *= 2) {
    const qsizetype low = std::max<qsizetype>(0, from - (forward ? guard : reach));
    const qsizetype high = std::min(size, from + (forward ? reach : guard));
    const QTextLayout layout(as_displayed(textBetween(low, high)));
    const auto local = static_cast<int>(from - low);
    const qsizetype to = low + (forward ? layout.nextCursorPosition(local, mode)
                                        : layout.previousCursorPosition(local, mode));
    const bool cut_short = forward ? high < size && to > high - guard : low > 0 && to < low + guard;
    if (!cut_short) return to;
  }
}

void TextEntry::setText(const QString& text) {
  model_.clearHistory();
  placeExcerpt(text, text.size(), text.size(), changeBetween(this->text(), text));
}

void TextEntry::clear() {
  replaceRange(0, wholeSize(), QString());
}

void TextEntry::paste() {
  if (isReadOnly()) return;
  const QString pasted = QGuiApplication::clipboard()->text();
  if (pasted.isEmpty() && !hasSelectedText()) return;
  if (!excerpted() && QLineEdit::text().size() + pasted.size() <= 2 * model_.excerptCharacters()) {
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
    model_.clearRedo();  // what the model had to redo was before these edits
    QLineEdit::undo();
    // Typing over a selection is one step, as in QLineEdit: QLineEdit's first and the
    // model's.
    if (QLineEdit::isUndoAvailable() || !model_.typedOverSelection()) return;
    typing_undone = true;
  }
  if (!model_.canUndo()) return;
  std::optional<ExcerptedText::Snapshot> now;
  if (!typing_undone) now = model_.current(excerpt());
  if (QLineEdit::isRedoAvailable()) {
    // QLineEdit's undone steps go with its history: they come back as one step of the
    // model's.
    model_.clearRedo();
    while (QLineEdit::isRedoAvailable()) QLineEdit::redo();
    model_.pushRedo(model_.current(excerpt()));
  }
  if (now) model_.pushRedo(*std::move(now));
  const ExcerptedText::Snapshot earlier = model_.takeUndo();
  placeExcerpt(earlier.text, earlier.cursor, earlier.anchor, changeBetween(text(), earlier.text));
}

void TextEntry::redo() {
  if (isReadOnly()) return;
  if (QLineEdit::isRedoAvailable()) {
    QLineEdit::redo();
    return;
  }
  if (QLineEdit::isUndoAvailable()) model_.clearRedo();  // edited since: nothing to redo
  if (!model_.canRedo()) return;
  model_.pushUndo(model_.current(excerpt()));
  const ExcerptedText::Snapshot later = model_.takeRedo();
  placeExcerpt(later.text, later.cursor, later.anchor, changeBetween(text(), later.text));
}

bool TextEntry::isUndoAvailable() const {
  return QLineEdit::isUndoAvailable() || model_.canUndo();
}

bool TextEntry::isRedoAvailable() const {
  return QLineEdit::isRedoAvailable() || (!QLineEdit::isUndoAvailable() && model_.canRedo());
}

QString TextEntry::selectedText() const {
  if (!model_.hasOuterAnchor()) return QLineEdit::selectedText();
  const auto [anchor, cursor] = selectionInText();
  return text().mid(std::min(anchor, cursor), std::abs(cursor - anchor));
}

bool TextEntry::hasSelectedText() const {
  return model_.hasOuterAnchor() || QLineEdit::hasSelectedText();
}

qsizetype TextEntry::cursorInText() const {
  return model_.excerptStart() + cursorPosition();
}

void TextEntry::showPlacement(const ExcerptedText::Placement& placement) {
  // QLineEdit tells of its new excerpt as a new text; what changed is told after.
  excerpt_events_ = ExcerptEvents::dropped;
  const auto tell_again = qScopeGuard([this] { excerpt_events_ = ExcerptEvents::moved; });
  QLineEdit::setText(placement.text);
  if (placement.anchor == placement.cursor && !model_.hasOuterAnchor()) {
    setCursorPosition(static_cast<int>(placement.cursor));
  } else {
    setSelection(static_cast<int>(placement.anchor),
                 static_cast<int>(placement.cursor - placement.anchor));
  }
}

void TextEntry::placeExcerpt(const QString& whole, qsizetype cursor, qsizetype anchor,
                             const std::optional<TextChange>& change) {
  const std::pair<qsizetype, qsizetype> before = selectionInText();
  showPlacement(model_.place(whole, cursor, anchor));
  announce(change, before);
}

void TextEntry::moveExcerpt(const QString& whole, qsizetype cursor, qsizetype anchor) {
  model_.keepEditsSincePlacement(whole, QLineEdit::isUndoAvailable());
  placeExcerpt(whole, cursor, anchor);
}

void TextEntry::replaceRange(qsizetype from, qsizetype to, const QString& with) {
  if (from == to && with.isEmpty()) return;
  const std::pair<qsizetype, qsizetype> before = selectionInText();
  TextChange change{.from = from, .removed = textBetween(from, to), .inserted = with};
  showPlacement(model_.replaceRange(excerpt(), QLineEdit::isUndoAvailable(), from, to, with));
  announce(change, before);
}

void TextEntry::replaceSelection(const QString& with) {
  const auto [anchor, cursor] = selectionInText();
  replaceRange(std::min(anchor, cursor), std::max(anchor, cursor), with);
}

void TextEntry::copySelection() const {
  if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
}

void TextEntry::settle(const QEvent& event) {
  model_.settleAnchor(excerpt(), extends_selection(event));
  const ExcerptedText::Excerpt now = excerpt();
  if (model_.needsPlacing(now)) {
    const auto [anchor, whole_cursor] = model_.selectionInText(now);
    moveExcerpt(model_.text(now.text), whole_cursor, anchor);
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
      settle(*event);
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
  // The keys to the line's ends, as QLineEdit takes them: it has no others (Ctrl+Home
  // and Ctrl+End do nothing in it).
  if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else if (matches_any(event,
                         {QKeySequence::MoveToStartOfLine, QKeySequence::MoveToStartOfBlock})) {
    moveExcerpt(text(), 0, 0);
  } else if (matches_any(event, {QKeySequence::MoveToEndOfLine, QKeySequence::MoveToEndOfBlock})) {
    moveExcerpt(text(), wholeSize(), wholeSize());
  } else if (matches_any(event,
                         {QKeySequence::SelectStartOfLine, QKeySequence::SelectStartOfBlock})) {
    moveExcerpt(text(), 0, selectionInText().first);
  } else if (matches_any(event, {QKeySequence::SelectEndOfLine, QKeySequence::SelectEndOfBlock})) {
    moveExcerpt(text(), wholeSize(), selectionInText().first);
  } else if (!deleteToLineEdge(event) && !stepPastExcerpt(event) &&
             (!model_.hasOuterAnchor() || !keyOverOuterSelection(event))) {
    QLineEdit::keyPressEvent(event);
  }
}

bool TextEntry::deleteToLineEdge(QKeyEvent* event) {
  // QLineEdit's Ctrl+K and Ctrl+U under the X11 scheme: from the cursor, or all of the
  // line, onto the clipboard and out, whatever is selected.
  const bool whole_line = event->matches(QKeySequence::DeleteCompleteLine);
  if (!whole_line && !event->matches(QKeySequence::DeleteEndOfLine)) return false;
  if (isReadOnly()) return true;
  const qsizetype from = whole_line ? 0 : cursorInText();
  if (from == wholeSize()) {
    // Nothing to delete: the selection goes all the same, as in QLineEdit.
    if (hasSelectedText()) moveExcerpt(text(), from, from);
    return true;
  }
  QGuiApplication::clipboard()->setText(textBetween(from, wholeSize()));
  replaceRange(from, wholeSize(), QString());
  return true;
}

bool TextEntry::stepPastExcerpt(QKeyEvent* event) {
  const StepKey* step = step_key_of(event);
  if (step == nullptr) return false;
  const bool selected = hasSelectedText();
  // Over a selection, deletions act on the selection, and so do the arrows where they
  // take the cursor to its end.
  const bool removes =
      step->act == StepKey::Act::remove || step->act == StepKey::Act::remove_else_forward;
  if (removes && (selected || isReadOnly())) return false;
  if (step->act == StepKey::Act::move && step->mode == QTextLayout::SkipCharacters && selected &&
      arrows_collapse_selection()) {
    return false;
  }
  // QLineEdit takes the direction of the arrows and Ctrl+arrows from its text's; the
  // deletions go by the text's order whatever its direction.
  const bool forward = removes ? step->next : step->next != QLineEdit::text().isRightToLeft();
  const qsizetype cursor = cursorInText();
  qsizetype to = stepInText(cursor, forward, step->mode);
  if (step->act == StepKey::Act::remove_else_forward && to == cursor) {
    to = stepInText(cursor, !forward, QTextLayout::SkipCharacters);
  }
  const qsizetype start = model_.excerptStart();
  const qsizetype local = to - start;
  const qsizetype shown = QLineEdit::text().size();
  const bool within_excerpt = (local > 0 || (local == 0 && start == 0)) &&
                              (local < shown || (local == shown && model_.sizeAfter() == 0));
  if (within_excerpt) return false;  // QLineEdit's own step ends there too
  switch (step->act) {
    case StepKey::Act::move:
      moveExcerpt(text(), to, to);
      break;
    case StepKey::Act::select:
      moveExcerpt(text(), to, selectionInText().first);
      break;
    case StepKey::Act::remove:
    case StepKey::Act::remove_else_forward:
      replaceRange(std::min(cursor, to), std::max(cursor, to), QString());
      break;
  }
  return true;
}

bool TextEntry::keyOverOuterSelection(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    copySelection();
  } else if (event->matches(QKeySequence::Cut)) {
    if (!isReadOnly()) {
      copySelection();
      replaceSelection(QString());
    }
  } else if (event->key() == Qt::Key_Backspace ||
             matches_any(event, {QKeySequence::Delete, QKeySequence::DeleteEndOfWord})) {
    // The keys with which QLineEdit deletes a selection: Backspace with any modifier,
    // Delete, Ctrl+Delete. It keeps the selection on Ctrl+Shift+Delete and the like.
    if (!isReadOnly()) replaceSelection(QString());
  } else if (matches_any(event, {QKeySequence::MoveToPreviousChar, QKeySequence::MoveToNextChar}) &&
             arrows_collapse_selection()) {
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
      model_.markTypedOverSelection();
    }
    return false;
  }
  return true;
}

void TextEntry::inputMethodEvent(QInputMethodEvent* event) {
  // Text committed over a selection replaces all of it, as typing does.
  if (model_.hasOuterAnchor() && !event->commitString().isEmpty() && !isReadOnly()) {
    replaceSelection(QString());
    model_.markTypedOverSelection();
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
