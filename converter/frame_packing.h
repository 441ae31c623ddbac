// The .mox frame record: one 96x64 picture of 16-bit words, most significant
// byte first, rows from the top. From the high bits down a word holds green
// (5 bits), blue (6 bits) and red (5 bits).
#pragma once

#include <array>
#include <cstdint>

struct DecodedPicture;

constexpr std::uint32_t kFrameWidth = 96;
constexpr std::uint32_t kFrameHeight = 64;
constexpr std::uint32_t kFrameRecordSize = kFrameWidth * kFrameHeight * 2;  // 12288

using FrameRecord = std::array<std::uint8_t, kFrameRecordSize>;

// One pixel's word from its 8-bit red, green and blue.
constexpr std::uint16_t packPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<std::uint16_t>(((green >> 3) << 11) | ((blue >> 2) << 5) | (red >> 3));
}

// Takes the 96x64 window around the picture's centre (black where the picture
// is narrower) into the record. The picture must be at least 64 rows high.
void packFrame(const DecodedPicture& picture, FrameRecord& record);
