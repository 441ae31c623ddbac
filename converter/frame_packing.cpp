#include "frame_packing.h"

#include "decoded_picture.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr std::size_t kBytesPerPixel = 4;
constexpr std::size_t kBytesPerWord = 2;

// One pixel, read as a little-endian 32-bit value (red in the low byte),
// to its word already in file order: on a little-endian host the bytes of
// the returned value land high byte first.
inline std::uint16_t fileOrderWordOf(std::uint32_t pixel)
{
    const std::uint32_t word =
        (pixel & 0xF800u) | ((pixel >> 13) & 0x07E0u) | ((pixel >> 3) & 0x001Fu);
    return static_cast<std::uint16_t>((word >> 8) | (word << 8));
}

inline void packPixelAt(const std::uint8_t* source, std::uint8_t* out)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t pixel;
        std::memcpy(&pixel, source, sizeof pixel);
        const std::uint16_t word = fileOrderWordOf(pixel);
        std::memcpy(out, &word, sizeof word);
    } else {
        const std::uint16_t word = packPixel(source[0], source[1], source[2]);
        out[0] = static_cast<std::uint8_t>(word >> 8);
        out[1] = static_cast<std::uint8_t>(word);
    }
}

// A fixed run of pixels, which the compiler turns into vector code.
constexpr std::size_t kBlockPixels = 8;

inline void packBlock(const std::uint8_t* __restrict source, std::uint8_t* __restrict out)
{
    for (std::size_t i = 0; i < kBlockPixels; ++i)
        packPixelAt(source + i * kBytesPerPixel, out + i * kBytesPerWord);
}

void packSpan(const std::uint8_t* __restrict source, std::uint8_t* __restrict out, std::size_t count)
{
    std::size_t i = 0;
    for (; i + kBlockPixels <= count; i += kBlockPixels)
        packBlock(source + i * kBytesPerPixel, out + i * kBytesPerWord);
    for (; i < count; ++i)
        packPixelAt(source + i * kBytesPerPixel, out + i * kBytesPerWord);
}

}  // namespace

void packFrame(const DecodedPicture& picture, FrameRecord& record)
{
    const auto width = static_cast<std::int64_t>(picture.width);
    const auto height = static_cast<std::int64_t>(picture.height);
    // Signed division, truncating toward zero.
    const std::int64_t x0 = (width - static_cast<std::int64_t>(kFrameWidth)) / 2;
    const std::int64_t y0 = (height - static_cast<std::int64_t>(kFrameHeight)) / 2;

    // The output columns that the picture covers; those left and right of
    // them are black.
    const auto firstColumn = static_cast<std::size_t>(std::max<std::int64_t>(0, -x0));
    const auto endColumn = static_cast<std::size_t>(std::min<std::int64_t>(kFrameWidth, width - x0));
    const std::size_t covered = endColumn - firstColumn;
    const std::size_t rightMargin = kFrameWidth - endColumn;

    for (std::size_t r = 0; r < kFrameHeight; ++r) {
        const std::uint8_t* source =
            picture.pixels.get()
            + (static_cast<std::size_t>(y0 + static_cast<std::int64_t>(r)) * picture.width
               + static_cast<std::size_t>(x0 + static_cast<std::int64_t>(firstColumn)))
                  * kBytesPerPixel;
        std::uint8_t* row = record.data() + r * kFrameWidth * kBytesPerWord;
        std::memset(row, 0, firstColumn * kBytesPerWord);
        packSpan(source, row + firstColumn * kBytesPerWord, covered);
        std::memset(row + endColumn * kBytesPerWord, 0, rightMargin * kBytesPerWord);
    }
}
