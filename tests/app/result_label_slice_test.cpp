// The slice of a long result that the label paints for an exposed rectangle: found from
// the measured widths alone, with no widget, so each case is a text, its widths and a
// rectangle. The widths are whole numbers, so every place is exact.
#include <QHash>
#include <QRect>
#include <QString>
#include <QTest>

#include "app/result_label.h"

namespace {

// a, b and i differ in width, the emoji is a surrogate pair, and U+200B is missing,
// so it takes no room.
const QHash<char32_t, qreal> advances{{U'a', 10}, {U'b', 20}, {U'i', 5}, {U'😀', 30}};

// Ten characters 10 wide: [0, 100) when the text starts at 0.
const QString ten_a = QStringLiteral("aaaaaaaaaa");
// a [0, 10), b [10, 30), 😀 [30, 60) as QChars 2 and 3, i [60, 65), a [65, 75), b [75, 95).
const QString mixed = QStringLiteral("ab😀iab");

// One row of the table: where the text is known to be, the rectangle, and the slice.
void add_row(const char* name, const QString& text, qsizetype known, qreal known_x, QRect exposed,
             olmiron::PaintedSlice expected) {
  QTest::newRow(name) << text << known << known_x << exposed << expected.first << expected.end
                      << expected.left << expected.right;
}

}  // namespace

class ResultLabelSliceTest : public QObject {
  Q_OBJECT

 private slots:
  void sliceHoldsTheExposedCharactersAndTwoEachSide_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("known");  // a code point boundary, such as the middle
    QTest::addColumn<qreal>("known_x");
    QTest::addColumn<QRect>("exposed");
    QTest::addColumn<qsizetype>("first");
    QTest::addColumn<qsizetype>("end");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("right");

    // Characters 0-2 are touched, 3 and 4 follow; nothing comes before the start.
    add_row("at the start", ten_a, 5, 50, QRect(0, 0, 25, 10), {0, 5, 0, 50});
    // x 35 is inside character 3, x 54 inside character 5.
    add_row("in the middle, from inside a character", ten_a, 5, 50, QRect(35, 0, 20, 10),
            {1, 8, 10, 80});
    // [40, 49] is character 4 exactly: the neighbours it only borders are not touched.
    add_row("on one character's edges", ten_a, 5, 50, QRect(40, 0, 10, 10), {2, 7, 20, 70});
    // Column 50 is the first of character 5, which is then touched too.
    add_row("one column into the next character", ten_a, 5, 50, QRect(40, 0, 11, 10),
            {2, 8, 20, 80});
    add_row("at the end", ten_a, 5, 50, QRect(80, 0, 20, 10), {6, 10, 60, 100});
    // Only the last two characters, whose glyphs may overhang into the rectangle.
    add_row("past the end", ten_a, 5, 50, QRect(150, 0, 20, 10), {8, 10, 80, 100});
    // The text centred on a wider label starts at 100.
    add_row("before the start", ten_a, 5, 150, QRect(0, 0, 50, 10), {0, 2, 100, 120});
    add_row("zero-width exposure", ten_a, 5, 50, QRect(35, 0, 0, 10), {0, 0, 0, 0});
    add_row("zero-height exposure", ten_a, 5, 50, QRect(35, 0, 20, 0), {0, 0, 0, 0});
    // One column inside the i: the emoji and the b before it, the a and the b after.
    add_row("widths that vary, from inside a narrow character", mixed, 4, 60, QRect(62, 0, 1, 10),
            {1, 7, 10, 95});
    // Walked back from the last b across the surrogate pair, which is never split.
    add_row("widths that vary, from inside the emoji", mixed, 6, 75, QRect(45, 0, 5, 10),
            {0, 6, 0, 75});
    // 200 characters of no width inside [5, 14]: held to 4 × 10 + 64 QChars.
    add_row("zero-width characters", QString(u'a') + QString(200, QChar(0x200B)) + u'a', 0, 0,
            QRect(5, 0, 10, 10), {0, 104, 0, 10});
  }
  void sliceHoldsTheExposedCharactersAndTwoEachSide() {
    QFETCH(QString, text);
    QFETCH(qsizetype, known);
    QFETCH(qreal, known_x);
    QFETCH(QRect, exposed);
    QFETCH(qsizetype, first);
    QFETCH(qsizetype, end);
    QFETCH(qreal, left);
    QFETCH(qreal, right);
    const olmiron::PaintedSlice slice =
        olmiron::slice_to_paint(text, advances, known, known_x, exposed);
    QCOMPARE(slice.first, first);
    QCOMPARE(slice.end, end);
    QCOMPARE(slice.left, left);
    QCOMPARE(slice.right, right);
  }
};

QTEST_APPLESS_MAIN(ResultLabelSliceTest)
#include "result_label_slice_test.moc"
