// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Draws olmiron's icon: three words linked by arrows, a tiny Markov chain. Each size is
// drawn at that size, with fewer details and thicker strokes where pixels are few, so
// that no size is a blurred copy of another. Writes into OUTDIR:
//   ailogo.ico         the window icon the program reads, holding every size
//   olmiron-N.png      the theme icon at N x N, for each size
//   olmiron.svg        the scalable theme icon, the same shapes as the large sizes
// Usage: make_icon OUTDIR SIZE...   (the sizes in pixels, from 1 to 256, as CMake lists
// them in OLMIRON_ICON_SIZES; the window icon holds them in that order)
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// An icon file stores a picture's width and height in one byte each, 0 standing for 256.
constexpr int max_icon_side_pixels = 256;

const QColor background(0x1f, 0x4e, 0x8c);
const QColor arrow_colour(0xf2, 0xc1, 0x4e);
const QColor node_outline(0x0f, 0x2a, 0x4d);
const QColor node_fill(0xfb, 0xfb, 0xf4);

// How one size is drawn, in that size's pixels.
struct Style {
  double corner;        // radius of the background's corners
  double node_radius;   // of each word's disc
  double node_outline;  // 0: the disc has no outline
  double stroke;        // width of the arrows' lines
  double head;          // length of an arrowhead's sides; 0: no heads
  double bow;           // how far an arrow bends out from the straight line
};

// The large sizes are the 64-pixel drawing scaled; 24 and 16 pixels get bigger discs,
// thicker lines and smaller heads (none at 16), which stay legible there.
Style style_for(int size) {
  if (size <= 16)
    return {.corner = 3.0,
            .node_radius = 2.3,
            .node_outline = 0.0,
            .stroke = 1.5,
            .head = 0.0,
            .bow = 0.4};
  if (size <= 24)
    return {.corner = 4.5,
            .node_radius = 3.7,
            .node_outline = 1.0,
            .stroke = 1.8,
            .head = 3.2,
            .bow = 1.6};
  const double scale = size / 64.0;
  return {.corner = 13 * scale,
          .node_radius = 7.5 * scale,
          .node_outline = 1.5 * scale,
          .stroke = std::max(2.0, 2.2 * scale),
          .head = 5.5 * scale,
          .bow = 5 * scale};
}

// An arrow from the rim of one disc to the rim of the next, as a quadratic curve
// through `bend`, with a triangular head at `tip` when the style has heads.
struct Arrow {
  QPointF start;
  QPointF bend;
  QPointF tip;
  std::array<QPointF, 2> head_corners;
};

struct Drawing {
  double size;
  Style style;
  std::array<QPointF, 3> nodes;
  std::array<Arrow, 3> arrows;
};

// Bows the arrow from `from` to `to` away from `centre`, so that the arrows run round
// the outside of the chain.
Arrow arrow_between(QPointF from, QPointF to, QPointF centre, const Style& style) {
  const QPointF middle = (from + to) / 2;
  const QLineF outward(centre, middle);
  const QPointF bend = middle + (outward.unitVector().p2() - outward.p1()) * style.bow;
  const double gap = style.head > 0 ? style.stroke / 2 : 0;
  const QPointF start = QLineF(from, bend).pointAt(style.node_radius / QLineF(from, bend).length());
  const QPointF tip =
      QLineF(to, bend).pointAt((style.node_radius + gap) / QLineF(to, bend).length());
  // The head points along the curve's last direction, from the bend to the tip.
  const double angle = std::atan2(tip.y() - bend.y(), tip.x() - bend.x());
  constexpr double spread = std::numbers::pi / 6;
  const auto corner = [&](double side) {
    return tip - QPointF(std::cos(angle + side), std::sin(angle + side)) * style.head;
  };
  return {
      .start = start, .bend = bend, .tip = tip, .head_corners = {corner(-spread), corner(spread)}};
}

Drawing drawing_for(int size) {
  Drawing drawing{
      .size = static_cast<double>(size), .style = style_for(size), .nodes = {}, .arrows = {}};
  // The 64-pixel layout, scaled; at 16 pixels the discs sit on pixel centres.
  const double scale = size / 64.0;
  const std::array<QPointF, 3> layout{QPointF(32, 14), QPointF(14, 46), QPointF(50, 46)};
  for (std::size_t i = 0; i < layout.size(); ++i) {
    QPointF point = layout[i] * scale;
    if (size <= 16) point = QPointF(std::floor(point.x()) + 0.5, std::floor(point.y()) + 0.5);
    drawing.nodes[i] = point;
  }
  const QPointF centre = (drawing.nodes[0] + drawing.nodes[1] + drawing.nodes[2]) / 3;
  for (std::size_t i = 0; i < drawing.arrows.size(); ++i) {
    drawing.arrows[i] =
        arrow_between(drawing.nodes[i], drawing.nodes[(i + 1) % 3], centre, drawing.style);
  }
  return drawing;
}

QImage paint(const Drawing& drawing) {
  const int size = static_cast<int>(drawing.size);
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const Style& style = drawing.style;

  painter.setPen(Qt::NoPen);
  painter.setBrush(background);
  const double inset = size / 64.0;
  painter.drawRoundedRect(QRectF(inset, inset, size - 2 * inset, size - 2 * inset), style.corner,
                          style.corner);

  for (const Arrow& arrow : drawing.arrows) {
    painter.setPen(QPen(arrow_colour, style.stroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    QPainterPath curve(arrow.start);
    curve.quadTo(arrow.bend, arrow.tip);
    painter.drawPath(curve);
    if (style.head > 0) {
      painter.setBrush(arrow_colour);
      painter.drawPolygon(
          std::array{arrow.tip, arrow.head_corners[0], arrow.head_corners[1]}.data(), 3);
    }
  }

  painter.setPen(style.node_outline > 0 ? QPen(node_outline, style.node_outline) : QPen(Qt::NoPen));
  painter.setBrush(node_fill);
  for (const QPointF& node : drawing.nodes) {
    painter.drawEllipse(node, style.node_radius, style.node_radius);
  }
  return image;
}

QString number(double value) {
  return QString::number(value, 'f', 3);
}
QString point(QPointF p) {
  return number(p.x()) + u',' + number(p.y());
}

// The same shapes as paint(), as SVG, so that the scalable icon is the drawing itself.
QByteArray svg(const Drawing& drawing) {
  const Style& style = drawing.style;
  const double inset = drawing.size / 64.0;
  const auto colour = [](const QColor& c) { return c.name(); };
  QString text = QStringLiteral(
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                     "viewBox=\"0 0 %1 %1\">\n")
                     .arg(drawing.size);
  text += QStringLiteral(
              "  <rect x=\"%1\" y=\"%1\" width=\"%2\" height=\"%2\" rx=\"%3\" fill=\"%4\"/>\n")
              .arg(number(inset), number(drawing.size - 2 * inset), number(style.corner),
                   colour(background));
  for (const Arrow& arrow : drawing.arrows) {
    text += QStringLiteral(
                "  <path d=\"M %1 Q %2 %3\" fill=\"none\" stroke=\"%4\" stroke-width=\"%5\" "
                "stroke-linecap=\"round\"/>\n")
                .arg(point(arrow.start), point(arrow.bend), point(arrow.tip), colour(arrow_colour),
                     number(style.stroke));
    if (style.head > 0) {
      // Outlined with the arrow's pen, as paint() draws it.
      text += QStringLiteral(
                  "  <polygon points=\"%1 %2 %3\" fill=\"%4\" stroke=\"%4\" stroke-width=\"%5\" "
                  "stroke-linejoin=\"bevel\"/>\n")
                  .arg(point(arrow.tip), point(arrow.head_corners[0]), point(arrow.head_corners[1]),
                       colour(arrow_colour), number(style.stroke));
    }
  }
  for (const QPointF& node : drawing.nodes) {
    text += QStringLiteral(
                "  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\" stroke=\"%5\" "
                "stroke-width=\"%6\"/>\n")
                .arg(number(node.x()), number(node.y()), number(style.node_radius),
                     colour(node_fill), colour(node_outline), number(style.node_outline));
  }
  text += QStringLiteral("</svg>\n");
  return text.toUtf8();
}

QByteArray png(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "png");
  return data;
}

void put16(QByteArray& out, std::uint16_t value) {
  const std::uint16_t little = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&little), sizeof little);
}
void put32(QByteArray& out, std::uint32_t value) {
  const std::uint32_t little = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// A Windows icon file holding every image, each stored as PNG, as icon files have
// allowed since Windows Vista; Qt's reader gives them back one by one.
QByteArray ico(const std::vector<QImage>& images) {
  std::vector<QByteArray> pngs;
  pngs.reserve(images.size());
  for (const QImage& image : images) pngs.push_back(png(image));
  constexpr std::uint32_t header_bytes = 6;
  constexpr std::uint32_t entry_bytes = 16;
  QByteArray out;
  put16(out, 0);  // reserved
  put16(out, 1);  // an icon, not a cursor
  put16(out, static_cast<std::uint16_t>(images.size()));
  auto offset = static_cast<std::uint32_t>(header_bytes + entry_bytes * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // Width and height are one byte each, where 0 stands for 256.
    out.append(static_cast<char>(images[i].width() % 256));
    out.append(static_cast<char>(images[i].height() % 256));
    out.append('\0');  // no palette
    out.append('\0');  // reserved
    put16(out, 1);     // colour planes
    put16(out, 32);    // bits per pixel
    put32(out, static_cast<std::uint32_t>(pngs[i].size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(pngs[i].size());
  }
  for (const QByteArray& png : pngs) out.append(png);
  return out;
}

// The size that `argument` names, or nothing when it is not a whole number of pixels
// that an icon file can hold.
std::optional<int> icon_size(std::string_view argument) {
  int size = 0;
  const auto [end, error] =
      std::from_chars(argument.data(), argument.data() + argument.size(), size);
  if (error != std::errc{} || end != argument.data() + argument.size()) return std::nullopt;
  if (size < 1 || size > max_icon_side_pixels) return std::nullopt;
  return size;
}

bool write(const QString& path, const QByteArray& data) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush()) {
    return true;
  }
  std::fprintf(stderr, "make_icon: %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) {
    const std::optional<int> size = icon_size(argv[i]);
    if (!size) {
      std::fprintf(stderr, "make_icon: not a size from 1 to %d: %s\n", max_icon_side_pixels,
                   argv[i]);
      return 2;
    }
    sizes.push_back(*size);
  }
  if (argc < 2 || sizes.empty()) {
    std::fprintf(stderr, "usage: make_icon OUTDIR SIZE...\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  std::vector<QImage> images;
  bool written = true;
  for (const int size : sizes) {
    const QImage image = paint(drawing_for(size));
    written &= write(folder.filePath(QStringLiteral("olmiron-%1.png").arg(size)), png(image));
    images.push_back(image);
  }
  written &= write(folder.filePath(QStringLiteral("ailogo.ico")), ico(images));
  written &= write(folder.filePath(QStringLiteral("olmiron.svg")), svg(drawing_for(64)));
  return written ? 0 : 1;
}
