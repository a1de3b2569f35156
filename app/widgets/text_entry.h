// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The single-line entry for the text a chain is built from: a QLineEdit that stays
// cheap to paint, click and type in however long its text grows.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <utility>

#include "app/widgets/excerpted_text.h"

class QMenu;

namespace olmiron {

// A QLineEdit for texts of any length: QLineEdit holds only an excerpt of about
// excerpt_characters around the cursor, so that painting, clicking and typing cost the
// same however long the text. The whole text, the excerpt's bounds, the selection and
// the history of whole texts are an ExcerptedText (excerpted_text.h); this class passes
// events between it and QLineEdit. Within the excerpt QLineEdit edits as usual; what
// reaches past it (text(), setText(), paste, select-all, the keys to the line's ends and
// the character and word steps that cross an edge, a selection past the excerpt) acts on
// the whole text, and the excerpt is placed again when the cursor nears an edge.
//
// Undo undoes QLineEdit's steps first, then the model's whole texts; redo goes forward
// the same way, and a new edit drops what there was to redo. setText() empties both
// histories. The context menu is this class's, acting on the whole text. A long text
// gives up undoing step by step across a move of the excerpt, a mouse selection longer
// than the excerpt; QLineEdit's signals and positions are the excerpt's. A screen
// reader gets an editable text whose text, caret, selection and events are the whole
// text's, each request read in a window of it (text_entry_accessible.cpp).
//
// text(), setText(), clear(), selectAll(), paste(), undo(), redo(), isUndoAvailable(),
// isRedoAvailable(), selectedText() and hasSelectedText() hide QLineEdit's: call them
// through a TextEntry pointer.
class TextEntry : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText)

 public:
  static constexpr qsizetype default_excerpt_characters = ExcerptedText::default_excerpt_characters;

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
  [[nodiscard]] qsizetype excerptStart() const { return model_.excerptStart(); }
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
  // The accessible interface, which reads the model, and the handler that tells the
  // events of QLineEdit's excerpt in the whole text's offsets (text_entry_accessible.cpp).
  class Accessible;
  // What becomes of the accessibility events that QLineEdit sends about its excerpt:
  // moved to the whole text's offsets; dropped while the excerpt is placed, as the entry
  // tells what changed itself; passed on as they are, while it does.
  enum class ExcerptEvents { moved, dropped, passed };
  // A change of the whole text: [from, from + removed.size()) became `inserted`.
  struct TextChange {
    qsizetype from = 0;
    QString removed;
    QString inserted;
  };
  // The change that turns `before` into `after`, between their common start and end.
  [[nodiscard]] static TextChange changeBetween(QStringView before, QStringView after);
  // Makes QAccessible give each TextEntry the entry's own interface and handle its
  // events, once however often called.
  static void installAccessibility();
  // Tells assistive technology of `change`, then of the selection or the caret where
  // they differ from `before` (anchor, cursor) or the text changed.
  void announce(const std::optional<TextChange>& change, std::pair<qsizetype, qsizetype> before);
  // Selects [anchor, cursor) of the whole text, or places the cursor when they are
  // equal, as a screen reader asks: within the excerpt through QLineEdit, else by
  // placing it anew.
  void selectInText(qsizetype anchor, qsizetype cursor);

  // What QLineEdit holds now, for the model.
  [[nodiscard]] ExcerptedText::Excerpt excerpt() const;
  [[nodiscard]] bool excerpted() const { return model_.excerpted(); }
  [[nodiscard]] qsizetype wholeSize() const { return model_.wholeSize(QLineEdit::text().size()); }
  [[nodiscard]] QString textBetween(qsizetype from, qsizetype to) const {
    return model_.textBetween(QLineEdit::text(), from, to);
  }
  // Where QLineEdit's step of `mode` from `from` would end over the whole text.
  [[nodiscard]] qsizetype stepInText(qsizetype from, bool forward,
                                     QTextLayout::CursorMode mode) const;
  // The selection's anchor and the cursor, in the whole text; equal when none.
  [[nodiscard]] std::pair<qsizetype, qsizetype> selectionInText() const {
    return model_.selectionInText(excerpt());
  }
  // Gives QLineEdit what the model placed.
  void showPlacement(const ExcerptedText::Placement& placement);
  // Places the excerpt of `whole` around `cursor`, with `anchor` kept, and tells of
  // `change`, the one from the text before. Touches neither history.
  void placeExcerpt(const QString& whole, qsizetype cursor, qsizetype anchor,
                    const std::optional<TextChange>& change = std::nullopt);
  // placeExcerpt() where the excerpt only moves over the text as it stands: QLineEdit's
  // steps since the last placement are kept as one of the model's first.
  void moveExcerpt(const QString& whole, qsizetype cursor, qsizetype anchor);
  // Replaces [from, to) of the whole text with `with`, as one step of the model's, the
  // cursor after it.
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

  ExcerptedText model_;
  ExcerptEvents excerpt_events_ = ExcerptEvents::moved;
};

}  // namespace olmiron
