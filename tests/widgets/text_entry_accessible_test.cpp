// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// What assistive technology gets from the text entry, made alone in a plain parent: the
// whole text's length, parts, caret and selection however little of it QLineEdit holds,
// edits through the editable text interface, and events that name places in the whole
// text, none for a move of the excerpt over a text that stays as it was.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <vector>

#include "app/widgets/accessible_text.h"
#include "app/widgets/text_entry.h"

using olmiron::TextEntry;

namespace {

// Distinct neighbours, so that a character out of place shows in a comparison.
QString numbered_text(qsizetype size) {
  QString text;
  text.reserve(size + 16);
  for (qsizetype i = 0; text.size() < size; ++i) text += QString::number(i) + u'.';
  text.truncate(size);
  return text;
}

// An accessibility event about a text: its type, the place it names (where a change
// starts, else the cursor), the text it removed and the one it inserted.
struct TextEvent {
  QAccessible::Event type;
  int place;
  QString removed;
  QString inserted;
  bool operator==(const TextEvent&) const = default;
};

std::vector<TextEvent>* recorded = nullptr;

void record(QAccessibleEvent* event) {
  if (recorded == nullptr || qobject_cast<TextEntry*>(event->object()) == nullptr) return;
  switch (event->type()) {
    case QAccessible::TextInserted: {
      const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
      recorded->push_back({.type = event->type(),
                           .place = inserted->changePosition(),
                           .removed = QString(),
                           .inserted = inserted->textInserted()});
      break;
    }
    case QAccessible::TextRemoved: {
      const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
      recorded->push_back({.type = event->type(),
                           .place = removed->changePosition(),
                           .removed = removed->textRemoved(),
                           .inserted = QString()});
      break;
    }
    case QAccessible::TextUpdated: {
      const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
      recorded->push_back({.type = event->type(),
                           .place = updated->changePosition(),
                           .removed = updated->textRemoved(),
                           .inserted = updated->textInserted()});
      break;
    }
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
      recorded->push_back(
          {.type = event->type(),
           .place = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition(),
           .removed = QString(),
           .inserted = QString()});
      break;
    default:
      break;
  }
}

// The events as a failure reports them.
QByteArray described(const std::vector<TextEvent>& events) {
  QString description;
  for (const TextEvent& event : events) {
    description += QStringLiteral("(type %1 at %2, removed '%3', inserted '%4') ")
                       .arg(event.type)
                       .arg(event.place)
                       .arg(event.removed.left(12), event.inserted.left(12));
  }
  return description.toUtf8();
}

// The events that tell of a change of the text, in order.
std::vector<TextEvent> changes_in(const std::vector<TextEvent>& events) {
  std::vector<TextEvent> changes;
  for (const TextEvent& event : events) {
    if (event.type == QAccessible::TextInserted || event.type == QAccessible::TextRemoved ||
        event.type == QAccessible::TextUpdated) {
      changes.push_back(event);
    }
  }
  return changes;
}

}  // namespace

class TextEntryAccessibleTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QWidget> parent_;
  std::vector<TextEvent> events_;

  [[nodiscard]] TextEntry* makeEntry(qsizetype excerpt_characters) {
    parent_ = std::make_unique<QWidget>();
    parent_->setFixedSize(400, 300);
    auto* entry = new TextEntry(parent_.get(), excerpt_characters);
    entry->setGeometry(10, 50, 200, entry->sizeHint().height());
    parent_->show();
    return entry;
  }

 private slots:
  // Before any entry, so that the entry's handler hands its events on to this one.
  void initTestCase() {
    QAccessible::installUpdateHandler(&record);
    recorded = &events_;
  }
  void cleanupTestCase() { recorded = nullptr; }
  void cleanup() {
    parent_.reset();
    events_.clear();
  }

  // Five million characters, of which QLineEdit holds ten thousand: the interface's
  // length, its text at the start, the middle and the end, its lines there, and the
  // caret, the selection and an insertion, all in the whole text.
  void aHugeEntryIsReadWhole() {
    TextEntry* entry = makeEntry(TextEntry::default_excerpt_characters);
    const QString text = numbered_text(5'000'006);
    entry->setText(text);
    QVERIFY(entry->QLineEdit::text().size() <= 2 * TextEntry::default_excerpt_characters);
    QAccessibleInterface* entry_interface = QAccessible::queryAccessibleInterface(entry);
    QCOMPARE(entry_interface->role(), QAccessible::EditableText);
    QAccessibleTextInterface* read = entry_interface->textInterface();
    QVERIFY(read != nullptr);
    const int size = read->characterCount();
    QCOMPARE(size, 5'000'006);
    QCOMPARE(read->cursorPosition(), size);
    for (const int place : {0, 2'500'000, size - 10}) {
      QCOMPARE(read->text(place, place + 10), text.mid(place, 10));
      int start = 0;
      int end = 0;
      const QString line = read->textAtOffset(place, QAccessible::LineBoundary, &start, &end);
      QVERIFY2(
          start <= place && place < end && end - start <= olmiron::default_piece_bounds.longest(),
          qPrintable(QStringLiteral("%1: %2-%3").arg(place).arg(start).arg(end)));
      QCOMPARE(line, text.mid(start, end - start));
      const QString word = read->textAtOffset(place + 3, QAccessible::WordBoundary, &start, &end);
      QCOMPARE(word, text.mid(start, end - start));
      QVERIFY(start <= place + 3 && place + 3 < end);
    }
    // A range is handed out up to the bounded length, a surrogate pair never cut.
    QCOMPARE(read->text(0, -1), text.left(olmiron::default_piece_bounds.longest()));

    read->setCursorPosition(2'500'000);
    QCOMPARE(entry->cursorInText(), 2'500'000);
    QCOMPARE(read->cursorPosition(), 2'500'000);
    int start = 0;
    int end = 0;
    const QString at_cursor = read->textAtOffset(-2, QAccessible::CharBoundary, &start, &end);
    QCOMPARE(start, 2'500'000);
    QCOMPARE(at_cursor, text.mid(2'500'000, 1));

    read->setSelection(0, 10, size - 10);
    QCOMPARE(read->selectionCount(), 1);
    read->selection(0, &start, &end);
    QCOMPARE(start, 10);
    QCOMPARE(end, size - 10);
    QCOMPARE(entry->selectedText(), text.mid(10, size - 20));
    read->removeSelection(0);
    QCOMPARE(read->selectionCount(), 0);
    QCOMPARE(read->cursorPosition(), size - 10);

    QAccessibleEditableTextInterface* edit = entry_interface->editableTextInterface();
    QVERIFY(edit != nullptr);
    edit->insertText(2'500'000, QStringLiteral("«»"));
    edit->deleteText(1, 3);
    QCOMPARE(entry->text(), text.left(1) + text.mid(3, 2'500'000 - 3) + QStringLiteral("«»") +
                                text.mid(2'500'000));
    QVERIFY(entry->QLineEdit::text().size() <= 2 * TextEntry::default_excerpt_characters);
    entry->setReadOnly(true);
    edit->replaceText(0, size, QString());
    QCOMPARE(entry->text().size(), size);
    QVERIFY(entry_interface->state().readOnly);
  }

  // With an excerpt of 64 QChars in a text of 1,000: typing and deleting in the middle, keys that
  // move the excerpt, and typing over a selection that reaches past it are told as changes at their
  // places in the whole text, and the caret where it is in the whole text; moving the excerpt over
  // an unchanged text tells of no change.
  void eventsNameOffsetsInTheWholeText() {
    // QLineEdit tells of nothing unless accessibility is on, as Qt's bridge turns it on
    // on an accessibility bus; the offscreen platform has none.
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
      QSKIP("needs an accessibility bus: ctest's widgets.text_entry_accessible_atspi runs it");
    }
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 30'000);
    TextEntry* entry = makeEntry(64);
    const QString text = numbered_text(1'000);
    entry->setText(text);
    entry->setFocus();
    QAccessibleTextInterface* read = QAccessible::queryAccessibleInterface(entry)->textInterface();
    read->setCursorPosition(500);
    QVERIFY(entry->excerptStart() > 0);
    events_.clear();

    QTest::keyClick(entry, Qt::Key_X);
    QTest::keyClick(entry, Qt::Key_Backspace);
    QTest::keyClick(entry, Qt::Key_X);
    const std::vector<TextEvent> typed{{.type = QAccessible::TextInserted,
                                        .place = 500,
                                        .removed = QString(),
                                        .inserted = QStringLiteral("x")},
                                       {.type = QAccessible::TextRemoved,
                                        .place = 500,
                                        .removed = QStringLiteral("x"),
                                        .inserted = QString()},
                                       {.type = QAccessible::TextInserted,
                                        .place = 500,
                                        .removed = QString(),
                                        .inserted = QStringLiteral("x")}};
    QVERIFY2(changes_in(events_) == typed, described(events_).constData());
    QCOMPARE(events_.back().place, 501);

    // The excerpt moves to the end and back to the start; the text stays.
    events_.clear();
    QTest::keyClick(entry, Qt::Key_End);
    QCOMPARE(events_.back().place, 1'001);
    QTest::keyClick(entry, Qt::Key_Home);
    QCOMPARE(events_.back().place, 0);
    for (int step = 0; step < 100; ++step) QTest::keyClick(entry, Qt::Key_Right);
    QCOMPARE(events_.back().place, 100);
    QVERIFY(changes_in(events_).empty());

    // All of it selected, and typed over.
    events_.clear();
    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(events_.back().type, QAccessible::TextSelectionChanged);
    QCOMPARE(events_.back().place, 1'001);
    QTest::keyClick(entry, Qt::Key_Q);
    QString was = text;
    was.insert(500, u'x');
    const std::vector<TextEvent> typed_over{
        {.type = QAccessible::TextRemoved, .place = 0, .removed = was, .inserted = QString()},
        {.type = QAccessible::TextInserted,
         .place = 0,
         .removed = QString(),
         .inserted = QStringLiteral("q")}};
    QVERIFY2(changes_in(events_) == typed_over, described(events_).constData());
    QCOMPARE(entry->text(), QStringLiteral("q"));

    // A new text is told as what changed between the two.
    events_.clear();
    entry->setText(QStringLiteral("q") + text);
    const std::vector<TextEvent> set{
        {.type = QAccessible::TextInserted, .place = 1, .removed = QString(), .inserted = text}};
    QVERIFY2(changes_in(events_) == set, described(events_).constData());
  }
};

QTEST_MAIN(TextEntryAccessibleTest)
#include "text_entry_accessible_test.moc"
