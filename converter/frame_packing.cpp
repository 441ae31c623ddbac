#include "frame_packing.h"

#include "decoded_picture.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) && !defined(MOX_PORTABLE_PACKING)
#define MOX_SSE2_PACKING
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kBytesPerPixel = 4;
constexpr std::size_t kBytesPerWord = 2;

// Pixels are packed in runs of eight, the width of one SSE2 step.
constexpr std::size_t kBlockPixels = 8;

inline void packPixelAt(const std::uint8_t* source, std::uint8_t* out)
{
    const std::uint16_t word = packPixel(source[0], source[1], source[2]);
    out[0] = static_cast<std::uint8_t>(word >> 8);
    out[1] = static_cast<std::uint8_t>(word);
}

#if defined(MOX_SSE2_PACKING)
// Eight pixels at a time, four to a register. Each pixel is two 16-bit
// lanes, red and green in the first, blue and alpha in the second. After
// the mask, one multiply moves every field that goes up and another every
// field that goes down, each by its own lane's amount:
//   first lane:  red's top 5 bits up by 5, green's top 5 down by 8
//   second lane: blue's bits 2-4 up by 11, blue's top 3 down by 5
// which leaves the word's two bytes in file order spread over the two lanes
// without overlapping. Adding the lanes joins them; the sum may be negative
// as a signed number, but it stays within 16 bits, so the saturating pack
// keeps it as it is.
inline __m128i fileOrderWordsOf(__m128i pixels)
{
    const __m128i fields = _mm_and_si128(pixels, _mm_set1_epi32(0x00FCF8F8));
    const __m128i up = _mm_mullo_epi16(fields, _mm_set1_epi32(0x08000020));    // x2048, x32
    const __m128i down = _mm_mulhi_epu16(fields, _mm_set1_epi32(0x08000100));  // /32, /256
    return _mm_madd_epi16(_mm_or_si128(up, down), _mm_set1_epi16(1));
}

inline void packBlock(const std::uint8_t* __restrict source, std::uint8_t* __restrict out)
{
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 16));
    const __m128i words = _mm_packs_epi32(fileOrderWordsOf(first), fileOrderWordsOf(second));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), words);
}
#else
inline void packBlock(const std::uint8_t* __restrict source, std::uint8_t* __restrict out)
{
    for (std::size_t i = 0; i < kBlockPixels; ++i)
        packPixelAt(source + i * kBytesPerPixel, out + i * kBytesPerWord);
}
#endif

void packSpan(const std::uint8_t* __restrict source, std::uint8_t* __restrict out, std::size_t count)
{
    std::size_t i = 0;
    for (; i + kBlockPixels <= count; i += kBlockPixels)
        packBlock(source + i * kBytesPerPixel, out + i * kBytesPerWord);
    if (i == count)
        return;
    if (count >= kBlockPixels) {
        // The rest as one more block that ends with the span; the pixels it
        // shares with the block before get the same words again.
        const std::size_t last = count - kBlockPixels;
        packBlock(source + last * kBytesPerPixel, out + last * kBytesPerWord);
        return;
    }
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
        if (firstColumn > 0)
            std::memset(row, 0, firstColumn * kBytesPerWord);
        packSpan(source, row + firstColumn * kBytesPerWord, covered);
        if (rightMargin > 0)
            std::memset(row + endColumn * kBytesPerWord, 0, rightMargin * kBytesPerWord);
    }
}
