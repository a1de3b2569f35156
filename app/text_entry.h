// The single-line entry for the text a chain is built from: a QLineEdit that stays
// cheap to paint, click and type in however long its text grows.
#pragma once

#include <QLineEdit>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class QMenu;

namespace olmiron {

// QLineEdit lays its whole text out as one QTextLayout and shapes it again on every
// paint, so each cursor blink, click and key costs about 80 ms per megabyte of text.
// This entry hands QLineEdit only an excerpt of the text, about excerpt_characters long
// and centred on the cursor, and keeps the text before and after it aside. Within the
// excerpt QLineEdit does all the editing itself (typing, input methods, selections,
// undo, mouse). When the cursor comes within a quarter of the excerpt of an edge with
// more text behind it, or the excerpt grows to twice its length, the excerpt is moved
// to be centred on the cursor again: an O(n) copy of the text, once every few thousand
// characters of travel. A text of up to twice the excerpt is given to QLineEdit whole.
//
// What reaches past the excerpt is handled here over the whole text: text(), setText(),
// paste(), select-all and the keys to the text's two ends, and a selection reaching past
// the excerpt (select-all, Shift+Home/End, or a keyboard selection carried on across
// an edge), which copy, cut, delete, typing and pasting then act on whole. What a long
// text gives up: undo across a move of the excerpt, a mouse selection longer than the
// excerpt, and a screen reader's view of more than the excerpt. QLineEdit's signals and
// positions are those of the excerpt.
//
// text(), setText(), clear(), selectAll(), paste(), selectedText() and hasSelectedText() hide
// QLineEdit's: call them through a TextEntry pointer.
class TextEntry : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText)

 public:
  static constexpr qsizetype default_excerpt_characters = 10'000;

  // `excerpt_characters` is for tests, which move the excerpt about with short texts.
  explicit TextEntry(QWidget* parent, qsizetype excerpt_characters = default_excerpt_characters);

  // The whole text, unchanged. O(n).
  [[nodiscard]] QString text() const;
  // Replaces the whole text, with the cursor at its end and nothing selected.
  void setText(const QString& text);
  // Empties the whole text, not only the excerpt.
  void clear() { setText(QString()); }
  // Replaces the selection, or inserts at the cursor, with the clipboard's text.
  void paste();
  // Selects the whole text, with the cursor at its end.
  void selectAll();
  [[nodiscard]] QString selectedText() const;
  [[nodiscard]] bool hasSelectedText() const;
  // The cursor's place in the whole text.
  [[nodiscard]] qsizetype cursorInText() const;
  // The place in the whole text where QLineEdit's excerpt starts.
  [[nodiscard]] qsizetype excerptStart() const { return before_.size(); }
  // The entry's context menu, acting on the whole text.
  [[nodiscard]] std::unique_ptr<QMenu> createContextMenu();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // A selection's anchor outside the excerpt: an index into before_, or into after_.
  struct OuterAnchor {
    bool after;
    qsizetype index;
  };

  [[nodiscard]] bool excerpted() const { return !before_.isEmpty() || !after_.isEmpty(); }
  // The selection's anchor and the cursor, in the whole text; equal when none.
  [[nodiscard]] std::pair<qsizetype, qsizetype> selectionInText() const;
  // Gives QLineEdit the excerpt of `whole` around `cursor`, with `anchor` kept.
  void placeExcerpt(const QString& whole, qsizetype cursor, qsizetype anchor);
  void replaceSelection(const QString& with);
  // A key while a selection reaches past the excerpt: true when handled here, false
  // when QLineEdit is to handle it still.
  bool keyOverOuterSelection(QKeyEvent* event);
  void copySelection() const;
  // After QLineEdit has handled an event: drops an outer anchor that no longer
  // applies, and moves the excerpt when it has grown or the cursor nears its edge.
  void settle();

  qsizetype excerpt_;
  QString before_;
  QString after_;
  std::optional<OuterAnchor> outer_anchor_;
};

}  // namespace olmiron
