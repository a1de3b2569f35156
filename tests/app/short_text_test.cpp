// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Cutting the program's own messages to a length: at a character boundary, back to a
// whole UTF-8 character when keeping the start and forward to one when keeping the end,
// with text that is not UTF-8 cut as bytes.
#include "app/short_text.h"

#include <QByteArray>
#include <QTest>
#include <string>
#include <string_view>

class ShortTextTest : public QObject {
  Q_OBJECT

 private slots:
  void shortenedTextIsCutAtACharacter_data() {
    QTest::addColumn<bool>("keep_end");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("most");
    QTest::addColumn<QByteArray>("expected");
    const auto row = [](const char* name, bool keep_end, const char* text, int most,
                        const char* expected) {
      QTest::newRow(name) << keep_end << QByteArray(text) << most << QByteArray(expected);
    };
    row("fits exactly", false, "abcdef", 6, "abcdef");
    row("one byte over", false, "abcdefg", 6, "abc…");
    row("Cyrillic: back to a whole letter", false, "жжжж", 6, "ж…");
    row("four-byte character kept whole", false, "\U0001F600\U0001F600", 7, "\U0001F600…");
    row("four-byte character left out whole", false, "\U0001F600\U0001F600", 6, "…");
    row("not UTF-8: cut as bytes", false, "\x80\x80\x80\x80\x80\x80\x80\x80", 7, "\x80…");
    row("no room but for the ellipsis", false, "abcdef", 2, "…");
    row("a path keeps its end", true, "/home/u/ailogo.ico", 13, "…ailogo.ico");
    row("a Cyrillic path, forward to a whole letter", true, "/папка/ailogo.ico", 15,
        "…/ailogo.ico");
    row("a path that fits", true, "/a/ailogo.ico", 13, "/a/ailogo.ico");
  }
  void shortenedTextIsCutAtACharacter() {
    QFETCH(bool, keep_end);
    QFETCH(QByteArray, text);
    QFETCH(int, most);
    QFETCH(QByteArray, expected);
    const std::string_view input(text.constData(), static_cast<std::size_t>(text.size()));
    const auto bound = static_cast<std::size_t>(most);
    const std::string got = keep_end ? olmiron::shortened_keeping_end(input, bound)
                                     : olmiron::shortened_keeping_start(input, bound);
    QCOMPARE(QByteArray::fromStdString(got), expected);
    QVERIFY(got.size() <= bound || bound < 3);
  }
};

QTEST_APPLESS_MAIN(ShortTextTest)
#include "short_text_test.moc"
