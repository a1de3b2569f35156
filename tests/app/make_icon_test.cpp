// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The icons that make_icon draws: the window icon file holds every theme size, each
// size is drawn at that size rather than scaled from another, and the scalable icon is
// the same drawing as the large bitmaps.
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <cstdlib>
#include <vector>

namespace {

const QDir icons(QStringLiteral(OLMIRON_ICON_DIR));

// Every size the build draws, in order, from CMake's list (OLMIRON_ICON_SIZES="16,24,...").
std::vector<int> sizes_of_the_build() {
  std::vector<int> sizes;
  for (const QString& size : QStringLiteral(OLMIRON_ICON_SIZES).split(u',')) {
    sizes.push_back(size.toInt());
  }
  return sizes;
}
const std::vector<int> sizes = sizes_of_the_build();

QImage theme_icon(int size) {
  return QImage(icons.filePath(QStringLiteral("olmiron-%1.png").arg(size)))
      .convertToFormat(QImage::Format_ARGB32);
}

// How far apart two pictures of one size are: the mean difference of their colour and
// alpha values, from 0 (the same) to 255, with colours weighted by how opaque they are.
double mean_difference(const QImage& one, const QImage& other) {
  const QImage a = one.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage b = other.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  double total = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
               std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
    }
  }
  return total / (4.0 * a.width() * a.height());
}

}  // namespace

class MakeIconTest : public QObject {
  Q_OBJECT

 private slots:
  void windowIconHoldsEveryThemeSize() {
    QImageReader reader(icons.filePath(QStringLiteral("ailogo.ico")));
    QCOMPARE(reader.imageCount(), static_cast<int>(sizes.size()));
    for (const int size : sizes) {
      const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
      QCOMPARE(image.size(), QSize(size, size));
      QCOMPARE(image, theme_icon(size));
      reader.jumpToNextImage();
    }
  }

  void eachSizeIsDrawnAtItsSize_data() {
    QTest::addColumn<int>("size");
    for (const int size : {16, 24}) QTest::addRow("%d", size) << size;
  }
  void eachSizeIsDrawnAtItsSize() {
    QFETCH(int, size);
    const QImage drawn = theme_icon(size);
    QCOMPARE(drawn.size(), QSize(size, size));
    const QImage scaled =
        theme_icon(256).scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The small sizes have thicker lines and bigger discs, which a scaled copy lacks.
    const double difference = mean_difference(drawn, scaled);
    QVERIFY2(difference > 8.0, qPrintable(QString::number(difference)));
  }

  void scalableIconIsTheLargeDrawing_data() {
    QTest::addColumn<int>("size");
    for (const int size : {64, 128, 256}) QTest::addRow("%d", size) << size;
  }
  void scalableIconIsTheLargeDrawing() {
    QFETCH(int, size);
    QSvgRenderer svg(icons.filePath(QStringLiteral("olmiron.svg")));
    QVERIFY(svg.isValid());
    QCOMPARE(svg.viewBox(), QRect(0, 0, 64, 64));
    QImage rendered(size, size, QImage::Format_ARGB32);
    rendered.fill(Qt::transparent);
    QPainter painter(&rendered);
    svg.render(&painter);
    painter.end();
    // Only antialiasing may differ.
    const double difference = mean_difference(rendered, theme_icon(size));
    QVERIFY2(difference < 1.0, qPrintable(QString::number(difference)));
  }
};

QTEST_MAIN(MakeIconTest)
#include "make_icon_test.moc"
