// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The layout of a long result as runs: which runs a paint draws for an exposed
// rectangle, from the runs' places alone (whole numbers, so that every place is exact);
// and the runs themselves, in the real font: they cover the text once, in the list's
// order with each word in its own direction, cut where a grapheme ends, and a plain
// run is as wide drawn as the sum of its characters measured one by one. Past what is
// shaped at once, runs start as estimates and are shaped where they are drawn, with no
// exact run moving and the line's width kept.
#include "app/widgets/result_runs.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <random>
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

// Nine words of `length` letters drawn at random from [first, last], from a fixed seed:
// a text that never repeats, so that nothing is shaped once for several runs.
QString random_words(char16_t first, char16_t last, qsizetype length) {
  std::mt19937 random(23);
  std::uniform_int_distribution<int> letter(first, last);
  QStringList words;
  for (int i = 0; i < 9; ++i) {
    QString word;
    for (qsizetype j = 0; j < length; ++j) word += QChar(static_cast<char16_t>(letter(random)));
    words << QStringLiteral("'") + word + u'\'';
  }
  return u'[' + words.join(QStringLiteral(", ")) + u']';
}

qreal start_of(const ResultRuns& runs, std::size_t run) {
  return run == 0 ? 0 : runs.ends()[run - 1];
}

// What a paint of columns [from, from + width) of the line, from column `left` of it,
// draws, in an image of those columns.
QImage painted(ResultRuns& runs, const QString& text, int from, int width) {
  const QFontMetricsF metrics(QGuiApplication::font());
  const int height = static_cast<int>(std::ceil(metrics.height()));
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(Qt::black);
  painter.translate(-from, 0);
  runs.draw(painter, text, 0, metrics.ascent(), QRect(from, 0, width, height));
  return image;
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
    QTest::addColumn<qsizetype>("first");
    QTest::addColumn<qsizetype>("end");
    const PaintRow rows[] = {
        {.name = "inside one run",
         .ends = six_runs,
         .left = 0,
         .exposed = QRect(12, 0, 5, 10),
         .overhang = 0,
         .expected = {.first = 1, .end = 2}},
        // Columns 10 to 29 are run 1's exactly: the neighbours only border them.
        {.name = "on a run's edges",
         .ends = six_runs,
         .left = 0,
         .exposed = QRect(10, 0, 20, 10),
         .overhang = 0,
         .expected = {.first = 1, .end = 2}},
        {.name = "the overhang takes in the neighbours",
         .ends = six_runs,
         .left = 0,
         .exposed = QRect(10, 0, 20, 10),
         .overhang = 1,
         .expected = {.first = 0, .end = 3}},
        {.name = "runs with no width where it shows",
         .ends = six_runs,
         .left = 0,
         .exposed = QRect(55, 0, 10, 10),
         .overhang = 0,
         .expected = {.first = 2, .end = 6}},
        {.name = "left of the line",
         .ends = six_runs,
         .left = 200,
         .exposed = QRect(0, 0, 50, 10),
         .overhang = 0,
         .expected = {.first = 0, .end = 0}},
        {.name = "right of the line",
         .ends = six_runs,
         .left = 0,
         .exposed = QRect(150, 0, 20, 10),
         .overhang = 0,
         .expected = {.first = 6, .end = 6}},
        // A line 3000 wide centred on a label 400 wide: columns 0 to 399 are x 1300 to
        // 1699 of the line, runs 43 (from 1290) to 56 (to 1710).
        {.name = "the middle of a line wider than the label",
         .ends = hundred_runs(),
         .left = -1300,
         .exposed = QRect(0, 0, 400, 10),
         .overhang = 0,
         .expected = {.first = 43, .end = 57}},
        {.name = "fractional places",
         .ends = {10.25, 20.5},
         .left = 0.5,
         .exposed = QRect(10, 0, 1, 10),
         .overhang = 0,
         .expected = {.first = 0, .end = 2}},
        {.name = "an empty rectangle",
         .ends = six_runs,
         .left = 0,
         .exposed = QRect(12, 0, 0, 10),
         .overhang = 5,
         .expected = {.first = 0, .end = 0}},
    };
    for (const PaintRow& row : rows) {
      QTest::newRow(row.name) << row.ends << row.left << row.exposed << row.overhang
                              << row.expected.first << row.expected.end;
    }
  }
  void paintDrawsTheRunsTheRectangleReaches() {
    QFETCH(QList<qreal>, ends);
    QFETCH(qreal, left);
    QFETCH(QRect, exposed);
    QFETCH(qreal, overhang);
    QFETCH(qsizetype, first);
    QFETCH(qsizetype, end);
    const std::vector<qreal> places(ends.begin(), ends.end());
    const olmiron::PaintedRuns found = olmiron::runs_to_paint(places, left, exposed, overhang);
    QCOMPARE(found.first, first);
    QCOMPARE(found.end, end);
  }

  // Of runs that stand within a pixel of each other a paint draws a few, the same
  // whichever run it starts from: all the runs a walk from `from` gives.
  void paintDrawsAFewRunsOfAPile_data() {
    QTest::addColumn<QList<qreal>>("ends");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<QList<qsizetype>>("painted");
    // Run 0 is 5 wide, run 1 too, runs 2 to 20 have no width.
    QList<qreal> pile{5};
    for (int i = 0; i < 20; ++i) pile << 10;
    pile << 20 << 20 << 30;
    const QList<qsizetype> pile_painted{0, 1, 2, 3, 4, 5, 6, 7, 8, 21, 22, 23};
    QTest::newRow("runs of some width")
        << six_runs << qsizetype{0} << QList<qsizetype>{0, 1, 2, 3, 4, 5};
    QTest::newRow("a pile of twenty with no width") << pile << qsizetype{0} << pile_painted;
    QTest::newRow("from inside the pile")
        << pile << qsizetype{5} << QList<qsizetype>{5, 6, 7, 8, 21, 22, 23};
    QTest::newRow("from where the pile is buried")
        << pile << qsizetype{12} << QList<qsizetype>{21, 22, 23};
    QList<qreal> thin;
    for (int i = 1; i <= 40; ++i) thin << 0.1 * i;
    QTest::newRow("forty a tenth of a pixel wide")
        << thin << qsizetype{0} << QList<qsizetype>{0, 1, 2, 3, 4, 5, 6, 7};
  }
  void paintDrawsAFewRunsOfAPile() {
    QFETCH(QList<qreal>, ends);
    QFETCH(qsizetype, from);
    QFETCH(QList<qsizetype>, painted);
    const std::vector<qreal> places(ends.begin(), ends.end());
    QList<qsizetype> walked;
    const auto count = static_cast<qsizetype>(places.size());
    for (qsizetype run = olmiron::painted_run(places, from); run < count;
         run = olmiron::painted_run(places, run + 1)) {
      walked << run;
    }
    QCOMPARE(walked, painted);
  }

  void runsCoverTheTextAsDrawn_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("all_plain");
    // Past eager_shaped_characters, where what needs no shaping is plain; a shorter text
    // is shaped throughout.
    const QString long_latin(ResultRuns::eager_shaped_characters, u'x');
    QTest::newRow("Latin and Cyrillic")
        << QStringLiteral("['") + long_latin + QStringLiteral("', 'привет', 'AVAW']") << true;
    QTest::newRow("Latin and Cyrillic, short")
        << QStringLiteral("['xxx', 'привет', 'AVAW']") << false;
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
    QTest::newRow("not a list") << QStringLiteral("abc\tdef").repeated(2'400) << true;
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

  // Arabic and Devanagari that never repeat, far past what is shaped at once: the runs a
  // paint reaches are shaped first, each then as wide as it is drawn, and neither the
  // line's width nor any run already exact moves, whichever side of the exact runs the
  // next paint is on. So strips painted one by one, from the middle outwards, are
  // what one paint of the whole stretch draws afterwards.
  void estimatesAreShapedWhereDrawn_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("Arabic") << random_words(0x0627, 0x064A, 4'000);
    QTest::newRow("Devanagari") << random_words(0x0915, 0x094D, 4'000);
  }
  void estimatesAreShapedWhereDrawn() {
    QFETCH(QString, text);
    QVERIFY(text.size() > 2 * ResultRuns::eager_shaped_characters);
    const QFont font = QGuiApplication::font();
    ResultRuns runs;
    runs.layOut(text, olmiron::list_items(text), font);
    const auto estimates = [&runs] {
      return std::ranges::count_if(runs.runs(), [](const TextRun& run) { return !run.exact; });
    };
    QVERIFY(estimates() > 0);
    const qreal width = runs.width();

    // Strips enough to cross several runs whatever the font: four runs' width in all.
    constexpr int strips = 60;
    qreal widest = 0;
    for (std::size_t run = 0; run < runs.runs().size(); ++run) {
      widest = std::max(widest, runs.ends()[run] - start_of(runs, run));
    }
    const int strip = std::max(40, static_cast<int>(std::ceil(4 * widest / strips)));
    const int middle = static_cast<int>(width / 2);
    std::vector<QImage> strip_images(strips);
    // The runs drawn so far, and where each ended.
    std::vector<std::pair<std::size_t, qreal>> drawn_before;
    int drawn_from = middle;
    int drawn_to = middle;
    for (int k = 0; k < strips; ++k) {
      // 30, 31, ..., 59, then 29, 28, ..., 0.
      const int i = k < strips / 2 ? strips / 2 + k : strips - 1 - k;
      const int from = middle - strips / 2 * strip + i * strip;
      strip_images[static_cast<std::size_t>(i)] = painted(runs, text, from, strip);
      for (const auto& [run, end] : drawn_before) QCOMPARE(runs.ends()[run], end);
      QCOMPARE(runs.width(), width);
      drawn_from = std::min(drawn_from, from);
      drawn_to = std::max(drawn_to, from + strip);
      drawn_before.clear();
      for (std::size_t run = 0; run < runs.runs().size(); ++run) {
        if (runs.ends()[run] > drawn_from && start_of(runs, run) < drawn_to) {
          QVERIFY(runs.runs()[run].exact);
          drawn_before.emplace_back(run, runs.ends()[run]);
        }
      }
    }
    // Each run drawn is as wide as the font shapes it.
    const int first_column = middle - strips / 2 * strip;
    const int last_column = first_column + strips * strip;
    qsizetype drawn = 0;
    for (std::size_t run = 0; run < runs.runs().size(); ++run) {
      const TextRun& shown = runs.runs()[run];
      if (runs.ends()[run] <= first_column || start_of(runs, run) >= last_column) continue;
      QVERIFY(shown.exact);
      QTextOption option;
      option.setTextDirection(shown.right_to_left ? Qt::RightToLeft : Qt::LeftToRight);
      const QFontMetricsF metrics(shown.shaped ? font : plain_font_of(font));
      QCOMPARE(runs.ends()[run] - start_of(runs, run),
               metrics.horizontalAdvance(text.mid(shown.first, shown.length), option));
      ++drawn;
    }
    QVERIFY(drawn >= 3);
    QVERIFY(estimates() > 0);

    const QImage whole = painted(runs, text, first_column, strips * strip);
    for (int i = 0; i < strips; ++i) {
      QVERIFY2(strip_images[static_cast<std::size_t>(i)] ==
                   whole.copy(QRect(i * strip, 0, strip, whole.height())),
               qPrintable(QStringLiteral("the strip at %1").arg(i)));
    }
    QCOMPARE(runs.width(), width);
  }

  // A run drawn stays where it is drawn though nothing in it needed shaping: here the
  // first run of a right-to-left word that was shaped at once, to the right of the
  // word's estimates, stays put when the estimates beside it are shaped.
  void exactRunsStayWhereTheyAreDrawn() {
    const QString text = random_words(0x0627, 0x064A, 4'000);
    ResultRuns runs;
    runs.layOut(text, olmiron::list_items(text), QGuiApplication::font());
    const auto& all = runs.runs();
    const auto after_estimate =
        std::ranges::adjacent_find(all, [](const TextRun& left, const TextRun& right) {
          return left.shaped && !left.exact && right.shaped && right.exact;
        });
    QVERIFY(after_estimate != all.end());
    const auto exact = static_cast<std::size_t>(after_estimate - all.begin()) + 1;
    const auto from = static_cast<int>(runs.ends()[exact - 1]);
    QVERIFY(runs.ends()[exact] > from + 700);
    const QImage drawn = painted(runs, text, from + 600, 40);
    const qreal end = runs.ends()[exact];
    painted(runs, text, from - 60, 40);
    QVERIFY(all[exact - 1].exact);
    QCOMPARE(runs.ends()[exact], end);
    QVERIFY(painted(runs, text, from + 600, 40) == drawn);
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
