// Packing a decoded picture into a frame record: the window, the black
// margins and the pixel words.
#include "decoded_picture.h"
#include "frame_packing.h"

#include <gtest/gtest.h>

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
