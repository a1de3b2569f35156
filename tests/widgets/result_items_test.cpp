// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The words of a result as the label finds them in its text, and the direction each
// word runs in.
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

  // A word runs in the direction of its first strong character, past quotes, digits and
  // marks, and a surrogate pair is read as its code point.
  void aWordRunsAsItsFirstStrongCharacter_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("right_to_left");
    QTest::newRow("Latin") << "'abc'" << false;
    QTest::newRow("Hebrew") << "'שלום'" << true;
    QTest::newRow("Arabic after digits") << "'12مرحبا'" << true;
    QTest::newRow("Latin before Hebrew") << "'aשלום'" << false;
    QTest::newRow("no strong character") << "'123 !'" << false;
    QTest::newRow("a right-to-left letter beyond the plane")  // U+10800 CYPRIOT SYLLABLE A
        << QStringLiteral("'\U00010800a'") << true;
  }
  void aWordRunsAsItsFirstStrongCharacter() {
    QFETCH(QString, word);
    QFETCH(bool, right_to_left);
    QCOMPARE(olmiron::is_right_to_left(word), right_to_left);
  }
};

QTEST_APPLESS_MAIN(ResultItemsTest)
#include "result_items_test.moc"
