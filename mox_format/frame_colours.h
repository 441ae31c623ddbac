// A frame record as the display shows it: 8-bit red, green and blue for
// each of its 96x64 pixels, each packed field widened by repeating its top
// bits, so that a field's zero stays 0 and its largest value becomes 255.
#pragma once

#include "mox_format.h"

#include <array>
#include <cstdint>

constexpr std::uint32_t kRgbRowBytes = kFrameWidth * 3;
using FrameRgb = std::array<std::uint8_t, kRgbRowBytes * kFrameHeight>;

constexpr std::uint8_t widenFive(std::uint8_t v)
{
    return static_cast<std::uint8_t>(v << 3 | v >> 2);
}
constexpr std::uint8_t widenSix(std::uint8_t v)
{
    return static_cast<std::uint8_t>(v << 2 | v >> 4);
}

// Rows from the top, red, green and blue for each pixel from the left.
void frameToRgb(const std::uint8_t* record, FrameRgb& rgb);
