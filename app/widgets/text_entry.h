// The single-line entry for the text a chain is built from: a QLineEdit that stays
// cheap to paint, click and type in however long its text grows.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QTextLayout>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QMenu;

namespace olmiron {

// QLineEdit lays its whole text out as one QTextLayout and shapes it again on every
// paint, so each cursor blink, click and key costs about 80 ms per megabyte of text.
// This entry hands QLineEdit only an excerpt of the text, about excerpt_characters long
// and centred on the cursor, and keeps the whole text as it was when the excerpt was
// placed, with the excerpt's bounds in it. Within the excerpt QLineEdit does all the
// editing itself (typing, input methods, selections, undo, mouse). When the cursor
// comes within a quarter of the excerpt of an edge with more text behind it, or the
// excerpt grows to twice its length, the excerpt is moved to be centred on the cursor
// again: an O(n) copy of the text, once every few thousand characters of travel. A text
// of up to twice the excerpt is given to QLineEdit whole.
//
// What reaches past the excerpt is handled here over the whole text: text(), setText(),
// clear(), paste(), select-all, the keys to the line's two ends and those that delete to
// them, a step by a character or a word (an arrow, Ctrl with one, Delete, Ctrl+Backspace)
// that would end past the excerpt, found by QTextLayout on as much of the text around
// the cursor as the step crosses, and a selection reaching past the excerpt (select-all,
// Shift+Home/End, or a selection carried on across an edge), which copy, cut, delete,
// typing and pasting then act on whole.
//
// Undo has two histories. QLineEdit's own holds the edits made within the excerpt since
// it was last placed, step by step; placing the excerpt clears it. Ours holds whole
// texts, each with its selection, kept as the QString it was (implicitly shared, so
// keeping one copies nothing): the text before each operation on the whole text (a
// paste into a long text or of a long one, clear(), and a cut, deletion or typing over
// a selection past the excerpt), and, when the excerpt moves while QLineEdit has edits
// to undo, the text as it was placed. So all of QLineEdit's history is newer than ours.
// Undo (its keys, the menu) undoes QLineEdit's steps first, then brings back our texts
// one by one; typing over a selection past the excerpt is undone in one step with the
// selection it replaced, as in QLineEdit. Redo goes forward the same way, with
// QLineEdit's undone steps as one step once undo has gone on into ours, and any new
// edit drops what there was to redo. Ours keeps at most max_undo_steps texts of
// max_undo_characters in all, dropping the oldest, but always the latest, however long.
// setText() empties both histories. The context menu is always ours, since QLineEdit's
// would undo its own history only.
//
// What a long text gives up: undo across a move of the excerpt, which undoes the typing
// since the excerpt was last placed in one step; a mouse selection longer than the
// excerpt; and a screen reader's view of more than the excerpt. QLineEdit's signals and
// positions are those of the excerpt.
//
// text(), setText(), clear(), selectAll(), paste(), undo(), redo(), isUndoAvailable(),
// isRedoAvailable(), selectedText() and hasSelectedText() hide QLineEdit's: call them
// through a TextEntry pointer.
class TextEntry : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText)

 public:
  static constexpr qsizetype default_excerpt_characters = 10'000;
  // Bounds on the whole texts kept for undo, the latest of which is always kept.
  static constexpr std::size_t max_undo_steps = 100;
  static constexpr qsizetype max_undo_characters = 32'000'000;

  // `excerpt_characters` is for tests, which move the excerpt about with short texts.
  explicit TextEntry(QWidget* parent, qsizetype excerpt_characters = default_excerpt_characters);

  // The whole text, unchanged. O(n).
  [[nodiscard]] QString text() const;
  // Replaces the whole text, with the cursor at its end, nothing selected, and nothing
  // to undo or redo.
  void setText(const QString& text);
  // Empties the whole text, not only the excerpt, as a step that undo brings back.
  void clear();
  // Replaces the selection, or inserts at the cursor, with the clipboard's text.
  void paste();
  // Selects the whole text, with the cursor at its end.
  void selectAll();
  // Undoes the latest edit, within the excerpt or on the whole text; redo() does it
  // again. Neither does anything in a read-only entry.
  void undo();
  void redo();
  [[nodiscard]] bool isUndoAvailable() const;
  [[nodiscard]] bool isRedoAvailable() const;
  [[nodiscard]] QString selectedText() const;
  [[nodiscard]] bool hasSelectedText() const;
  // The cursor's place in the whole text.
  [[nodiscard]] qsizetype cursorInText() const;
  // The place in the whole text where QLineEdit's excerpt starts.
  [[nodiscard]] qsizetype excerptStart() const { return excerpt_from_; }
  // The entry's context menu, acting on the whole text, laid out as QLineEdit's own with
  // Qt's texts in Qt's translation: undo, redo, cut, copy, paste, delete, select all.
  [[nodiscard]] std::unique_ptr<QMenu> createContextMenu();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // A selection's anchor outside the excerpt: an index into the text before the
  // excerpt, or into the text after it.
  struct OuterAnchor {
    bool after;
    qsizetype index;
  };
  // A whole text, with its selection's anchor and the cursor (equal when none).
  struct Snapshot {
    QString text;
    qsizetype cursor = 0;
    qsizetype anchor = 0;
  };

  [[nodiscard]] bool excerpted() const {
    return excerpt_from_ > 0 || excerpt_to_ < placed_.text.size();
  }
  // The length of the text after the excerpt (excerpt_from_ is that of the text before).
  [[nodiscard]] qsizetype sizeAfter() const { return placed_.text.size() - excerpt_to_; }
  [[nodiscard]] qsizetype wholeSize() const {
    return excerpt_from_ + QLineEdit::text().size() + sizeAfter();
  }
  // [from, to) of the whole text, copying only that much.
  [[nodiscard]] QString textBetween(qsizetype from, qsizetype to) const;
  // Where QLineEdit's step of `mode` from `from` would end over the whole text.
  [[nodiscard]] qsizetype stepInText(qsizetype from, bool forward,
                                     QTextLayout::CursorMode mode) const;
  // The selection's anchor and the cursor, in the whole text; equal when none.
  [[nodiscard]] std::pair<qsizetype, qsizetype> selectionInText() const;
  [[nodiscard]] Snapshot current() const;
  // Gives QLineEdit the excerpt of `whole` around `cursor`, with `anchor` kept, and
  // keeps `whole` as the text placed. Touches neither history.
  void placeExcerpt(const QString& whole, qsizetype cursor, qsizetype anchor);
  // placeExcerpt() where the excerpt only moves over the text as it stands: QLineEdit's
  // steps since the last placement are kept as one of ours first.
  void moveExcerpt(const QString& whole, qsizetype cursor, qsizetype anchor);
  // Keeps the text placed last as a step of ours, when QLineEdit has edits on it to
  // undo and `now` differs from it.
  void keepEditsSincePlacement(const QString& now);
  void pushUndo(Snapshot snapshot);
  // Replaces [from, to) of the whole text with `with`, as one step of ours, the cursor
  // after it.
  void replaceRange(qsizetype from, qsizetype to, const QString& with);
  void replaceSelection(const QString& with);
  // A key while a selection reaches past the excerpt: true when handled here, false
  // when QLineEdit is to handle it still.
  bool keyOverOuterSelection(QKeyEvent* event);
  // Ctrl+K and Ctrl+U where the scheme has them: true when `event` was one.
  bool deleteToLineEdge(QKeyEvent* event);
  // A step by a character or a word that ends past the excerpt, taken over the whole
  // text: true when `event` was one.
  bool stepPastExcerpt(QKeyEvent* event);
  void copySelection() const;
  // After QLineEdit has handled `event`: drops an outer anchor that no longer
  // applies, and moves the excerpt when it has grown or the cursor nears its edge.
  void settle(const QEvent& event);

  qsizetype excerpt_;
  // The whole text as the excerpt was last placed, and the excerpt's bounds in it: the
  // text before and after the excerpt is still the same.
  Snapshot placed_;
  qsizetype excerpt_from_ = 0;
  qsizetype excerpt_to_ = 0;
  std::optional<OuterAnchor> outer_anchor_;
  // QLineEdit's first step since the placement is typing that replaced a selection
  // past the excerpt, which our latest step took out: undoing one undoes both.
  bool typed_over_selection_ = false;
  std::deque<Snapshot> undo_;   // oldest first
  std::vector<Snapshot> redo_;  // the next to redo last
};

}  // namespace olmiron
