#include "frame_packing.h"

#include "blue_noise_tables.h"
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

// The Bayer matrix of order 8: every one of 64 thresholds once in each 8x8
// tile, neighbours as far apart in value as they can be.
constexpr std::uint8_t kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

// Half a level in 255ths: what Round adds before cutting.
constexpr std::uint16_t kHalfLevel = 127;

// The thresholds of one output row, the eight of the tile twice over, so
// that eight consecutive ones can be read from any column's phase.
using ThresholdRow = std::array<std::uint16_t, 16>;

constexpr std::uint16_t thresholdAt(std::uint32_t column, std::uint32_t row)
{
    // (2b + 1) / 128 of a level: the 64 steps' middles, 1 to 253 in 255ths.
    return static_cast<std::uint16_t>((2u * kBayer8[row % 8][column % 8] + 1u) * 255u / 128u);
}

// The rows are the same for every frame: worked out once, by the compiler.
constexpr std::array<ThresholdRow, 8> kDitherRows = [] {
    std::array<ThresholdRow, 8> rows{};
    for (std::uint32_t row = 0; row < 8; ++row)
        for (std::uint32_t i = 0; i < 16; ++i)
            rows[row][i] = thresholdAt(i % 8, row);
    return rows;
}();
constexpr ThresholdRow kRoundRow = [] {
    ThresholdRow row{};
    row.fill(kHalfLevel);
    return row;
}();

const ThresholdRow& thresholdRowOf(LevelStep step, std::uint32_t row)
{
    return step == LevelStep::Round ? kRoundRow : kDitherRows[row % 8];
}

// An 8-bit value in levels of 0..maxLevel: the value scaled to the levels
// plus the threshold, cut. Both are in 255ths of a level, so the sum stays
// below (maxLevel + 1) * 255 and never passes the top level.
inline std::uint16_t levelOf(std::uint8_t value, std::uint16_t maxLevel, std::uint16_t threshold)
{
    return static_cast<std::uint16_t>((value * maxLevel + threshold) / 255u);
}

inline void packLevelledPixelAt(const std::uint8_t* source, std::uint8_t* out, std::uint16_t threshold)
{
    const auto word = static_cast<std::uint16_t>(levelOf(source[1], kGreenMask, threshold) << kGreenShift
                                                 | levelOf(source[2], kBlueMask, threshold) << kBlueShift
                                                 | levelOf(source[0], kRedMask, threshold));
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

// One channel of eight pixels, as 16-bit lanes, from the two registers of
// four pixels each.
inline __m128i channelOf(__m128i first, __m128i second, int shift)
{
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    return _mm_packs_epi32(_mm_and_si128(_mm_srl_epi32(first, _mm_cvtsi32_si128(shift)), byteMask),
                           _mm_and_si128(_mm_srl_epi32(second, _mm_cvtsi32_si128(shift)), byteMask));
}

// levelOf for eight lanes. n / 255 is (n + 1 + (n >> 8)) >> 8 for every n
// below 65535, and n stays below 64 * 255 here.
inline __m128i levelsOf(__m128i values, std::int16_t maxLevel, __m128i thresholds)
{
    const __m128i n = _mm_add_epi16(_mm_mullo_epi16(values, _mm_set1_epi16(maxLevel)), thresholds);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(n, _mm_set1_epi16(1)), _mm_srli_epi16(n, 8)), 8);
}

inline void packLevelledBlock(const std::uint8_t* __restrict source, std::uint8_t* __restrict out,
                              const std::uint16_t* thresholds)
{
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 16));
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(thresholds));
    const __m128i red = levelsOf(channelOf(first, second, 0), kRedMask, t);
    const __m128i green = levelsOf(channelOf(first, second, 8), kGreenMask, t);
    const __m128i blue = levelsOf(channelOf(first, second, 16), kBlueMask, t);
    const __m128i words = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(green, kGreenShift), _mm_slli_epi16(blue, kBlueShift)), red);
    // Most significant byte first.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_slli_epi16(words, 8), _mm_srli_epi16(words, 8)));
}
#else
inline void packBlock(const std::uint8_t* __restrict source, std::uint8_t* __restrict out)
{
    for (std::size_t i = 0; i < kBlockPixels; ++i)
        packPixelAt(source + i * kBytesPerPixel, out + i * kBytesPerWord);
}

inline void packLevelledBlock(const std::uint8_t* __restrict source, std::uint8_t* __restrict out,
                              const std::uint16_t* thresholds)
{
    for (std::size_t i = 0; i < kBlockPixels; ++i)
        packLevelledPixelAt(source + i * kBytesPerPixel, out + i * kBytesPerWord, thresholds[i]);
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

// packSpan with a threshold for every pixel: those of the row, starting at
// the phase of the span's first output column.
void packLevelledSpan(const std::uint8_t* __restrict source, std::uint8_t* __restrict out, std::size_t count,
                      const ThresholdRow& thresholds, std::size_t firstColumn)
{
    const auto thresholdsAt = [&](std::size_t i) { return thresholds.data() + (firstColumn + i) % 8; };
    std::size_t i = 0;
    for (; i + kBlockPixels <= count; i += kBlockPixels)
        packLevelledBlock(source + i * kBytesPerPixel, out + i * kBytesPerWord, thresholdsAt(i));
    if (i == count)
        return;
    if (count >= kBlockPixels) {
        const std::size_t last = count - kBlockPixels;
        packLevelledBlock(source + last * kBytesPerPixel, out + last * kBytesPerWord, thresholdsAt(last));
        return;
    }
    for (; i < count; ++i)
        packLevelledPixelAt(source + i * kBytesPerPixel, out + i * kBytesPerWord, *thresholdsAt(i));
}

// BlueNoise: a level is the one shown at or below the value, or the next
// one up where the pixel's rank falls within the share of pixels that the
// value's light asks to go up.
inline std::uint16_t steppedLevel(const LevelStepShare& step, std::uint16_t rank)
{
    return static_cast<std::uint16_t>(step.level + (rank < step.share ? 1 : 0));
}

constexpr std::uint16_t blueNoiseRankAt(std::uint32_t column, std::uint32_t row)
{
    return kBlueNoiseRanks[(row % kBlueNoiseSide) * kBlueNoiseSide + column % kBlueNoiseSide];
}

// Every channel takes the same rank, each dithered to its own levels:
// where a value's share is larger, its set of pixels that go up holds the
// smaller share's set, so blue (with a level between each two of red's)
// mostly steps up where red and green do, and its grain is that of its own
// six bits. A grey can still come out with blue a level off where its
// shares do not nest (they are worked out in light, not in numbers): where
// red, green and blue's own 5-bit step show the same grey, blue is kept
// within one of its levels of that grey, so that a grey never shows blue
// or yellow dots. Elsewhere it is left alone: tying blue to a 5-bit grey
// everywhere doubles its grain.
inline void packBlueNoisePixelAt(const std::uint8_t* source, std::uint8_t* out, std::uint32_t column,
                                 std::uint32_t row)
{
    const std::uint16_t rank = blueNoiseRankAt(column, row);
    const std::uint16_t red = steppedLevel(kFiveBitSteps[source[0]], rank);
    const std::uint16_t green = steppedLevel(kFiveBitSteps[source[1]], rank);
    const std::uint16_t blueGrey = steppedLevel(kFiveBitSteps[source[2]], rank);
    std::uint16_t blue = steppedLevel(kSixBitSteps[source[2]], rank);
    if (red == green && green == blueGrey)
        blue = std::clamp<std::uint16_t>(blue, kBlueNearGreys[blueGrey].low, kBlueNearGreys[blueGrey].high);
    const auto word = static_cast<std::uint16_t>(green << kGreenShift | blue << kBlueShift | red);
    out[0] = static_cast<std::uint8_t>(word >> 8);
    out[1] = static_cast<std::uint8_t>(word);
}

void packBlueNoiseSpan(const std::uint8_t* __restrict source, std::uint8_t* __restrict out, std::size_t count,
                       std::uint32_t row, std::size_t firstColumn)
{
    for (std::size_t i = 0; i < count; ++i)
        packBlueNoisePixelAt(source + i * kBytesPerPixel, out + i * kBytesPerWord,
                             static_cast<std::uint32_t>(firstColumn + i), row);
}

}  // namespace

std::uint16_t blueNoiseRank(std::uint32_t column, std::uint32_t row)
{
    return blueNoiseRankAt(column, row);
}

std::uint16_t ditherThreshold(std::uint32_t column, std::uint32_t row)
{
    return thresholdAt(column, row);
}

void packFrame(const DecodedPicture& picture, FrameRecord& record, LevelStep step)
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
        if (step == LevelStep::Truncate)
            packSpan(source, row + firstColumn * kBytesPerWord, covered);
        else if (step == LevelStep::BlueNoise)
            packBlueNoiseSpan(source, row + firstColumn * kBytesPerWord, covered, static_cast<std::uint32_t>(r),
                              firstColumn);
        else
            packLevelledSpan(source, row + firstColumn * kBytesPerWord, covered,
                             thresholdRowOf(step, static_cast<std::uint32_t>(r)), firstColumn);
        if (rightMargin > 0)
            std::memset(row + endColumn * kBytesPerWord, 0, rightMargin * kBytesPerWord);
    }
}
