// Draws Reelwright's icon, a film frame whose picture turns into the pixels
// of a small screen, and writes it as Reelwright.ico (16, 24, 32 and 48
// pixels at 4, 8 and 32 bits per pixel, and 256 pixels as PNG) and as the
// PNG files that Linux desktops use.
//
//   make_icon <res folder>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int iconSizes[] = {16, 24, 32, 48};
constexpr int bitDepths[] = {4, 8, 32};

// A hill: its outline leaves the left edge at leftY and reaches the right
// edge at rightY along a curve pulled toward (x1, y1) and (x2, y2); all are
// fractions of the area, y from the top.
struct HillOutline {
    double leftY, x1, y1, x2, y2, rightY;
};

void drawHill(QPainter& p, const QRectF& area, const QColor& colour, const HillOutline& outline)
{
    const auto at = [&](double x, double y) {
        return QPointF(area.left() + area.width() * x, area.top() + area.height() * y);
    };
    QPainterPath hill;
    hill.moveTo(area.bottomLeft());
    hill.lineTo(at(0, outline.leftY));
    hill.cubicTo(at(outline.x1, outline.y1), at(outline.x2, outline.y2), at(1, outline.rightY));
    hill.lineTo(area.bottomRight());
    hill.closeSubpath();
    p.setBrush(colour);
    p.drawPath(hill);
}

// The scene of the film: sky, sun, hills.
void drawScene(QPainter& p, const QRectF& area)
{
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0.0, QColor(0x2f, 0x7d, 0xd8));
    sky.setColorAt(1.0, QColor(0xa8, 0xdc, 0xff));
    p.fillRect(area, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xc8, 0x2e));
    p.drawEllipse(QPointF(area.left() + area.width() * 0.28, area.top() + area.height() * 0.34), area.height() * 0.2,
                  area.height() * 0.2);
    drawHill(p, area, QColor(0x3c, 0xa5, 0x5c), {0.7, 0.3, 0.35, 0.55, 0.6, 0.45});
    drawHill(p, area, QColor(0x1f, 0x6e, 0x3a), {0.9, 0.4, 0.7, 0.7, 0.95, 0.75});
}

// The picture of one size, 32-bit with alpha.
QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double unit = size / 256.0;

    // The film frame: a dark strip with sprocket holes above and below.
    const QRectF strip(8 * unit, 36 * unit, 240 * unit, 184 * unit);
    const QRectF window(24 * unit, 72 * unit, 208 * unit, 112 * unit);

    // The picture, smooth on the left, pixels of the screen on the right.
    QImage scene(size, size, QImage::Format_ARGB32_Premultiplied);
    scene.fill(Qt::transparent);
    {
        QPainter p(&scene);
        p.setRenderHint(QPainter::Antialiasing);
        drawScene(p, window);
    }
    // Small sizes get coarser pixels, or the screen half would not show.
    const int cell = size >= 48 ? size / 16 : std::max(2, size / 8);
    QImage pixels = scene.copy();
    for (int y = 0; y < size; y += cell) {
        for (int x = 0; x < size; x += cell) {
            const QRgb sample = scene.pixel(std::min(size - 1, x + cell / 2), std::min(size - 1, y + cell / 2));
            for (int yy = y; yy < std::min(size, y + cell); ++yy)
                for (int xx = x; xx < std::min(size, x + cell); ++xx)
                    pixels.setPixel(xx, yy, sample);
        }
    }

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x26, 0x28, 0x30));
    p.drawRoundedRect(strip, 18 * unit, 18 * unit);

    // The border between film and screen runs at a slant through the middle.
    const double split = window.left() + window.width() * 0.5;
    const double slant = window.height() * 0.25;
    QPainterPath filmSide;
    filmSide.moveTo(window.topLeft());
    filmSide.lineTo(split + slant, window.top());
    filmSide.lineTo(split - slant, window.bottom());
    filmSide.lineTo(window.bottomLeft());
    filmSide.closeSubpath();

    // The screen under the whole window, the film over its part: no seam between them.
    p.save();
    p.setClipRect(window);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawImage(0, 0, pixels);
    if (size >= 48) {
        // The dark gaps between the pixels of the screen.
        p.setPen(QPen(QColor(0x26, 0x28, 0x30, 120), std::max(1.0, unit * 1.5)));
        for (int x = 0; x < size; x += cell)
            p.drawLine(QPointF(x, window.top()), QPointF(x, window.bottom()));
        for (int y = 0; y < size; y += cell)
            p.drawLine(QPointF(window.left(), y), QPointF(window.right(), y));
    }
    p.restore();
    p.save();
    p.setClipPath(filmSide);
    p.drawImage(0, 0, scene);
    p.restore();

    // Sprocket holes.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xf2, 0xf2));
    const int holes = size >= 32 ? 6 : 4;
    const double holeWidth = 200.0 / holes * 0.55 * unit;
    const double holeHeight = 16 * unit;
    for (int i = 0; i < holes; ++i) {
        const double x = (28 + 200.0 / holes * (i + 0.5)) * unit - holeWidth / 2;
        p.drawRoundedRect(QRectF(x, 46 * unit, holeWidth, holeHeight), 3 * unit, 3 * unit);
        p.drawRoundedRect(QRectF(x, 194 * unit, holeWidth, holeHeight), 3 * unit, 3 * unit);
    }
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The 16 colours of the 4-bit images: those of the picture, with a few steps
// of the sky and of the strip's edges.
QList<QRgb> sixteenColours()
{
    return {qRgb(0x00, 0x00, 0x00), qRgb(0x26, 0x28, 0x30), qRgb(0xf2, 0xf2, 0xf2), qRgb(0x2f, 0x7d, 0xd8),
            qRgb(0x4b, 0x93, 0xe0), qRgb(0x6a, 0xa9, 0xea), qRgb(0x8c, 0xc4, 0xf4), qRgb(0xa8, 0xdc, 0xff),
            qRgb(0xff, 0xc8, 0x2e), qRgb(0x3c, 0xa5, 0x5c), qRgb(0x2e, 0x8a, 0x4b), qRgb(0x1f, 0x6e, 0x3a),
            qRgb(0x5b, 0x5d, 0x64), qRgb(0x9c, 0x9d, 0xa2), qRgb(0xc9, 0xb0, 0x5a), qRgb(0xff, 0xff, 0xff)};
}

void put16(QByteArray& out, std::uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void padRow(QByteArray& out, qsizetype rowStart)
{
    while ((out.size() - rowStart) % 4 != 0)
        out.append('\0');
}

// One icon image as a device-independent bitmap: header, palette, colour
// rows from the bottom up, then the AND mask (1 = transparent).
QByteArray bitmapEntry(const QImage& picture, int bitCount)
{
    const int size = picture.width();
    QImage indexed;
    if (bitCount == 4)
        indexed = picture.convertToFormat(QImage::Format_Indexed8, sixteenColours(), Qt::ThresholdDither);
    else if (bitCount == 8)
        indexed = picture.convertToFormat(QImage::Format_RGB32)
                      .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);

    QByteArray out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(size));
    put32(out, static_cast<std::uint32_t>(2 * size));
    put16(out, 1);
    put16(out, static_cast<std::uint16_t>(bitCount));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    if (bitCount <= 8) {
        QList<QRgb> table = indexed.colorTable();
        table.resize(1 << bitCount, qRgb(0, 0, 0));
        for (QRgb colour : table) {
            const char entry[4] = {static_cast<char>(qBlue(colour)), static_cast<char>(qGreen(colour)),
                                   static_cast<char>(qRed(colour)), 0};
            out.append(entry, 4);
        }
    }
    const auto transparent = [&](int x, int y) { return qAlpha(picture.pixel(x, y)) < 128; };
    for (int y = size - 1; y >= 0; --y) {
        const qsizetype rowStart = out.size();
        if (bitCount == 32) {
            for (int x = 0; x < size; ++x) {
                const QRgb colour = picture.pixel(x, y);
                const char bgra[4] = {static_cast<char>(qBlue(colour)), static_cast<char>(qGreen(colour)),
                                      static_cast<char>(qRed(colour)), static_cast<char>(qAlpha(colour))};
                out.append(bgra, 4);
            }
        } else if (bitCount == 8) {
            for (int x = 0; x < size; ++x)
                out.append(static_cast<char>(transparent(x, y) ? 0 : indexed.pixelIndex(x, y)));
        } else {
            for (int x = 0; x < size; x += 2) {
                const int high = transparent(x, y) ? 0 : indexed.pixelIndex(x, y);
                const int low = transparent(x + 1, y) ? 0 : indexed.pixelIndex(x + 1, y);
                out.append(static_cast<char>((high << 4) | low));
            }
        }
        padRow(out, rowStart);
    }
    for (int y = size - 1; y >= 0; --y) {
        const qsizetype rowStart = out.size();
        for (int x = 0; x < size; x += 8) {
            int bits = 0;
            for (int k = 0; k < 8; ++k)
                bits |= (x + k < size && transparent(x + k, y) ? 1 : 0) << (7 - k);
            out.append(static_cast<char>(bits));
        }
        padRow(out, rowStart);
    }
    return out;
}

QByteArray pngEntry(const QImage& picture)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return out;
}

struct Entry {
    int size;
    int bitCount;
    QByteArray data;
};

QByteArray iconFile(const std::vector<Entry>& entries)
{
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<std::uint16_t>(entries.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const Entry& entry : entries) {
        out.append(static_cast<char>(entry.size >= 256 ? 0 : entry.size));
        out.append(static_cast<char>(entry.size >= 256 ? 0 : entry.size));
        out.append(static_cast<char>(entry.bitCount == 4 ? 16 : 0));
        out.append('\0');
        put16(out, 1);
        put16(out, static_cast<std::uint16_t>(entry.bitCount));
        put32(out, static_cast<std::uint32_t>(entry.data.size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(entry.data.size());
    }
    for (const Entry& entry : entries)
        out.append(entry.data);
    return out;
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon <res folder>\n");
        return 2;
    }
    const QDir res(QString::fromLocal8Bit(argv[1]));
    res.mkpath(QStringLiteral("icons"));

    std::vector<Entry> entries;
    for (int size : iconSizes) {
        const QImage picture = drawIcon(size);
        for (int bitCount : bitDepths)
            entries.push_back({size, bitCount, bitmapEntry(picture, bitCount)});
        if (!picture.save(res.filePath(QStringLiteral("icons/reelwright-%1.png").arg(size))))
            return 1;
    }
    const QImage large = drawIcon(256);
    entries.push_back({256, 32, pngEntry(large)});
    if (!large.save(res.filePath(QStringLiteral("icons/reelwright-256.png"))))
        return 1;
    return writeFile(res.filePath(QStringLiteral("Reelwright.ico")), iconFile(entries)) ? 0 : 1;
}
