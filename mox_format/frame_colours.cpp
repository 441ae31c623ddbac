/*
 * Expands a frame record pixel by pixel into RGB bytes; the caller supplies all 12288 bytes, as no
 * length arrives here.
 */
#include "frame_colours.h"

void frameToRgb(const std::uint8_t* record, FrameRgb& rgb)
{
    std::uint8_t* out = rgb.data();
    for (std::uint32_t i = 0; i < kFrameWidth * kFrameHeight; ++i) {
        const std::uint16_t word = pixelWordAt(record + 2 * i);
        out[3 * i] = widenFive(redField(word));
        out[3 * i + 1] = widenFive(greenField(word));
        out[3 * i + 2] = widenSix(blueField(word));
    }
}
