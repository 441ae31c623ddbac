// Draws Moxplay's icon, the small display with its picture in coarse
// pixels and a play mark over it, as the PNG files of the hicolor theme.
//
//   moxplay_make_icon <icons folder>      writes moxplay-<size>.png
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The picture on the display: a sky that turns to sunset, a sun and a
// dark hill, as a 12 x 8 grid of the display's pixels.
QColor cellColour(int column, int row)
{
    const double x = (column + 0.5) / 12.0;
    const double y = (row + 0.5) / 8.0;
    const double sun = std::hypot(x - 0.3, (y - 0.38) * 0.66);
    if (y > 0.72 - 0.22 * std::sin(x * 3.0))
        return QColor(0x1f, 0x6e, 0x3a);
    if (sun < 0.13)
        return QColor(0xff, 0xc8, 0x2e);
    return QColor::fromRgbF(0.18 + 0.7 * y, 0.45 + 0.2 * y, 0.85 - 0.45 * y);
}

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double unit = size / 256.0;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The display's case and its 3:2 screen.
    const QRectF body(8 * unit, 40 * unit, 240 * unit, 176 * unit);
    const QRectF screen(24 * unit, 56 * unit, 208 * unit, 144 * unit);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x26, 0x28, 0x30));
    p.drawRoundedRect(body, 22 * unit, 22 * unit);

    // The picture in whole cells, so that the pixels show even at 16.
    p.setRenderHint(QPainter::Antialiasing, false);
    const double cellWidth = screen.width() / 12.0;
    const double cellHeight = screen.height() / 8.0;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 12; ++column)
            p.fillRect(QRectF(screen.left() + column * cellWidth, screen.top() + row * cellHeight,
                              cellWidth + 0.5, cellHeight + 0.5),
                       cellColour(column, row));
    if (size >= 48) {
        p.setPen(QPen(QColor(0x26, 0x28, 0x30, 110), std::max(1.0, unit * 1.5)));
        for (int column = 1; column < 12; ++column)
            p.drawLine(QPointF(screen.left() + column * cellWidth, screen.top()),
                       QPointF(screen.left() + column * cellWidth, screen.bottom()));
        for (int row = 1; row < 8; ++row)
            p.drawLine(QPointF(screen.left(), screen.top() + row * cellHeight),
                       QPointF(screen.right(), screen.top() + row * cellHeight));
    }

    // The play mark: a white triangle with a dark rim, in the middle.
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = screen.center() + QPointF(8 * unit, 0);
    const double half = 44 * unit;
    QPainterPath play;
    play.moveTo(centre + QPointF(-half * 0.8, -half));
    play.lineTo(centre + QPointF(half * 1.05, 0));
    play.lineTo(centre + QPointF(-half * 0.8, half));
    play.closeSubpath();
    p.setPen(QPen(QColor(0x26, 0x28, 0x30), std::max(1.0, 10 * unit), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xfa, 0xfa, 0xfa));
    p.drawPath(play);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: moxplay_make_icon <icons folder>\n");
        return 2;
    }
    for (int size : kSizes) {
        const QString path = QStringLiteral("%1/moxplay-%2.png").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (!drawIcon(size).save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
