/*
 * Reads the images of an .ico file and picks among them by size. readLocations checks the
 * directory and the bounds of each entry; readIconDirectory and loadIconFile both build on it, so
 * later code may cut out an entry's bytes without checking again. loadIconFile decodes the 32-bit
 * entries, skips those that fail and sorts the rest by width, an order that Icon::image relies on.
 */
#include "icon.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>

namespace mfc {
namespace {

constexpr std::size_t directoryHeaderSize = 6;
constexpr std::size_t directoryEntrySize = 16;
constexpr std::size_t bitmapHeaderSize = 40;
const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

struct EntryLocation {
    IconDirectoryEntry entry;
    std::uint32_t offset;
    std::uint32_t size;
};

// Reads without a bounds check, as read32 does: callers make sure first that the bytes are there.
// Reading through a char pointer also allows offsets that are not aligned.
std::uint16_t read16(const QByteArray& data, std::size_t at)
{
    return qFromLittleEndian<std::uint16_t>(data.constData() + at);
}

std::uint32_t read32(const QByteArray& data, std::size_t at)
{
    return qFromLittleEndian<std::uint32_t>(data.constData() + at);
}

std::vector<EntryLocation> readLocations(const QByteArray& data)
{
    const auto size = static_cast<std::size_t>(data.size());
    if (size < directoryHeaderSize || read16(data, 0) != 0 || read16(data, 2) != 1)
        return {};
    const std::size_t count = read16(data, 4);
    // The whole directory must be present before an entry is read: three entries need 6 + 3 * 16 =
    // 54 bytes.
    if (size < directoryHeaderSize + count * directoryEntrySize)
        return {};
    std::vector<EntryLocation> locations;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = directoryHeaderSize + i * directoryEntrySize;
        const auto byteAt = [&](std::size_t k) { return static_cast<std::uint8_t>(data[static_cast<qsizetype>(at + k)]); };
        const std::uint32_t bytes = read32(data, at + 8);
        const std::uint32_t offset = read32(data, at + 12);
        // Compared by subtraction, since offset + bytes could wrap in 32 bits. In a file of 100
        // bytes, offset 90 leaves 10, so an entry of 20 bytes is refused. One such entry makes the
        // whole directory count as invalid.
        if (offset > size || bytes > size - offset)
            return {};
        const QByteArray image = data.mid(offset, bytes);
        EntryLocation location{};
        // The directory has a single byte for each side, so 256 is written as 0.
        location.entry.width = byteAt(0) == 0 ? 256 : byteAt(0);
        location.entry.height = byteAt(1) == 0 ? 256 : byteAt(1);
        location.entry.bitCount = read16(data, at + 6);
        location.entry.png = image.startsWith(pngSignature);
        location.offset = offset;
        location.size = bytes;
        locations.push_back(location);
    }
    return locations;
}

// A 32-bit bitmap entry: header, then rows of BGRA from the bottom up; the
// AND mask that follows is not needed, as alpha says it all.
QImage decodeBitmap32(const QByteArray& image, int width, int height)
{
    if (static_cast<std::size_t>(image.size()) < bitmapHeaderSize)
        return {};
    const std::uint32_t headerSize = read32(image, 0);
    const auto bitmapWidth = static_cast<std::int32_t>(read32(image, 4));
    const auto bitmapHeight = static_cast<std::int32_t>(read32(image, 8));
    const std::uint16_t bitCount = read16(image, 14);
    // The height in the header counts the colour rows and the AND mask together, so an image of 32
    // by 32 must say 64 here.
    if (headerSize < bitmapHeaderSize || bitCount != 32 || bitmapWidth != width || bitmapHeight != 2 * height)
        return {};
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Only the colour rows must be present, not the mask. With a 40-byte header, 32 by 32 needs 40
    // + 128 * 32 = 4136 bytes.
    if (static_cast<std::size_t>(image.size()) < headerSize + rowBytes * static_cast<std::size_t>(height))
        return {};
    QImage result(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        // The first row of the result is the last one stored: with height 32, y = 0 reads row 31.
        const char* row = image.constData() + headerSize + rowBytes * static_cast<std::size_t>(height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto* px = reinterpret_cast<const std::uint8_t*>(row + 4 * x);
            out[x] = qRgba(px[2], px[1], px[0], px[3]);
        }
    }
    return result;
}

} // namespace

// An exact width wins at once; otherwise the narrowest image that is wider is scaled down. If none
// is wider, the last one, the largest after loadIconFile's sort, is scaled up. With widths 16, 32
// and 48, size 24 comes from 32 and size 64 from 48. Without images the result is a null image.
QImage Icon::image(int size) const
{
    const QImage* best = nullptr;
    for (const QImage& candidate : images_) {
        if (candidate.width() == size)
            return candidate;
        if (candidate.width() > size && (best == nullptr || candidate.width() < best->width()))
            best = &candidate;
    }
    if (best == nullptr && !images_.empty())
        best = &images_.back();
    return best != nullptr ? best->scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation) : QImage();
}

QIcon Icon::toQIcon() const
{
    QIcon icon;
    // Pixmaps need a running QGuiApplication, so they are made here on request and not kept in the
    // icon.
    for (const QImage& image : images_)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

std::vector<IconDirectoryEntry> readIconDirectory(const QByteArray& data)
{
    std::vector<IconDirectoryEntry> entries;
    for (const EntryLocation& location : readLocations(data))
        entries.push_back(location.entry);
    return entries;
}

std::unique_ptr<Icon> loadIconFile(const QByteArray& data)
{
    std::vector<QImage> images;
    for (const EntryLocation& location : readLocations(data)) {
        if (location.entry.bitCount != 32)
            continue;
        const QByteArray bytes = data.mid(location.offset, location.size);
        // A PNG takes its size from its own data, not from the directory. Data that cannot be
        // decoded gives a null image in both cases and is left out below.
        QImage image = location.entry.png
                           ? QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_ARGB32)
                           : decodeBitmap32(bytes, location.entry.width, location.entry.height);
        if (!image.isNull())
            images.push_back(std::move(image));
    }
    if (images.empty())
        return nullptr;
    // Icon::image takes the last image as the largest, so the order must be ascending by width.
    std::sort(images.begin(), images.end(), [](const QImage& a, const QImage& b) { return a.width() < b.width(); });
    return std::make_unique<Icon>(std::move(images));
}

} // namespace mfc
