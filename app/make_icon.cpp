// Draws olmiron's window icon: three words linked by arrows, a tiny Markov chain.
// Writes it as a Windows icon file (the name the program reads) and as a PNG for the
// desktop entry. Usage: make_icon OUT.ico OUT.png
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr int icon_size = 64;
constexpr double node_radius = 7.5;

// An arrow from the rim of the node at `from` to the rim of the node at `to`, bowed away
// from `centre`, so that the arrows run round the outside of the chain.
void draw_arrow(QPainter& painter, QPointF from, QPointF to, QPointF centre) {
  const QPointF middle = (from + to) / 2;
  const QLineF outward(centre, middle);
  const QPointF bend = middle + (outward.unitVector().p2() - outward.p1()) * 5.0;
  const QPointF start = QLineF(from, bend).pointAt(node_radius / QLineF(from, bend).length());
  const QPointF tip = QLineF(to, bend).pointAt((node_radius + 1.0) / QLineF(to, bend).length());

  QPainterPath curve(start);
  curve.quadTo(bend, tip);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(curve);

  // The head points along the curve's last direction, from the bend to the tip.
  const double angle = std::atan2(tip.y() - bend.y(), tip.x() - bend.x());
  constexpr double spread = std::numbers::pi / 6;
  constexpr double head = 5.5;
  QPainterPath arrowhead(tip);
  arrowhead.lineTo(tip - QPointF(std::cos(angle - spread), std::sin(angle - spread)) * head);
  arrowhead.lineTo(tip - QPointF(std::cos(angle + spread), std::sin(angle + spread)) * head);
  arrowhead.closeSubpath();
  painter.setBrush(painter.pen().color());
  painter.drawPath(arrowhead);
}

QImage draw_icon() {
  QImage image(icon_size, icon_size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);

  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
  painter.drawRoundedRect(QRectF(1, 1, icon_size - 2, icon_size - 2), 13, 13);

  const std::array<QPointF, 3> nodes{QPointF(32, 14), QPointF(14, 46), QPointF(50, 46)};
  const QPointF centre = (nodes[0] + nodes[1] + nodes[2]) / 3;
  painter.setPen(QPen(QColor(0xf2, 0xc1, 0x4e), 2.2, Qt::SolidLine, Qt::RoundCap));
  draw_arrow(painter, nodes[0], nodes[1], centre);
  draw_arrow(painter, nodes[1], nodes[2], centre);
  draw_arrow(painter, nodes[2], nodes[0], centre);

  painter.setPen(QPen(QColor(0x0f, 0x2a, 0x4d), 1.5));
  painter.setBrush(QColor(0xfb, 0xfb, 0xf4));
  for (const QPointF& node : nodes) painter.drawEllipse(node, node_radius, node_radius);
  return image;
}

bool write(const QImage& image, const char* path, const char* format) {
  QImageWriter writer(QString::fromLocal8Bit(path), format);
  if (writer.write(image)) return true;
  std::fprintf(stderr, "make_icon: %s: %s\n", path, qPrintable(writer.errorString()));
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon OUT.ico OUT.png\n");
    return 2;
  }
  const QImage icon = draw_icon();
  return write(icon, argv[1], "ico") && write(icon, argv[2], "png") ? 0 : 1;
}
