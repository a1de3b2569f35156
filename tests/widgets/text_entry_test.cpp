// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The text entry, made alone in a plain parent: however long its text, QLineEdit holds
// only an excerpt of it, while typing, pasting, selections, undo, the context menu and
// Tab act on every character, and text() is the whole text as it was pasted.
#include "app/widgets/text_entry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/ink_check.h"

using olmiron::TextEntry;

namespace {

// Whether a plain QLineEdit here takes Left over a selection to the selection's start,
// as the X11, KDE and GNOME schemes do; the offscreen platform's Windows scheme moves
// from the cursor instead, and the entry does as QLineEdit does.
bool arrows_collapse_selection() {
  QLineEdit probe;
  probe.setText(QStringLiteral("abcd"));
  probe.setSelection(2, 2);
  QTest::keyClick(&probe, Qt::Key_Left);
  return probe.cursorPosition() == 2;
}

// Distinct neighbours, so that a character out of place shows in a comparison.
QString numbered_text(qsizetype size) {
  QString text;
  for (qsizetype i = 0; text.size() < size; ++i) text += QString::number(i) + u'.';
  text.truncate(size);
  return text;
}

// The topmost row of ink in a widget painted alone, its frame left out.
int top_ink_row_of(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  return fixtures::top_ink_row(image, image.rect().adjusted(4, 4, -4, -4));
}

struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  int times = 1;
};

}  // namespace

class TextEntryTest : public QObject {
  Q_OBJECT

  // A plain parent of the window's size, with a button before the entry, from which
  // Tab brings the focus.
  std::unique_ptr<QWidget> parent_;
  QPushButton* before_ = nullptr;
  TextEntry* entry_ = nullptr;

 private slots:
  void init() {
    parent_ = std::make_unique<QWidget>();
    parent_->setFixedSize(400, 300);
    before_ = new QPushButton(QStringLiteral("Перед"), parent_.get());
    before_->setGeometry(10, 10, 100, 30);
    entry_ = new TextEntry(parent_.get());
    entry_->setGeometry(10, 50, 200, entry_->sizeHint().height());
    parent_->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent_.get()));
  }
  void cleanup() {
    before_ = nullptr;
    entry_ = nullptr;
    parent_.reset();
  }

  // Ten megabytes in the entry: QLineEdit never holds more than an excerpt, while
  // typing and pasting land where they should and text() gives it all.
  void tenMegabytesInTheEntryStayWhole() {
    TextEntry& entry = *entry_;
    const QString half(5'000'000, u'a');
    QGuiApplication::clipboard()->setText(half + u' ' + QString(5'000'000, u'b'));
    entry.setFocus();
    QTest::keyClick(&entry, Qt::Key_V, Qt::ControlModifier);
    QString expected = half + u' ' + QString(5'000'000, u'b');
    QCOMPARE(entry.text(), expected);
    QVERIFY(entry.QLineEdit::text().size() <= 2 * TextEntry::default_excerpt_characters);

    QTest::keyClicks(&entry, "yz");  // at the end, where the paste left the cursor
    QTest::keyClick(&entry, Qt::Key_Home);
    QTest::keyClicks(&entry, "x");
    expected = u'x' + expected + QStringLiteral("yz");
    QCOMPARE(entry.text(), expected);
    QVERIFY(entry.QLineEdit::text().size() <= 2 * TextEntry::default_excerpt_characters);
    QVERIFY2(top_ink_row_of(entry) >= 0, "the entry shows its text");

    // Back to the first two words, every character in place.
    QTest::keyClick(&entry, Qt::Key_Backspace);
    QTest::keyClick(&entry, Qt::Key_End);
    QTest::keyClick(&entry, Qt::Key_Backspace);
    QTest::keyClick(&entry, Qt::Key_Backspace);
    QCOMPARE(entry.text(), half + u' ' + QString(5'000'000, u'b'));
  }

  // A small excerpt, so that short texts move it about: each row's keys, then the
  // whole text and the clipboard against what a plain line edit would give.
  void editingAcrossTheExcerptKeepsTheWholeText() {
    const QString original = numbered_text(1'000);
    struct Case {
      const char* name;
      std::vector<Key> keys;
      std::function<QString(const QString&)> expected_text;
      QString expected_clipboard;  // null: not checked
    };
    const Case cases[] = {
        {.name = "arrows across the edges, then typing",
         .keys = {{.key = Qt::Key_Home},
                  {.key = Qt::Key_Right, .modifiers = Qt::NoModifier, .times = 500},
                  {.key = Qt::Key_Z}},
         .expected_text = [](const QString& t) { return t.left(500) + u'z' + t.mid(500); },
         .expected_clipboard = {}},
        {.name = "select all, then typing replaces everything",
         .keys = {{.key = Qt::Key_A, .modifiers = Qt::ControlModifier}, {.key = Qt::Key_Q}},
         .expected_text = [](const QString&) { return QStringLiteral("q"); },
         .expected_clipboard = {}},
        {.name = "select all, then copy",
         .keys = {{.key = Qt::Key_Home},
                  {.key = Qt::Key_A, .modifiers = Qt::ControlModifier},
                  {.key = Qt::Key_C, .modifiers = Qt::ControlModifier}},
         .expected_text = [](const QString& t) { return t; },
         .expected_clipboard = original},
        {.name = "select all, then Left goes where QLineEdit's does",
         .keys = {{.key = Qt::Key_A, .modifiers = Qt::ControlModifier},
                  {.key = Qt::Key_Left},
                  {.key = Qt::Key_Z}},
         .expected_text =
             [](const QString& t) {
               if (arrows_collapse_selection()) return u'z' + t;
               return t.first(t.size() - 1) + u'z' + t.back();
             },
         .expected_clipboard = {}},
        {.name = "Shift+Home from the middle, then cut",
         .keys = {{.key = Qt::Key_Left, .modifiers = Qt::NoModifier, .times = 400},
                  {.key = Qt::Key_Home, .modifiers = Qt::ShiftModifier},
                  {.key = Qt::Key_X, .modifiers = Qt::ControlModifier}},
         .expected_text = [](const QString& t) { return t.mid(600); },
         .expected_clipboard = original.left(600)},
        {.name = "Shift+End, Shift+Home, Shift+End: the anchor stays, then cut",
         .keys = {{.key = Qt::Key_Left, .modifiers = Qt::NoModifier, .times = 400},
                  {.key = Qt::Key_End, .modifiers = Qt::ShiftModifier},
                  {.key = Qt::Key_Home, .modifiers = Qt::ShiftModifier},
                  {.key = Qt::Key_End, .modifiers = Qt::ShiftModifier},
                  {.key = Qt::Key_X, .modifiers = Qt::ControlModifier}},
         .expected_text = [](const QString& t) { return t.left(600); },
         .expected_clipboard = original.mid(600)},
        {.name = "a keyboard selection carried across the edges, then deleted",
         .keys = {{.key = Qt::Key_Home},
                  {.key = Qt::Key_Right, .modifiers = Qt::NoModifier, .times = 100},
                  {.key = Qt::Key_Right, .modifiers = Qt::ShiftModifier, .times = 300},
                  {.key = Qt::Key_C, .modifiers = Qt::ControlModifier},
                  {.key = Qt::Key_Backspace}},
         .expected_text = [](const QString& t) { return t.left(100) + t.mid(400); },
         .expected_clipboard = original.mid(100, 300)},
        {.name = "a selection made back past the start edge, then pasted over",
         .keys = {{.key = Qt::Key_Left, .modifiers = Qt::NoModifier, .times = 100},
                  {.key = Qt::Key_Left, .modifiers = Qt::ShiftModifier, .times = 300},
                  {.key = Qt::Key_V, .modifiers = Qt::ControlModifier}},
         .expected_text =
             [](const QString& t) { return t.left(600) + QStringLiteral("PASTED") + t.mid(900); },
         .expected_clipboard = {}},
    };
    constexpr qsizetype excerpt = 40;
    for (const Case& c : cases) {
      TextEntry entry(parent_.get(), excerpt);
      entry.show();
      entry.setFocus();
      entry.setText(original);
      QGuiApplication::clipboard()->setText(QStringLiteral("PASTED"));
      for (const Key& key : c.keys) {
        for (int i = 0; i < key.times; ++i) {
          QTest::keyClick(&entry, key.key, key.modifiers);
          QVERIFY2(entry.QLineEdit::text().size() <= 2 * excerpt, c.name);
        }
      }
      QVERIFY2(entry.text() == c.expected_text(original), c.name);
      if (!c.expected_clipboard.isNull()) {
        QVERIFY2(QGuiApplication::clipboard()->text() == c.expected_clipboard, c.name);
      }
    }
  }

  // Undo and redo against a plain QLineEdit given the same keys: what a paste, typing,
  // a cut or a deletion over the whole text replaced comes back, however long either
  // text is, and ordinary typing keeps QLineEdit's own steps in between. The excerpt is
  // small, so that a few hundred characters are long.
  void undoAndRedoAsAPlainLineEdit() {
    constexpr qsizetype excerpt = 40;
    const QString short_text = QStringLiteral("hello world");
    const QString long_text = numbered_text(1'000);
    // Four-byte characters after a letter: excerpts of 40 at either end of them would
    // cut one in two unless their edges move back.
    const QString smileys = u'a' + QStringLiteral("\U0001F600").repeated(500);
    const Key select_all{.key = Qt::Key_A, .modifiers = Qt::ControlModifier};
    const Key paste{.key = Qt::Key_V, .modifiers = Qt::ControlModifier};
    const Key undo{.key = Qt::Key_Z, .modifiers = Qt::ControlModifier};
    const Key redo{.key = Qt::Key_Z, .modifiers = Qt::ControlModifier | Qt::ShiftModifier};
    const Key other_redo{.key = Qt::Key_Y, .modifiers = Qt::ControlModifier};
    const Key type_q{.key = Qt::Key_Q};
    struct Case {
      const char* name;
      QString original;
      QString clipboard;
      std::vector<Key> keys;
    };
    const Case cases[] = {
        {.name = "a long paste over a short text, undone and redone twice",
         .original = short_text,
         .clipboard = long_text,
         .keys = {select_all, paste, undo, redo, undo, other_redo, undo}},
        {.name = "a short paste over a long text",
         .original = long_text,
         .clipboard = QStringLiteral("PASTED"),
         .keys = {select_all, paste, undo, redo, undo, undo, other_redo}},
        {.name = "a long paste over another long text",
         .original = long_text,
         .clipboard = QString(700, u'ж'),
         .keys = {select_all, paste, undo, redo}},
        {.name = "typing over a long text",
         .original = long_text,
         .clipboard = {},
         .keys = {select_all, type_q, {.key = Qt::Key_R}, undo, redo}},
        {.name = "typing over a short text, in QLineEdit's own history",
         .original = short_text,
         .clipboard = {},
         .keys = {select_all, type_q, undo, redo}},
        {.name = "a long text cut, then deleted",
         .original = long_text,
         .clipboard = {},
         .keys = {select_all,
                  {.key = Qt::Key_X, .modifiers = Qt::ControlModifier},
                  undo,
                  {.key = Qt::Key_Delete},
                  undo,
                  redo}},
        {.name = "typing after a long paste: its own steps first, then the paste",
         .original = short_text,
         .clipboard = long_text,
         .keys = {select_all,
                  paste,
                  type_q,
                  {.key = Qt::Key_R},
                  undo,
                  undo,
                  redo,
                  redo,
                  undo,
                  undo,
                  redo,
                  {.key = Qt::Key_End},  // where QLineEdit's redo leaves its cursor varies
                  {.key = Qt::Key_S},
                  redo}},
        {.name = "typing, then a move of the excerpt to the start and back",
         .original = long_text,
         .clipboard = {},
         .keys = {type_q, {.key = Qt::Key_Home}, {.key = Qt::Key_End}, undo, redo}},
        {.name = "a text of twice the excerpt, which QLineEdit holds whole",
         .original = numbered_text(2 * excerpt),
         .clipboard = {},
         .keys = {type_q, {.key = Qt::Key_Backspace}, {.key = Qt::Key_Home}, {.key = Qt::Key_End}}},
        {.name = "four-byte characters pasted, the excerpt at either end of them",
         .original = short_text,
         .clipboard = smileys,
         .keys = {{.key = Qt::Key_Home}, paste, type_q, {.key = Qt::Key_Home}, undo}},
    };
    for (const Case& c : cases) {
      TextEntry entry(parent_.get(), excerpt);
      QLineEdit plain(parent_.get());
      plain.setMaxLength(entry.maxLength());
      entry.show();
      plain.show();
      entry.setText(c.original);
      plain.setText(c.original);
      QGuiApplication::clipboard()->setText(c.clipboard);
      for (std::size_t step = 0; step < c.keys.size(); ++step) {
        const Key& key = c.keys[step];
        QTest::keyClick(&entry, key.key, key.modifiers);
        QTest::keyClick(&plain, key.key, key.modifiers);
        const QByteArray where = QByteArray(c.name) + ", after key " + QByteArray::number(step);
        QVERIFY2(entry.text() == plain.text(), where);
        QVERIFY2(entry.selectedText() == plain.selectedText(), where);
        QVERIFY2(entry.QLineEdit::text().size() <= 2 * excerpt, where);
        // QLineEdit holds whole characters only, and all of a text up to twice the excerpt.
        QVERIFY2(entry.QLineEdit::text().isValidUtf16(), where);
        QVERIFY2(entry.text().size() > 2 * excerpt || entry.QLineEdit::text() == entry.text(),
                 where);
      }
    }
  }

  // Tab into the entry selects its text, as QLineEdit does: all of it, not the excerpt.
  void tabIntoTheEntrySelectsAllOfIt() {
    parent_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(parent_.get()));
    const QString text = numbered_text(3 * TextEntry::default_excerpt_characters);
    entry_->setText(text);
    before_->setFocus();
    QTest::keyClick(before_, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), entry_);
    QCOMPARE(entry_->selectedText(), text);
    QTest::keyClick(entry_, Qt::Key_Delete);
    QCOMPARE(entry_->text(), QString());
  }

  // The menu's items, found by the names QLineEdit gives its own: their texts are
  // Qt's, in whatever translation is installed.
  void contextMenuActsOnTheWholeText() {
    const QString original = numbered_text(1'000);
    TextEntry entry(parent_.get(), 40);
    entry.setText(original);
    std::unique_ptr<QMenu> menu;
    const auto item = [&menu, &entry](const char* name) {
      menu = entry.createContextMenu();
      auto* found = menu->findChild<QAction*>(QString::fromLatin1(name));
      if (found == nullptr) qFatal("the menu has no %s", name);
      return found;
    };
    QVERIFY(!item("edit-copy")->isEnabled());
    QVERIFY(!item("edit-undo")->isEnabled());
    item("select-all")->trigger();
    item("edit-cut")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), original);
    QCOMPARE(entry.text(), QString());
    item("edit-paste")->trigger();
    item("edit-paste")->trigger();
    QCOMPARE(entry.text(), original + original);

    // Back through both pastes and the cut, and forward again.
    item("edit-undo")->trigger();
    QCOMPARE(entry.text(), original);
    item("edit-undo")->trigger();
    QCOMPARE(entry.text(), QString());
    item("edit-undo")->trigger();
    QCOMPARE(entry.text(), original);
    QCOMPARE(entry.selectedText(), original);  // what the cut took, selected again
    QVERIFY(!item("edit-undo")->isEnabled());
    item("edit-redo")->trigger();
    QCOMPARE(entry.text(), QString());
    item("edit-redo")->trigger();
    item("edit-redo")->trigger();
    QCOMPARE(entry.text(), original + original);
    QVERIFY(!item("edit-redo")->isEnabled());

    entry.clear();  // all of it, not only the excerpt, as a step to undo
    QCOMPARE(entry.text(), QString());
    item("edit-undo")->trigger();
    QCOMPARE(entry.text(), original + original);
  }

  // A few megabytes pasted over a few words and back, and a
  // few words typed over the megabytes and back.
  void undoBringsBackMegabytes() {
    TextEntry& entry = *entry_;
    const QString words = QStringLiteral("hello world");
    const QString megabytes = numbered_text(9'000'000);
    entry.setFocus();
    entry.setText(words);
    QGuiApplication::clipboard()->setText(megabytes);
    QTest::keyClick(&entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&entry, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(entry.text(), megabytes);
    QTest::keyClick(&entry, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(entry.text(), words);
    QTest::keyClick(&entry, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(entry.text(), megabytes);

    QTest::keyClick(&entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&entry, "new words");
    QCOMPARE(entry.text(), QStringLiteral("new words"));
    QTest::keyClick(&entry, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(entry.text(), megabytes);
    QVERIFY(entry.QLineEdit::text().size() <= 2 * TextEntry::default_excerpt_characters);
    QTest::keyClick(&entry, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(entry.text(), QStringLiteral("new words"));
  }
};

QTEST_MAIN(TextEntryTest)
#include "text_entry_test.moc"
