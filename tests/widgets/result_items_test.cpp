// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The words of a result as the label finds them in its text, and the directed text the
// plain label draws: each word embedded in its own direction, and the places of the
// text and of the directed text mapped onto each other.
#include "app/widgets/result_items.h"

#include <QString>
#include <QTest>
#include <vector>

using olmiron::ItemSpan;

Q_DECLARE_METATYPE(std::vector<ItemSpan>)

class ResultItemsTest : public QObject {
  Q_OBJECT

 private slots:
  void listItemsFindsTheQuotedWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::vector<ItemSpan>>("items");
    const auto spans = [](std::initializer_list<ItemSpan> list) { return std::vector(list); };
    QTest::newRow("a result") << "['a', 'bc']"
                              << spans({{.first = 1, .end = 4}, {.first = 6, .end = 10}});
    QTest::newRow("one word") << "['a']" << spans({{.first = 1, .end = 4}});
    QTest::newRow("an empty word")
        << "['', 'a']" << spans({{.first = 1, .end = 3}, {.first = 5, .end = 8}});
    QTest::newRow("in quotation marks, for an apostrophe")
        << "[\"it's\", 'x']" << spans({{.first = 1, .end = 7}, {.first = 9, .end = 12}});
    QTest::newRow("an escaped mark, an escaped backslash")
        << "['a\\'b', 'c\\\\']" << spans({{.first = 1, .end = 7}, {.first = 9, .end = 14}});
    QTest::newRow("a list separator inside a word")
        << "['a, b', 'c']" << spans({{.first = 1, .end = 7}, {.first = 9, .end = 12}});
    QTest::newRow("the empty list") << "[]" << spans({});
    QTest::newRow("plain text") << "Тут появится результат генерации" << spans({});
    QTest::newRow("no closing mark") << "['a\\']" << spans({});
    QTest::newRow("no separator") << "['a' 'b']" << spans({});
    QTest::newRow("a separator with nothing after") << "['a', ]" << spans({});
    QTest::newRow("something after the list") << "['a'] " << spans({});
    QTest::newRow("a word that is not quoted") << "['a', b]" << spans({});
  }
  void listItemsFindsTheQuotedWords() {
    QFETCH(QString, text);
    QFETCH(std::vector<ItemSpan>, items);
    QVERIFY(olmiron::list_items(text) == items);
  }

  void directedTextEmbedsEachWordInItsDirection() {
    const QString text = QStringLiteral("['abc', 'שלום', '123']");
    const std::vector<ItemSpan> items = olmiron::list_items(text);
    const QString directed = olmiron::directed_text(text, items);
    QCOMPARE(directed, QStringLiteral("\u200E[\u202A'abc'\u202C, \u202B'שלום'\u202C, "
                                      "\u202A'123'\u202C]"));
    QCOMPARE(olmiron::directed_text(QStringLiteral("plain"), {}), QStringLiteral("plain"));

    // Every character of the text is at its directed place, and back.
    const std::vector<qsizetype> marks = olmiron::mark_places(items);
    for (qsizetype index = 0; index <= text.size(); ++index) {
      const qsizetype directed_index = olmiron::directed_index(marks, index);
      QCOMPARE(olmiron::text_index(marks, directed_index), index);
      if (index < text.size()) {
        QCOMPARE(directed[olmiron::directed_index(marks, index + 1) - 1], text[index]);
      }
    }
    // A place among marks is that of the character after them.
    QCOMPARE(olmiron::text_index(marks, 0), 0);
    QCOMPARE(olmiron::text_index(marks, 1), 0);
    QCOMPARE(olmiron::text_index(marks, 3), 1);  // after the first word's embedding
    QCOMPARE(olmiron::text_index(marks, static_cast<qsizetype>(directed.size())), text.size());
  }
};

QTEST_APPLESS_MAIN(ResultItemsTest)
#include "result_items_test.moc"
