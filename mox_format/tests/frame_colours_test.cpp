// A pixel word widened to 8-bit colour, with every value written out by
// hand, and the place of each pixel in the picture.
#include "frame_colours.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A picture record filled with one word, most significant byte first.
std::vector<std::uint8_t> pictureRecord(std::uint16_t word)
{
    std::vector<std::uint8_t> record;
    for (std::uint32_t i = 0; i < kFrameWidth * kFrameHeight; ++i) {
        record.push_back(static_cast<std::uint8_t>(word >> 8));
        record.push_back(static_cast<std::uint8_t>(word));
    }
    return record;
}

}  // namespace

TEST(FrameColours, WordsWidenedByRepeatingTheirTopBits)
{
    struct Case {
        std::uint16_t word;
        std::uint8_t red, green, blue;
    };
    const Case cases[] = {
        {0x0000, 0, 0, 0},
        {0xFFFF, 255, 255, 255},
        {0x001F, 255, 0, 0},       // red's five bits
        {0xF800, 0, 255, 0},       // green's five bits
        {0x07E0, 0, 0, 255},       // blue's six bits
        {0x6199, 206, 99, 48},     // the converter's (200, 100, 50)
        {0x0821, 8, 8, 4},         // the smallest step of each field
        {0x0001, 8, 0, 0},
        {0x0020, 0, 0, 4},
        {0x0800, 0, 8, 0},
        {0x0010, 132, 0, 0},       // red 16
        {0x8000, 0, 132, 0},       // green 16
        {0x0400, 0, 0, 130},       // blue 32
        {0x07C0, 0, 0, 251},       // blue 62
        {0x001E, 247, 0, 0},       // red 30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word);
        const std::vector<std::uint8_t> record = pictureRecord(c.word);
        FrameRgb rgb{};
        frameToRgb(record.data(), rgb);
        EXPECT_EQ(rgb[0], c.red);
        EXPECT_EQ(rgb[1], c.green);
        EXPECT_EQ(rgb[2], c.blue);
        EXPECT_EQ(rgb[rgb.size() - 3], c.red);
    }
}

TEST(FrameColours, PixelsKeepTheirPlaces)
{
    // One white pixel at row 5, column 7 in a black frame; most significant
    // byte first.
    std::vector<std::uint8_t> record(12288, 0);
    record[(5 * 96 + 7) * 2] = 0xFF;
    record[(5 * 96 + 7) * 2 + 1] = 0xFF;
    FrameRgb rgb{};
    frameToRgb(record.data(), rgb);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        ASSERT_EQ(rgb[i], i / 3 == 5 * 96 + 7 ? 255 : 0) << "byte " << i;
    // Byte order: 0x00 0x1F is pure red; 0x1F 0x00 is green 3, blue 0x38.
    record.assign(12288, 0);
    record[1] = 0x1F;
    record[2] = 0x1F;
    frameToRgb(record.data(), rgb);
    EXPECT_EQ((std::array<int, 6>{rgb[0], rgb[1], rgb[2], rgb[3], rgb[4], rgb[5]}),
              (std::array<int, 6>{255, 0, 0, 0, 24, 227}));
}
