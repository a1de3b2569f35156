// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The layout of a long result as runs: which runs a paint draws for an exposed
// rectangle, from the runs' places alone (whole numbers, so that every place is exact);
// and the runs themselves, in the real font: they cover the text once, in the list's
// order with each word in its own direction, cut where a grapheme ends, and a plain
// run is as wide drawn as the sum of its characters measured one by one.
#include "app/widgets/result_runs.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QList>
#include <QRect>
#include <QString>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextOption>
#include <algorithm>
#include <vector>

#include "app/widgets/drawn_text.h"
#include "app/widgets/result_items.h"

using olmiron::ResultRuns;
using olmiron::TextRun;

namespace {

// Runs 10, 20, 30, 0, 0 and 40 wide: [0, 10), [10, 30), [30, 60), two at 60, [60, 100).
const QList<qreal> six_runs{10, 30, 60, 60, 60, 100};

// A hundred runs 30 wide.
QList<qreal> hundred_runs() {
  QList<qreal> ends;
  for (int i = 1; i <= 100; ++i) ends << 30.0 * i;
  return ends;
}

struct PaintRow {
  const char* name;
  QList<qreal> ends;
  qreal left;
  QRect exposed;
  qreal overhang;
  qsizetype max_runs;
  olmiron::PaintedRuns expected;
};

// The runs of `runs` that lie in QChars [first, end), in visual order.
std::vector<TextRun> runs_within(const ResultRuns& runs, qsizetype first, qsizetype end) {
  std::vector<TextRun> within;
  for (const TextRun& run : runs.runs()) {
    if (run.first >= first && run.first + run.length <= end) within.push_back(run);
  }
  return within;
}

QFont plain_font_of(QFont font) {
  font.setKerning(false);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

}  // namespace

class ResultRunsTest : public QObject {
  Q_OBJECT

 private slots:
  void paintDrawsTheRunsTheRectangleReaches_data() {
    QTest::addColumn<QList<qreal>>("ends");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<QRect>("exposed");
    QTest::addColumn<qreal>("overhang");
    QTest::addColumn<qsizetype>("max_runs");
    QTest::addColumn<qsizetype>("first");
    QTest::addColumn<qsizetype>("end");
    const PaintRow rows[] = {
        {.name = "inside one run",
         .ends = six_runs,
         .left = 0,
         .exposed = QRect(12, 0, 5, 10),
         .overhang = 0,
         .max_runs = 100,
         .expected = {.first = 1, .end = 2}},
        // Columns 10 to 29 are run 1's exactly: the neighbours only border them.
        {.name = "on a run's edges",
         .ends = six_runs,
         .left = 0,
         .exposed = QRect(10, 0, 20, 10),
         .overhang = 0,
         .max_runs = 100,
         .expected = {.first = 1, .end = 2}},
        {.name = "the overhang takes in the neighbours",
         .ends = six_runs,
         .left = 0,
         .exposed = QRect(10, 0, 20, 10),
         .overhang = 1,
         .max_runs = 100,
         .expected = {.first = 0, .end = 3}},
        {.name = "runs with no width where it shows",
         .ends = six_runs,
         .left = 0,
         .exposed = QRect(55, 0, 10, 10),
         .overhang = 0,
         .max_runs = 100,
         .expected = {.first = 2, .end = 6}},
        {.name = "no more than max_runs",
         .ends = six_runs,
         .left = 0,
         .exposed = QRect(55, 0, 10, 10),
         .overhang = 0,
         .max_runs = 2,
         .expected = {.first = 2, .end = 4}},
        {.name = "left of the line",
         .ends = six_runs,
         .left = 200,
         .exposed = QRect(0, 0, 50, 10),
         .overhang = 0,
         .max_runs = 100,
         .expected = {.first = 0, .end = 0}},
        {.name = "right of the line",
         .ends = six_runs,
         .left = 0,
         .exposed = QRect(150, 0, 20, 10),
         .overhang = 0,
         .max_runs = 100,
         .expected = {.first = 6, .end = 6}},
        // A line 3000 wide centred on a label 400 wide: columns 0 to 399 are x 1300 to
        // 1699 of the line, runs 43 (from 1290) to 56 (to 1710).
        {.name = "the middle of a line wider than the label",
         .ends = hundred_runs(),
         .left = -1300,
         .exposed = QRect(0, 0, 400, 10),
         .overhang = 0,
         .max_runs = 100,
         .expected = {.first = 43, .end = 57}},
        {.name = "fractional places",
         .ends = {10.25, 20.5},
         .left = 0.5,
         .exposed = QRect(10, 0, 1, 10),
         .overhang = 0,
         .max_runs = 100,
         .expected = {.first = 0, .end = 2}},
        {.name = "an empty rectangle",
         .ends = six_runs,
         .left = 0,
         .exposed = QRect(12, 0, 0, 10),
         .overhang = 5,
         .max_runs = 100,
         .expected = {.first = 0, .end = 0}},
    };
    for (const PaintRow& row : rows) {
      QTest::newRow(row.name) << row.ends << row.left << row.exposed << row.overhang << row.max_runs
                              << row.expected.first << row.expected.end;
    }
  }
  void paintDrawsTheRunsTheRectangleReaches() {
    QFETCH(QList<qreal>, ends);
    QFETCH(qreal, left);
    QFETCH(QRect, exposed);
    QFETCH(qreal, overhang);
    QFETCH(qsizetype, max_runs);
    QFETCH(qsizetype, first);
    QFETCH(qsizetype, end);
    const std::vector<qreal> places(ends.begin(), ends.end());
    const olmiron::PaintedRuns found =
        olmiron::runs_to_paint(places, left, exposed, overhang, max_runs);
    QCOMPARE(found.first, first);
    QCOMPARE(found.end, end);
  }

  void runsCoverTheTextAsDrawn_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("all_plain");
    const QString long_latin(3'000, u'x');
    QTest::newRow("Latin and Cyrillic")
        << QStringLiteral("['") + long_latin + QStringLiteral("', 'привет', 'AVAW']") << true;
    QTest::newRow("Arabic")
        << QStringLiteral("['%1', '%1']").arg(QStringLiteral("مرحبا").repeated(300)) << false;
    QTest::newRow("Devanagari and Hebrew with points")
        << QStringLiteral("['%1', '%2']")
               .arg(QStringLiteral("क्षत्रिय").repeated(100), QStringLiteral("שָׁלוֹם").repeated(100))
        << false;
    QTest::newRow("Latin with a mark now and then")
        << QStringLiteral("['%1']").arg(QStringLiteral("abcdefghije\u0301").repeated(100)) << false;
    QTest::newRow("emoji and flags")
        << QStringLiteral("['%1']").arg(
               QStringLiteral("a😀🇷🇺👩‍👩‍👧").repeated(100))
        << false;
    QTest::newRow("a cluster longer than a run")
        << QStringLiteral("['e") + QString(700, QChar(0x0301)) + QStringLiteral("']") << false;
    QTest::newRow("not a list") << QStringLiteral("abc\tdef").repeated(100) << true;
    // Words of one length that differ: each is laid out as itself, in its own direction.
    QTest::newRow("words that only look alike")
        << QStringLiteral("['%1', '%2', '%3', '%4']")
               .arg(QStringLiteral("مرحبا").repeated(100), QStringLiteral("مرحبت").repeated(100),
                    QString(500, u'x'), QStringLiteral("שלום!").repeated(100))
        << false;
  }
  void runsCoverTheTextAsDrawn() {
    QFETCH(QString, text);
    QFETCH(bool, all_plain);
    const QFont font = QGuiApplication::font();
    const std::vector<olmiron::ItemSpan> items = olmiron::list_items(text);
    ResultRuns runs;
    runs.layOut(text, items, font);
    QCOMPARE(runs.ends().size(), runs.runs().size());

    // Once each, in pieces of at most a run, never splitting a grapheme.
    std::vector<TextRun> in_text_order = runs.runs();
    std::ranges::sort(in_text_order, {}, &TextRun::first);
    qsizetype covered = 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    bool shaped_seen = false;
    for (const TextRun& run : in_text_order) {
      QCOMPARE(run.first, covered);
      QVERIFY(run.length >= 1 && run.length <= ResultRuns::max_run_characters);
      covered += run.length;
      graphemes.setPosition(covered);
      // Only a cluster longer than a run is cut inside, and then between code points.
      QVERIFY(graphemes.isAtBoundary() || (run.length >= ResultRuns::max_run_characters - 1 &&
                                           !text[covered].isLowSurrogate()));
      shaped_seen = shaped_seen || run.shaped;
      // What joins, combines or runs right to left is shaped.
      for (qsizetype i = run.first; i < run.first + run.length && !run.shaped; ++i) {
        const QChar character = text[i];
        QVERIFY(!character.isSurrogate() && !character.isMark() &&
                character.direction() != QChar::DirR && character.direction() != QChar::DirAL &&
                character.script() != QChar::Script_Devanagari);
      }
    }
    QCOMPARE(covered, text.size());
    QCOMPARE(!shaped_seen, all_plain);

    // Each word in its place, running in its own direction; no run crosses into the
    // list's punctuation.
    qsizetype visual_from = 0;
    for (const olmiron::ItemSpan& item : items) {
      const std::vector<TextRun> word = runs_within(runs, item.first, item.end);
      qsizetype length = 0;
      for (const TextRun& run : word) length += run.length;
      QCOMPARE(length, item.end - item.first);
      const bool right_to_left =
          olmiron::is_right_to_left(QStringView(text).sliced(item.first, item.end - item.first));
      for (std::size_t i = 1; i < word.size(); ++i) {
        QCOMPARE(word[i].right_to_left, right_to_left);
        QCOMPARE(word[i].first < word[i - 1].first, right_to_left);
      }
      const auto at = std::ranges::find_if(
          runs.runs(), [&](const TextRun& run) { return run.first == word.front().first; });
      QVERIFY(at - runs.runs().begin() >= visual_from);
      visual_from = at - runs.runs().begin();
    }

    // A plain run is as wide drawn, without shaping or kerning, as its characters one by
    // one, and a shaped run as its own content shaped in its direction; the line is as
    // wide as its runs.
    const QFontMetricsF plain(plain_font_of(font));
    const QFontMetricsF shaped(font);
    qreal total = 0;
    for (std::size_t i = 0; i < runs.runs().size(); ++i) {
      const TextRun& run = runs.runs()[i];
      const qreal width = runs.ends()[i] - (i == 0 ? 0 : runs.ends()[i - 1]);
      total += width;
      const QString drawn = olmiron::drawn_text(QStringView(text).sliced(run.first, run.length));
      QTextOption option;
      option.setTextDirection(run.right_to_left ? Qt::RightToLeft : Qt::LeftToRight);
      QCOMPARE((run.shaped ? shaped : plain).horizontalAdvance(drawn, option), width);
    }
    QCOMPARE(runs.width(), total);
  }

  // Equal words are laid out once, and come out the same wherever they stand.
  void equalWordsGetEqualRuns() {
    const QString word = QStringLiteral("مرحبا").repeated(300);
    const QString text = QStringLiteral("['%1', 'x', '%1']").arg(word);
    const std::vector<olmiron::ItemSpan> items = olmiron::list_items(text);
    ResultRuns runs;
    runs.layOut(text, items, QGuiApplication::font());
    const std::vector<TextRun> first = runs_within(runs, items[0].first, items[0].end);
    const std::vector<TextRun> last = runs_within(runs, items[2].first, items[2].end);
    QCOMPARE(first.size(), last.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
      QCOMPARE(last[i].first - first[i].first, items[2].first - items[0].first);
      QCOMPARE(last[i].length, first[i].length);
    }
  }
};

QTEST_MAIN(ResultRunsTest)
#include "result_runs_test.moc"
