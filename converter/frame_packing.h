// Packing a decoded picture into a .mox frame record (its layout and the
// pixel word are in mox_format.h).
#pragma once

#include "mox_format.h"

#include <array>
#include <cstdint>

struct DecodedPicture;

using FrameRecord = std::array<std::uint8_t, kFrameRecordSize>;

// How an 8-bit channel becomes its 5 or 6 bits. Truncate keeps the top bits
// (the file's own packing, and the default). Round takes the nearest level.
// OrderedDither adds a threshold from an 8x8 Bayer matrix laid over the
// frame before cutting, so that a gradient turns into a fine pattern
// instead of bands; the pattern is fixed to the frame's pixel positions, so
// a still area gives the same words in every frame and nothing flickers.
// BlueNoise dithers with a 64x64 tile of blue noise, as still as the Bayer
// matrix but without its cross-hatch, chooses between the two levels around
// a value by their light as the display shows them, one rank for all three
// channels, and keeps a grey grey: where red, green and blue show the same
// 5-bit grey, blue stays within one of its own levels of it.
enum class LevelStep { Truncate, Round, OrderedDither, BlueNoise };

// Takes the 96x64 window around the picture's centre (black where the picture
// is narrower) into the record. The picture must be at least 64 rows high.
void packFrame(const DecodedPicture& picture, FrameRecord& record, LevelStep step = LevelStep::Truncate);

// The threshold that OrderedDither adds at a pixel of the frame, in 255ths
// of a level: 1 to 253, centred on half a level.
std::uint16_t ditherThreshold(std::uint32_t column, std::uint32_t row);

// BlueNoise's order of the pixel at a place of the frame among the 4096 of
// its tile: 0 takes the upper level first, 4095 last.
std::uint16_t blueNoiseRank(std::uint32_t column, std::uint32_t row);
