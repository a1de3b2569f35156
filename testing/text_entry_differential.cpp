// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testing/text_entry_differential.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QTest>
#include <array>
#include <functional>
#include <limits>
#include <utility>

#include "testing/widget_differential.h"

namespace differential {

namespace {

using olmiron::TextEntry;
using Kind = EntryOperation::Kind;

// What TextEntry gives up on purpose, the one place that says so. Everywhere else,
// after every key or click, it shows what a QLineEdit shows.
// - The length limit: a QLineEdit cuts its text at 32767 QChars unless told otherwise,
//   and TextEntry takes any length, so the reference is given TextEntry's limit.
// - Undo and redo: QLineEdit forgets its history whenever it is given a text, which
//   TextEntry does to move its excerpt and to replace the text whole (a paste that
//   takes the text past twice the excerpt; clear(), which QLineEdit's own can undo).
//   Undo and redo are compared only while nothing of the kind has happened since the
//   texts were last set, and skipped otherwise.
// - The mouse reaches only what the entry shows, its excerpt: a click, or a Shift+click
//   that would make a mouse selection, at a place that the entry does not show is
//   skipped.
// - Backspace and Delete with Ctrl over a selection: Qt 6.4's QLineEdit first takes the
//   cursor a word on and then deletes the selection that makes, and Qt 6.8's still does
//   so for Ctrl+Shift+Backspace. The entry deletes the selection, as Qt 6.8's does on
//   Ctrl+Backspace: where this Qt's QLineEdit moves first on the key pressed, the step
//   is skipped while the entry's text is excerpted.
// - What a screen reader reads is not compared: it reads the excerpt.
// And where the reference is no reference: Qt's QLineEdit can come out of an undo and
// a redo with its cursor past the text's end, or a selection that starts at -1
// (hasSelectedText(), selectionStart() -1, selectedText() the text's first character),
// from which neither widget edits sanely; when that happens to the reference, or to the
// QLineEdit inside the entry, both are given the text again.
class GivenUp {
 public:
  [[nodiscard]] static bool broken(const QLineEdit& line) {
    const qsizetype size = line.text().size();
    return line.cursorPosition() > size ||
           (line.hasSelectedText() && (line.selectionStart() < 0 || line.selectionEnd() > size));
  }

  static constexpr int reference_max_length = std::numeric_limits<int>::max();
  static constexpr const char* not_shown = "the entry does not show that place";

  GivenUp() = default;

  // Why `operation` is skipped now, or nothing when it is compared.
  [[nodiscard]] std::optional<std::string> skipped(const EntryOperation& operation,
                                                   const TextEntry& entry) const {
    const bool undoing = operation.kind == Kind::undo || operation.kind == Kind::redo;
    if (undoing && !undo_kept_) return "the entry has let its undo history go";
    const QLineEdit& excerpt = entry;
    const bool deletion = operation.kind == Kind::backspace || operation.kind == Kind::del;
    if (deletion && operation.modifiers.testFlag(Qt::ControlModifier) && entry.hasSelectedText() &&
        excerpt.text().size() != entry.text().size() &&
        moves_before_deleting_selection(
            operation.kind == Kind::backspace ? Qt::Key_Backspace : Qt::Key_Delete,
            operation.modifiers)) {
      return "this Qt's QLineEdit moves a word before it deletes a selection";
    }
    return std::nullopt;
  }
  void before(const EntryOperation& operation, const TextEntry& entry, qsizetype excerpt) {
    const qsizetype pasted = QGuiApplication::clipboard()->text().size();
    if (operation.kind == Kind::clear ||
        (operation.kind == Kind::paste && entry.text().size() + pasted > 2 * excerpt)) {
      undo_kept_ = false;
    }
    if (operation.kind == Kind::set_text) undo_kept_ = true;
  }
  void after_step(const TextEntry& entry) {
    if (entry.excerptStart() != 0 || entry.QLineEdit::text().size() != entry.text().size()) {
      undo_kept_ = false;
    }
  }

 private:
  // Whether this Qt's QLineEdit, given `key` with `modifiers` over a selection, deletes
  // something other than the selection.
  [[nodiscard]] static bool moves_before_deleting_selection(Qt::Key key,
                                                            Qt::KeyboardModifiers modifiers) {
    QLineEdit probe;
    probe.setText(QStringLiteral("ab cd ef"));
    probe.setSelection(0, 4);  // "ab c", the cursor inside a word
    QTest::keyClick(&probe, key, modifiers);
    const QString result = probe.text();
    return result != QStringLiteral("ab cd ef") && result != QStringLiteral("d ef");
  }

  // Until a round sets the texts, the histories are those of the round before.
  bool undo_kept_ = false;
};

// The lengths of texts: about the excerpt's thresholds, which are a quarter of it (how
// near an edge the cursor may come), the excerpt itself, and twice it (how long a text
// is given to QLineEdit whole).
std::array<LengthAnchor, 8> length_anchors(qsizetype excerpt) {
  return {{{.base = 0, .spread = 1},
           {.base = excerpt / 4, .spread = 2},
           {.base = excerpt / 2, .spread = 2},
           {.base = excerpt, .spread = 3},
           {.base = excerpt + excerpt / 2, .spread = 2},
           {.base = 2 * excerpt, .spread = 3},
           {.base = 3 * excerpt, .spread = 3},
           {.base = 4 * excerpt, .spread = 4}}};
}

// How often each operation comes: mostly typing and moving about.
constexpr std::array operations = {
    Kind::type,      Kind::type,     Kind::type,          Kind::type,       Kind::left,
    Kind::left,      Kind::left,     Kind::right,         Kind::right,      Kind::right,
    Kind::home,      Kind::home,     Kind::end,           Kind::end,        Kind::backspace,
    Kind::backspace, Kind::del,      Kind::del,           Kind::select_all, Kind::click,
    Kind::click,     Kind::click,    Kind::paste,         Kind::paste,      Kind::set_clipboard,
    Kind::copy,      Kind::cut,      Kind::undo,          Kind::undo,       Kind::redo,
    Kind::clear,     Kind::set_text, Kind::delete_to_end, Kind::delete_line};

// The next operation of a round, for a text of `text_size` QChars.
EntryOperation decode(ByteSource& source, std::span<const LengthAnchor> anchors,
                      qsizetype text_size) {
  EntryOperation operation{
      .kind = operations.at(static_cast<std::size_t>(source.below(operations.size())))};
  // One byte of modifiers and repeats, whatever the operation.
  const std::uint8_t bits = source.next();
  if ((bits & 1) != 0) operation.modifiers |= Qt::ShiftModifier;
  if ((bits & 2) != 0) operation.modifiers |= Qt::ControlModifier;
  switch (operation.kind) {
    case Kind::left:
    case Kind::right:
      operation.times = 1 + (bits >> 2) % 4;
      break;
    case Kind::backspace:
    case Kind::del:
    case Kind::home:
    case Kind::end:
      break;
    case Kind::set_clipboard:
    case Kind::set_text:
      operation.modifiers = Qt::NoModifier;
      operation.text = decode_text(source, anchors);
      break;
    case Kind::type:
      operation.modifiers = Qt::NoModifier;
      operation.text = decode_typed(source);
      break;
    case Kind::click:
      operation.modifiers &= Qt::ShiftModifier;
      operation.position = source.below(text_size + 1);
      break;
    default:
      operation.modifiers = Qt::NoModifier;
      break;
  }
  return operation;
}

// What a line edit shows: its text, cursor and selection, in the whole text's positions.
struct Shown {
  QString text;
  qsizetype cursor = 0;
  bool has_selection = false;
  QString selected;
  // Where the selection starts, -1 for none; nothing when it cannot be told.
  std::optional<qsizetype> selection_start;
};

Shown shown_by(const QLineEdit& line) {
  return {.text = line.text(),
          .cursor = line.cursorPosition(),
          .has_selection = line.hasSelectedText(),
          .selected = line.selectedText(),
          .selection_start = line.hasSelectedText() ? line.selectionStart() : -1};
}

Shown shown_by(const TextEntry& entry) {
  Shown shown{.text = entry.text(),
              .cursor = entry.cursorInText(),
              .has_selection = entry.hasSelectedText(),
              .selected = entry.selectedText(),
              .selection_start = -1};
  const QLineEdit& excerpt = entry;
  if (shown.selected == excerpt.selectedText()) {
    // A selection within the excerpt is QLineEdit's.
    shown.selection_start =
        shown.has_selection ? entry.excerptStart() + excerpt.selectionStart() : -1;
  } else if (excerpt.hasSelectedText()) {
    // One that reaches past it runs from the cursor towards its anchor, on the side
    // where the part within the excerpt lies.
    const bool anchor_before = excerpt.cursorPosition() == excerpt.selectionEnd();
    shown.selection_start = anchor_before ? shown.cursor - shown.selected.size() : shown.cursor;
  } else {
    shown.selection_start.reset();
  }
  return shown;
}

std::string describe(const Shown& shown) {
  std::string out = "text " + readable(shown.text) + ", cursor " + std::to_string(shown.cursor);
  if (shown.has_selection) {
    out += ", selected " + readable(shown.selected) + " from " +
           (shown.selection_start ? std::to_string(*shown.selection_start) : "?");
  }
  return out;
}

// The first way in which the two differ, or nothing.
std::optional<std::string> difference(const Shown& entry, const Shown& reference) {
  if (entry.text != reference.text) return "and QLineEdit differ in text()";
  if (entry.cursor != reference.cursor) {
    return "and QLineEdit differ in the cursor (cursorInText vs cursorPosition)";
  }
  if (entry.has_selection != reference.has_selection) {
    return "and QLineEdit differ in hasSelectedText()";
  }
  if (entry.selected != reference.selected) return "and QLineEdit differ in selectedText()";
  if (entry.selection_start && entry.selection_start != reference.selection_start) {
    return "and QLineEdit differ in where the selection starts";
  }
  return std::nullopt;
}

// What is wrong with the excerpt that `entry` gives QLineEdit, whose text a screen
// reader and an input method read and whose edges a click or a word-wise key may
// reach: more than twice `excerpt` characters, or half of a surrogate pair at an edge.
std::optional<std::string> excerpt_fault(const TextEntry& entry, qsizetype excerpt) {
  const QString shown = entry.QLineEdit::text();
  if (shown.size() > 2 * excerpt) return "gave QLineEdit more than twice its excerpt";
  // Only a pair that the excerpt cuts: QLineEdit's own undo can leave half a pair in
  // the text, which an edge may then meet.
  const QString whole = entry.text();
  const qsizetype start = entry.excerptStart();
  const qsizetype end = start + shown.size();
  const bool splits_at_start = start > 0 && start < whole.size() &&
                               whole[start - 1].isHighSurrogate() && whole[start].isLowSurrogate();
  const bool splits_at_end = end > 0 && end < whole.size() && whole[end - 1].isHighSurrogate() &&
                             whole[end].isLowSurrogate();
  if (splits_at_start || splits_at_end) {
    return "gave QLineEdit half a surrogate pair at an edge of its excerpt";
  }
  return std::nullopt;
}

// The first x in `line` whose click lands at `position` of its text, if any does.
std::optional<int> x_of(QLineEdit& line, qsizetype position) {
  for (int x = 0; x < line.width(); ++x) {
    if (line.cursorPositionAt(QPoint(x, line.height() / 2)) == position) return x;
  }
  return std::nullopt;
}

// A round's operations, applied to both widgets and compared after each key or click.
class Round {
 public:
  Round(TextEntry& entry, QLineEdit& reference, qsizetype excerpt, const GivenUp& given_up)
      : entry_(entry), reference_(reference), excerpt_(excerpt), given_up_(given_up) {}

  // Applies the operations that `next` gives until it gives none; the report of the
  // first step where the two differ, if one does.
  std::optional<std::string> run(const std::function<std::optional<EntryOperation>()>& next);

 private:
  bool apply(const EntryOperation& operation);
  // Compares the two after `what`; false, with the report kept, when they differ.
  bool check(const std::string& what);
  bool both(const std::string& what, const std::function<void(QWidget*)>& act);
  bool press(const std::string& what, Qt::Key key, Qt::KeyboardModifiers modifiers, int times);
  bool click(const EntryOperation& operation, const std::string& what);
  // Copy or cut: what each widget puts on the clipboard is compared too.
  bool to_clipboard(const std::string& what, QKeySequence::StandardKey key);

  TextEntry& entry_;
  QLineEdit& reference_;
  qsizetype excerpt_;
  OperationLog log_;
  GivenUp given_up_;
  std::string failure_;
};

std::optional<std::string> Round::run(const std::function<std::optional<EntryOperation>()>& next) {
  while (const std::optional<EntryOperation> operation = next()) {
    if (!apply(*operation)) return failure_;
  }
  return std::nullopt;
}

bool Round::check(const std::string& what) {
  given_up_.after_step(entry_);
  const Shown entry = shown_by(entry_);
  const Shown reference = shown_by(reference_);
  // A broken reference is caught before the comparison: Qt's undo and redo can leave it
  // a stale selection that shows only at a later paste.
  if ((GivenUp::broken(reference_) || GivenUp::broken(entry_)) && entry.text == reference.text) {
    log_.back() +=
        "; a QLineEdit's cursor or selection now lies outside its text, so both are "
        "given the text again";
    reference_.setText(reference.text);
    entry_.setText(reference.text);
    given_up_.before({.kind = Kind::set_text}, entry_, excerpt_);
    return true;
  }
  std::optional<std::string> differs = difference(entry, reference);
  if (!differs) differs = excerpt_fault(entry_, excerpt_);
  if (!differs) return true;
  failure_ =
      "TextEntry (excerpt " + std::to_string(excerpt_) + ") " + *differs + " after operation " +
      std::to_string(log_.size()) + ", " + what + ":\n  TextEntry: " + describe(entry) +
      "\n    (excerpt from " + std::to_string(entry_.excerptStart()) + ", " +
      std::to_string(entry_.QLineEdit::text().size()) + " QChars)" +
      "\n  QLineEdit: " + describe(reference) + "\nThe round's operations:\n" + log_.joined();
  return false;
}

bool Round::both(const std::string& what, const std::function<void(QWidget*)>& act) {
  act(&reference_);
  act(&entry_);
  return check(what);
}

bool Round::press(const std::string& what, Qt::Key key, Qt::KeyboardModifiers modifiers,
                  int times) {
  for (int i = 1; i <= times; ++i) {
    const std::string which = times > 1 ? what + " (press " + std::to_string(i) + ")" : what;
    if (!both(which, [=](QWidget* widget) {
          differential::press(*widget, QKeyCombination(modifiers, key));
        })) {
      return false;
    }
  }
  return true;
}

bool Round::click(const EntryOperation& operation, const std::string& what) {
  const std::optional<int> reference_x = x_of(reference_, operation.position);
  const std::optional<int> entry_x = x_of(entry_, operation.position - entry_.excerptStart());
  if (!reference_x || !entry_x) {
    // Where the reference shows no such place, a click could not land there either.
    log_.back() += std::string(": skipped, ") +
                   (reference_x ? GivenUp::not_shown : "QLineEdit does not show that place");
    return true;
  }
  const int y = reference_.height() / 2;
  click_at(reference_, QPoint(*reference_x, y), operation.modifiers);
  click_at(entry_, QPoint(*entry_x, y), operation.modifiers);
  return check(what);
}

bool Round::to_clipboard(const std::string& what, QKeySequence::StandardKey key) {
  QClipboard& clipboard = *QGuiApplication::clipboard();
  const QString before = clipboard.text();
  // A text that neither widget can hold, so that a copy that copies nothing shows.
  const QString untouched = QStringLiteral("\uE000untouched");
  clipboard.setText(untouched);
  differential::press(reference_, key);
  const QString by_reference = clipboard.text();
  clipboard.setText(untouched);
  differential::press(entry_, key);
  const QString by_entry = clipboard.text();
  if (by_entry == untouched) clipboard.setText(before);
  if (by_entry != by_reference) {
    failure_ = "TextEntry and QLineEdit put different texts on the clipboard with " + what +
               ":\n  TextEntry: " + readable(by_entry) +
               "\n  QLineEdit: " + readable(by_reference) + "\nThe round's operations:\n" +
               log_.joined();
    return false;
  }
  return check(what);
}

bool Round::apply(const EntryOperation& operation) {
  const std::string what = describe(operation);
  log_.add(what);
  // The rounds keep their texts under 16 excerpts, past every threshold: copies and
  // pastes could otherwise double a text again and again, and a QLineEdit with a
  // megabyte of text takes seconds a key, which is what the entry is there to avoid.
  const qsizetype max_text_characters = 16 * excerpt_;
  if (operation.kind == Kind::paste &&
      reference_.text().size() + QGuiApplication::clipboard()->text().size() >
          max_text_characters) {
    log_.back() += ": skipped, the text would outgrow the rounds' bound";
    return true;
  }
  if (const std::optional<std::string> why = given_up_.skipped(operation, entry_)) {
    log_.back() += ": skipped, " + *why;
    return true;
  }
  given_up_.before(operation, entry_, excerpt_);
  const Qt::KeyboardModifiers modifiers = operation.modifiers;
  const auto key_sequence = [this, &what](QKeySequence::StandardKey key) {
    return both(what, [key](QWidget* widget) { differential::press(*widget, key); });
  };
  switch (operation.kind) {
    case Kind::set_clipboard:
      QGuiApplication::clipboard()->setText(operation.text);
      return true;
    case Kind::set_text:
      reference_.setText(operation.text);
      entry_.setText(operation.text);
      return check(what);
    case Kind::paste:
      return key_sequence(QKeySequence::Paste);
    case Kind::type:
      return both(what, [&operation](QWidget* widget) {
        differential::press(*widget, QKeyCombination(Qt::Key_unknown), operation.text);
      });
    case Kind::backspace:
      return press(what, Qt::Key_Backspace, modifiers, 1);
    case Kind::del:
      return press(what, Qt::Key_Delete, modifiers, 1);
    case Kind::home:
      return press(what, Qt::Key_Home, modifiers, 1);
    case Kind::end:
      return press(what, Qt::Key_End, modifiers, 1);
    case Kind::left:
      return press(what, Qt::Key_Left, modifiers, operation.times);
    case Kind::right:
      return press(what, Qt::Key_Right, modifiers, operation.times);
    case Kind::select_all:
      return key_sequence(QKeySequence::SelectAll);
    case Kind::click:
      return click(operation, what);
    case Kind::clear:
      reference_.clear();
      entry_.clear();
      return check(what);
    case Kind::undo:
      return key_sequence(QKeySequence::Undo);
    case Kind::redo:
      return key_sequence(QKeySequence::Redo);
    case Kind::copy:
      return to_clipboard(what, QKeySequence::Copy);
    case Kind::cut:
      return to_clipboard(what, QKeySequence::Cut);
    case Kind::delete_to_end:
      return to_clipboard(what, QKeySequence::DeleteEndOfLine);
    case Kind::delete_line:
      return to_clipboard(what, QKeySequence::DeleteCompleteLine);
  }
  return true;
}

}  // namespace

std::string describe(const EntryOperation& operation) {
  static constexpr std::array names = {"the clipboard holds",
                                       "setText",
                                       "paste",
                                       "type",
                                       "Backspace",
                                       "Delete",
                                       "Home",
                                       "End",
                                       "Left",
                                       "Right",
                                       "select all",
                                       "click",
                                       "clear()",
                                       "undo",
                                       "redo",
                                       "copy",
                                       "cut",
                                       "delete to the line's end",
                                       "delete the line"};
  std::string out;
  if (operation.modifiers.testFlag(Qt::ControlModifier)) out += "Ctrl+";
  if (operation.modifiers.testFlag(Qt::ShiftModifier)) out += "Shift+";
  out += names.at(static_cast<std::size_t>(operation.kind));
  switch (operation.kind) {
    case Kind::set_clipboard:
    case Kind::type:
      out += ' ' + readable(operation.text);
      break;
    case Kind::set_text:
      out += '(' + readable(operation.text) + ')';
      break;
    case Kind::click:
      out += " at " + std::to_string(operation.position);
      break;
    case Kind::left:
    case Kind::right:
      if (operation.times > 1) out += " ×" + std::to_string(operation.times);
      break;
    default:
      break;
  }
  return out;
}

TextEntryDifferential::TextEntryDifferential(qsizetype excerpt_characters)
    : excerpt_(excerpt_characters),
      entry_(new TextEntry(&window_, excerpt_characters)),
      reference_(new QLineEdit(&window_)) {
  reference_->setMaxLength(GivenUp::reference_max_length);
  // Side by side, each wide enough to show a whole excerpt. Neither takes the focus: a
  // QLineEdit that loses it drops its selection, and the keys reach each of them
  // directly.
  constexpr int width = 400;
  constexpr int height = 30;
  window_.resize(2 * width, height);
  for (QLineEdit* line : {static_cast<QLineEdit*>(entry_), reference_}) {
    line->setFocusPolicy(Qt::NoFocus);
    line->resize(width, height);
  }
  reference_->move(width, 0);
  window_.show();
}

std::optional<std::string> TextEntryDifferential::run(std::span<const std::uint8_t> input) {
  ByteSource source(input);
  const std::array<LengthAnchor, 8> anchors = length_anchors(excerpt_);
  // The round opens with a text on the clipboard and one in both widgets.
  std::array<EntryOperation, 2> opening = {
      EntryOperation{.kind = Kind::set_clipboard, .text = decode_text(source, anchors)},
      EntryOperation{.kind = Kind::set_text, .text = decode_text(source, anchors)}};
  std::size_t given = 0;
  constexpr std::size_t max_operations = 400;
  Round round(*entry_, *reference_, excerpt_, GivenUp());
  return round.run([&]() -> std::optional<EntryOperation> {
    if (given < opening.size()) return std::move(opening.at(given++));
    if (source.exhausted() || given++ >= max_operations) return std::nullopt;
    return decode(source, anchors, reference_->text().size());
  });
}

std::optional<std::string> TextEntryDifferential::run(std::span<const EntryOperation> operations) {
  std::size_t given = 0;
  Round round(*entry_, *reference_, excerpt_, GivenUp());
  return round.run([&]() -> std::optional<EntryOperation> {
    if (given == operations.size()) return std::nullopt;
    return operations[given++];
  });
}

}  // namespace differential
