#include "frame_packing.h"

#include "decoded_picture.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr std::size_t kBytesPerPixel = 4;
constexpr std::size_t kBytesPerWord = 2;

// A pixel's word with its two bytes swapped, so that a little-endian host
// stores it high byte first: the high byte (green's top 5 bits, blue's top
// 3) in the low half, the low byte (blue's next 3 bits, red's top 5) in the
// high half. redGreen and blueAlpha are the pixel's two 16-bit halves as a
// little-endian host reads them.
inline std::uint16_t fileOrderWordOf(std::uint16_t redGreen, std::uint16_t blueAlpha)
{
    return static_cast<std::uint16_t>(((redGreen >> 8) & 0x00F8u) | ((blueAlpha >> 5) & 0x0007u)
                                      | ((blueAlpha << 11) & 0xE000u) | ((redGreen << 5) & 0x1F00u));
}

// A fixed run of pixels, which the compiler turns into vector code: the
// pixels are split into their halves first, then all words are worked out.
constexpr std::size_t kBlockPixels = 8;

inline void packBlockLittleEndian(const std::uint8_t* __restrict source, std::uint8_t* __restrict out)
{
    std::uint16_t redGreen[kBlockPixels];
    std::uint16_t blueAlpha[kBlockPixels];
    for (std::size_t i = 0; i < kBlockPixels; ++i) {
        std::uint32_t pixel;
        std::memcpy(&pixel, source + i * kBytesPerPixel, sizeof pixel);
        redGreen[i] = static_cast<std::uint16_t>(pixel);
        blueAlpha[i] = static_cast<std::uint16_t>(pixel >> 16);
    }
    std::uint16_t words[kBlockPixels];
    for (std::size_t i = 0; i < kBlockPixels; ++i)
        words[i] = fileOrderWordOf(redGreen[i], blueAlpha[i]);
    std::memcpy(out, words, sizeof words);
}

inline void packPixelAt(const std::uint8_t* source, std::uint8_t* out)
{
    const std::uint16_t word = packPixel(source[0], source[1], source[2]);
    out[0] = static_cast<std::uint8_t>(word >> 8);
    out[1] = static_cast<std::uint8_t>(word);
}

inline void packBlock(const std::uint8_t* __restrict source, std::uint8_t* __restrict out)
{
    if constexpr (std::endian::native == std::endian::little) {
        packBlockLittleEndian(source, out);
    } else {
        for (std::size_t i = 0; i < kBlockPixels; ++i)
            packPixelAt(source + i * kBytesPerPixel, out + i * kBytesPerWord);
    }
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
