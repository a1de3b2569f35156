// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's own texts in the window in Russian, with Qt's translation installed as main
// installs it: the entry's context menu as it pops up, and the names of keys.
#include "app/qt_translation.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "app/widgets/text_entry.h"

namespace {

// The texts of the menu that a right click on `entry` pops up, taken down again at once.
// QLineEdit's own menu pops up and returns, ours is run to its end: either way it is
// there once the event loop has run.
QStringList popped_up_menu(olmiron::TextEntry& entry) {
  QStringList texts;
  bool seen = false;
  QTimer::singleShot(0, &entry, [&texts, &seen] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator()) texts.append(action->text());
    }
    seen = true;
    menu->close();
  });
  const QPoint inside(4, 4);
  QContextMenuEvent click(QContextMenuEvent::Mouse, inside, entry.mapToGlobal(inside));
  QApplication::sendEvent(&entry, &click);
  if (!QTest::qWaitFor([&seen] { return seen; })) qWarning("no menu popped up");
  return texts;
}

}  // namespace

class QtTranslationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(olmiron::install_qt_translation(*qApp),
             "Qt's qtbase_ru.qm is missing: script/bootstrap installs qt6-translations-l10n");
  }

  void entryMenuIsRussian_data() {
    QTest::addColumn<qsizetype>("text_size");
    QTest::newRow("a short text, which QLineEdit holds whole") << qsizetype{10};
    QTest::newRow("a text longer than the excerpt") << qsizetype{1'000};
  }
  void entryMenuIsRussian() {
    QFETCH(qsizetype, text_size);
    olmiron::TextEntry entry(nullptr, 40);
    entry.setText(QString(text_size, u'a'));
    entry.show();
    QVERIFY(QTest::qWaitForWindowExposed(&entry));
    QGuiApplication::clipboard()->setText(QStringLiteral("b"));
    const QStringList texts = popped_up_menu(entry);
    QCOMPARE(texts.size(), 7);  // undo, redo, cut, copy, paste, delete, select all
    const QStringList english = {QStringLiteral("&Undo"),     QStringLiteral("&Redo"),
                                 QStringLiteral("Cu&t"),      QStringLiteral("&Copy"),
                                 QStringLiteral("&Paste"),    QStringLiteral("Delete"),
                                 QStringLiteral("Select All")};
    const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    for (const QString& text : texts) {
      QVERIFY2(text.contains(cyrillic), qPrintable(text));
      QVERIFY2(!english.contains(text.section(u'\t', 0, 0)), qPrintable(text));
    }
  }

  // Qt's Russian catalogue names the arrow keys and Space but keeps Ctrl, Shift and the
  // letters as they are printed on a Russian keyboard.
  void keyNamesAreRussianWhereQtTranslatesThem() {
    QCOMPARE(QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText),
             QStringLiteral("Ctrl+C"));
    QCOMPARE(QKeySequence(QKeySequence::MoveToNextWord).toString(QKeySequence::NativeText),
             QStringLiteral("Ctrl+Вправо"));
    QCOMPARE(QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText),
             QStringLiteral("Пробел"));
  }
};

QTEST_MAIN(QtTranslationTest)
#include "qt_translation_test.moc"
