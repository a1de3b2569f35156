// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The icon reader on the side of its limits that it accepts. Its refusals end start-up,
// and the child-process tests of the real program (binary_test.cpp) read their reports.
#include "app/icon_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <cstddef>

class IconFileTest : public QObject {
  Q_OBJECT

 private slots:
  // The accepting side of the limits that start-up's refusals (the child-process
  // tests) stop just beyond.
  void iconAtItsLimitsIsTaken() {
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir here(folder.path());
    const QString built =
        QDir(QStringLiteral(OLMIRON_ICON_DIR)).filePath(QStringLiteral("ailogo.ico"));
    QFile original(built);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray icon = original.readAll();

    // A symbolic link to a regular file is followed.
    const QString link = here.filePath(QStringLiteral("link.ico"));
    QVERIFY(QFile::link(built, link));
    QCOMPARE(olmiron::read_icon_bytes(link.toStdString()), icon);

    // A file of exactly the largest size is read whole.
    const QString largest = here.filePath(QStringLiteral("largest.ico"));
    QFile file(largest);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(icon) == icon.size());
    QVERIFY(file.resize(static_cast<qint64>(olmiron::max_icon_bytes)));
    file.close();
    QCOMPARE(static_cast<std::size_t>(olmiron::read_icon_bytes(largest.toStdString()).size()),
             olmiron::max_icon_bytes);

    // A picture as wide and tall as accepted is decoded.
    QImage square(olmiron::max_icon_side_pixels, olmiron::max_icon_side_pixels,
                  QImage::Format_ARGB32);
    square.fill(Qt::blue);
    QByteArray png;
    QBuffer out(&png);
    QVERIFY(out.open(QIODevice::WriteOnly) && square.save(&out, "PNG"));
    const QIcon decoded = olmiron::icon_from_bytes(png);
    QVERIFY(decoded.availableSizes().contains(square.size()));
    QVERIFY(olmiron::icon_from_bytes(icon).availableSizes().contains(QSize(64, 64)));
  }
};

QTEST_MAIN(IconFileTest)
#include "icon_file_test.moc"
