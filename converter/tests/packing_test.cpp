// Packing a decoded picture into a frame record: the window, the black
// margins and the pixel words.
#include "decoded_picture.h"
#include "frame_packing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A picture whose every pixel tells where it came from.
void fillPicture(DecodedPicture& picture, std::uint32_t width, std::uint32_t height)
{
    picture.width = width;
    picture.height = height;
    picture.pixels.reset(new std::uint8_t[std::size_t{width} * height * 4]);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = picture.pixels.get() + (std::size_t{y} * width + x) * 4;
            p[0] = static_cast<std::uint8_t>(8 + (x % 31) * 8);  // red keeps x
            p[1] = static_cast<std::uint8_t>(8 + (y % 31) * 8);  // green keeps y
            p[2] = static_cast<std::uint8_t>(4 * ((x / 31) % 64));
            p[3] = 0;  // fully transparent: alpha is ignored
        }
}

std::uint16_t wordAt(const FrameRecord& record, int row, int column)
{
    const std::size_t at = (std::size_t(row) * 96 + column) * 2;
    return static_cast<std::uint16_t>(record[at] << 8 | record[at + 1]);
}

std::uint16_t expectedWord(std::uint32_t x, std::uint32_t y)
{
    const int red = 8 + (x % 31) * 8;
    const int green = 8 + (y % 31) * 8;
    const int blue = 4 * ((x / 31) % 64);
    return static_cast<std::uint16_t>((green >> 3) << 11 | (blue >> 2) << 5 | red >> 3);
}

struct WindowCase {
    std::uint32_t width;
    std::uint32_t height;
    int firstPictureColumn;  // picture column in output column 0 (negative: black margin)
    int firstPictureRow;
};

}  // namespace

TEST(Packing, WindowIsCentredAndMarginsAreBlack)
{
    const WindowCase cases[] = {
        {96, 64, 0, 0},   {97, 64, 0, 0},     {98, 64, 1, 0},     {95, 64, 0, 0},
        {94, 64, -1, 0},  {85, 64, -5, 0},    {1, 64, -47, 0},    {114, 64, 9, 0},
        {96, 65, 0, 0},   {96, 128, 0, 32},   {96, 67, 0, 1},     {300, 200, 102, 68},
        {2, 64, -47, 0},  {3, 64, -46, 0},    {400, 64, 152, 0},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        DecodedPicture picture;
        fillPicture(picture, c.width, c.height);
        FrameRecord record;
        record.fill(0xAB);
        packFrame(picture, record);
        for (int row = 0; row < 64; ++row)
            for (int column = 0; column < 96; ++column) {
                const int x = c.firstPictureColumn + column;
                const std::uint16_t expected = (x >= 0 && x < static_cast<int>(c.width))
                    ? expectedWord(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(c.firstPictureRow + row))
                    : 0;
                ASSERT_EQ(wordAt(record, row, column), expected) << "row " << row << " column " << column;
            }
    }
}

TEST(Packing, PixelWordsKeepTheHighBits)
{
    struct Colour {
        std::uint8_t red, green, blue;
        std::uint8_t high, low;
    };
    const Colour colours[] = {
        {0, 0, 0, 0x00, 0x00},       {255, 0, 0, 0x00, 0x1F},   {0, 255, 0, 0xF8, 0x00},
        {0, 0, 255, 0x07, 0xE0},     {255, 255, 255, 0xFF, 0xFF}, {200, 100, 50, 0x61, 0x99},
        {7, 7, 3, 0x00, 0x00},       {8, 8, 4, 0x08, 0x21},
    };
    for (const Colour& c : colours) {
        DecodedPicture picture;
        picture.width = 96;
        picture.height = 64;
        picture.pixels.reset(new std::uint8_t[96 * 64 * 4]);
        for (std::size_t i = 0; i < 96 * 64; ++i) {
            picture.pixels[i * 4] = c.red;
            picture.pixels[i * 4 + 1] = c.green;
            picture.pixels[i * 4 + 2] = c.blue;
            picture.pixels[i * 4 + 3] = 255;
        }
        FrameRecord record;
        packFrame(picture, record);
        EXPECT_EQ(record[0], c.high) << int(c.red) << "," << int(c.green) << "," << int(c.blue);
        EXPECT_EQ(record[1], c.low);
        EXPECT_EQ(record[kFrameRecordSize - 2], c.high);
        EXPECT_EQ(record[kFrameRecordSize - 1], c.low);
    }
}

// Every 24-bit colour, with alpha that changes from pixel to pixel, goes
// through the same path as a real frame: 2731 pictures of 96x64 pixels.
TEST(Packing, EveryColourGivesItsWord)
{
    constexpr std::uint32_t kPixels = 96 * 64;
    DecodedPicture picture;
    picture.width = 96;
    picture.height = 64;
    picture.pixels.reset(new std::uint8_t[kPixels * 4]);
    FrameRecord record;
    for (std::uint32_t first = 0; first < (1u << 24); first += kPixels) {
        for (std::uint32_t i = 0; i < kPixels; ++i) {
            const std::uint32_t colour = (first + i) & 0xFFFFFF;
            std::uint8_t* p = picture.pixels.get() + std::size_t{i} * 4;
            p[0] = static_cast<std::uint8_t>(colour);
            p[1] = static_cast<std::uint8_t>(colour >> 8);
            p[2] = static_cast<std::uint8_t>(colour >> 16);
            p[3] = static_cast<std::uint8_t>(i * 37);
        }
        packFrame(picture, record);
        for (std::uint32_t i = 0; i < kPixels; ++i) {
            const std::uint32_t colour = (first + i) & 0xFFFFFF;
            const std::uint32_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = colour >> 16;
            const auto expected = static_cast<std::uint16_t>((green >> 3) << 11 | (blue >> 2) << 5 | red >> 3);
            const auto got = static_cast<std::uint16_t>(record[i * 2] << 8 | record[i * 2 + 1]);
            ASSERT_EQ(got, expected) << "colour " << std::hex << colour;
        }
    }
}

namespace {

// A 96x64 picture of one colour.
void fillFlat(DecodedPicture& picture, std::uint32_t width, std::uint8_t red, std::uint8_t green,
              std::uint8_t blue)
{
    picture.width = width;
    picture.height = 64;
    picture.pixels.reset(new std::uint8_t[std::size_t{width} * 64 * 4]);
    for (std::size_t i = 0; i < std::size_t{width} * 64; ++i) {
        std::uint8_t* p = picture.pixels.get() + i * 4;
        p[0] = red;
        p[1] = green;
        p[2] = blue;
        p[3] = 255;
    }
}

}  // namespace

// Rounding takes the nearest level: the values on either side of a level's
// boundary, worked out by hand (v * 31 / 255 and v * 63 / 255).
TEST(Packing, RoundingTakesTheNearestLevel)
{
    struct Case {
        std::uint8_t red, green, blue;
        std::uint16_t word;
    };
    const Case cases[] = {
        {0, 0, 0, 0x0000},
        {4, 4, 2, 0x0000},      // 0.49 of a level, 0.49 of a blue level
        {5, 5, 3, 0x0821},      // 0.61, 0.74
        {7, 7, 3, 0x0821},      // truncation gives 0x0000
        {12, 13, 0, 0x1001},    // 1.46 -> 1, 1.58 -> 2
        {128, 127, 128, 0x7C10},  // 15.56 -> 16, 15.44 -> 15, blue 31.62 -> 32
        {251, 250, 252, 0xF7DF},  // 30.51 -> 31, 30.39 -> 30, blue 62.26 -> 62
        {255, 255, 253, 0xFFFF},  // blue 62.51 -> 63
        {255, 255, 255, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.red) << "," << int(c.green) << "," << int(c.blue));
        DecodedPicture picture;
        fillFlat(picture, 96, c.red, c.green, c.blue);
        FrameRecord record;
        packFrame(picture, record, LevelStep::Round);
        for (int row : {0, 31, 63})
            for (int column : {0, 7, 8, 90, 95})
                EXPECT_EQ(wordAt(record, row, column), c.word) << row << " " << column;
    }
}

TEST(Packing, DitherThresholdsAreTheBayerMatrixInLevelSteps)
{
    // (2b + 1) * 255 / 128 for the matrix entries 0, 32, 48, 21 and 63.
    EXPECT_EQ(ditherThreshold(0, 0), 1);
    EXPECT_EQ(ditherThreshold(1, 0), 129);
    EXPECT_EQ(ditherThreshold(0, 1), 193);
    EXPECT_EQ(ditherThreshold(7, 7), 85);
    EXPECT_EQ(ditherThreshold(0, 7), 253);
    EXPECT_EQ(ditherThreshold(8 + 1, 16), ditherThreshold(1, 0));
}

// A flat grey of 128 lies 0.56 of the way from red level 15 to 16: the
// thresholds of 36 of the 64 tile places (entries 28 to 63) carry it over,
// so every 8x8 tile holds 36 pixels of 16 and 28 of 15, at the same places
// whatever the picture's width and the black margin beside it.
TEST(Packing, DitherSpreadsAFlatColourOverTheLevelsAroundIt)
{
    for (std::uint32_t width : {96u, 85u, 114u}) {
        SCOPED_TRACE(width);
        DecodedPicture picture;
        fillFlat(picture, width, 128, 0, 0);
        FrameRecord record;
        packFrame(picture, record, LevelStep::OrderedDither);
        const int firstColumn = width < 96 ? int(96 - width) / 2 : 0;
        const int endColumn = width < 96 ? firstColumn + int(width) : 96;
        int high = 0;
        int counted = 0;
        for (int row = 0; row < 64; ++row)
            for (int column = firstColumn; column < endColumn; ++column) {
                const std::uint16_t word = wordAt(record, row, column);
                const bool carried = ditherThreshold(column, row) >= 112;
                ASSERT_EQ(word, carried ? 16 : 15) << row << " " << column;
                high += carried;
                ++counted;
            }
        if (width >= 96) {
            EXPECT_EQ(high * 64, counted * 36);
        }
        for (int column = 0; column < firstColumn; ++column)
            EXPECT_EQ(wordAt(record, 10, column), 0);
    }
}

// Black and white are levels of their own: the pattern never touches them,
// nor any exact level (8 * 255 / 31 is no whole number, but 0, 255 and the
// blue 6-bit levels that are multiples of 255/63 are only 0 and 255).
TEST(Packing, DitherLeavesBlackAndWhiteFlat)
{
    for (const auto& [value, word] : {std::pair<std::uint8_t, std::uint16_t>{0, 0x0000}, {255, 0xFFFF}}) {
        DecodedPicture picture;
        fillFlat(picture, 96, value, value, value);
        FrameRecord record;
        packFrame(picture, record, LevelStep::OrderedDither);
        for (int row = 0; row < 64; ++row)
            for (int column = 0; column < 96; ++column)
                ASSERT_EQ(wordAt(record, row, column), word) << row << " " << column;
    }
}

namespace {

// The light of an 8-bit sRGB value, 0 to 1 (IEC 61966-2-1).
double lightOf(int value)
{
    const double v = value / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// What the display shows of a level: its bits repeated below it.
int shownRed(int level) { return level << 3 | level >> 2; }
int shownBlue(int level) { return level << 2 | level >> 4; }

// A flat picture 64 wide: its 64x64 pixels lie under one whole blue-noise
// tile (columns 16 to 79 of the frame), each place of the tile once.
FrameRecord blueNoiseFrameOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    DecodedPicture picture;
    fillFlat(picture, 64, red, green, blue);
    FrameRecord record;
    packFrame(picture, record, LevelStep::BlueNoise);
    return record;
}

}  // namespace

TEST(Packing, BlueNoiseTileHoldsEveryRankOnceAndRepeats)
{
    std::vector<int> seen(4096, 0);
    for (std::uint32_t row = 0; row < 64; ++row)
        for (std::uint32_t column = 0; column < 64; ++column) {
            const std::uint16_t rank = blueNoiseRank(column, row);
            ASSERT_LT(rank, 4096);
            ++seen[rank];
            EXPECT_EQ(blueNoiseRank(column + 64, row + 128), rank);
        }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 4096);
}

// Half the tile lit: its pattern's power at coarse detail (up to 8 cycles
// across the tile, an eighth of a cycle a pixel) is a small part of what
// white noise puts there, which is the point of blue noise; the Bayer
// matrix's own 8x8 cell would show at exactly that detail.
TEST(Packing, BlueNoiseKeepsItsErrorAtFineDetail)
{
    double lowPower = 0;
    int bins = 0;
    for (int v = -8; v <= 8; ++v)
        for (int u = -8; u <= 8; ++u) {
            if ((u == 0 && v == 0) || u * u + v * v > 64)
                continue;
            double re = 0, im = 0;
            for (std::uint32_t y = 0; y < 64; ++y)
                for (std::uint32_t x = 0; x < 64; ++x) {
                    const double value = blueNoiseRank(x, y) < 2048 ? 1.0 : -1.0;
                    const double angle = -2 * 3.14159265358979 * (u * double(x) + v * double(y)) / 64;
                    re += value * std::cos(angle);
                    im += value * std::sin(angle);
                }
            lowPower += re * re + im * im;
            ++bins;
        }
    // White noise of +-1 has 4096 in every bin on average.
    EXPECT_LT(lowPower / bins, 0.05 * 4096);
}

// A flat area gives off the light of its value, not of the mean of the
// numbers: the mean light of the levels shown over the tile is the value's
// light within a part in a thousand of full light (the shares are in
// 4096ths).
TEST(Packing, BlueNoiseGivesOffTheLightOfTheValue)
{
    for (int value : {3, 20, 64, 100, 128, 187, 230, 254}) {
        SCOPED_TRACE(value);
        const FrameRecord record = blueNoiseFrameOf(std::uint8_t(value), 0, std::uint8_t(value / 2));
        double red = 0, blue = 0;
        for (int row = 0; row < 64; ++row)
            for (int column = 16; column < 80; ++column) {
                const std::uint16_t word = wordAt(record, row, column);
                red += lightOf(shownRed(word & 0x1F));
                blue += lightOf(shownBlue(word >> 5 & 0x3F));
            }
        EXPECT_NEAR(red / 4096, lightOf(value), 0.001);
        EXPECT_NEAR(blue / 4096, lightOf(value / 2), 0.001);
    }
}

// Blue dithers to its own six bits: in a colour that is no grey, every
// pixel's blue is one of the two levels shown on either side of its value,
// the lower one only where the value is a level's own. (Tied to a 5-bit
// grey first, blue had spread over four levels, with twice the grain.)
TEST(Packing, BlueNoiseStepsBlueByItsOwnLevels)
{
    struct Case {
        std::uint8_t red, green, blue;
        int low, high;  // blue's levels: shown as low << 2 | low >> 4, ...
    };
    const Case cases[] = {
        {200, 40, 100, 24, 25},  // 97 and 101 around 100
        {30, 60, 13, 3, 4},      // 12 and 16 around 13
        {0, 90, 250, 61, 62},    // 247 and 251 around 250
        {255, 0, 130, 32, 32},   // 130 is level 32's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.red) << "," << int(c.green) << "," << int(c.blue));
        const FrameRecord record = blueNoiseFrameOf(c.red, c.green, c.blue);
        std::vector<int> seen(64, 0);
        for (int row = 0; row < 64; ++row)
            for (int column = 16; column < 80; ++column)
                ++seen[std::size_t(wordAt(record, row, column) >> 5 & 0x3F)];
        for (int level = 0; level < 64; ++level) {
            if (level < c.low || level > c.high) {
                EXPECT_EQ(seen[std::size_t(level)], 0) << "level " << level;
            }
        }
        EXPECT_GT(seen[std::size_t(c.low)], 0);
        EXPECT_GT(seen[std::size_t(c.high)], 0);
    }
}

// In every pixel of every grey, red and green take the same level and blue
// lies within one of its own levels of the grey they show (level x 63 / 31
// in blue's levels, as the display widens them); black and white are flat.
TEST(Packing, BlueNoiseKeepsAGreyGrey)
{
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        const FrameRecord record = blueNoiseFrameOf(std::uint8_t(value), std::uint8_t(value), std::uint8_t(value));
        for (int row = 0; row < 64; ++row)
            for (int column = 16; column < 80; ++column) {
                const std::uint16_t word = wordAt(record, row, column);
                const int red = word & 0x1F, green = word >> 11, blue = word >> 5 & 0x3F;
                ASSERT_EQ(red, green) << row << " " << column;
                ASSERT_LE(std::abs(blue * 255 - shownRed(red) * 63), 255) << row << " " << column;
                if (value == 0 || value == 255) {
                    ASSERT_EQ(word, value == 0 ? 0x0000 : 0xFFFF);
                }
            }
    }
}
