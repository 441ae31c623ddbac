/*
 * Packs RGB byte triples into opaque 32-bit words and works out where an enlarged frame's corner
 * lands in its field; neither function keeps state.
 */
#include "frame_pixels.h"

#include <cmath>

void toScreenPixels(const FrameRgb& rgb, ScreenPixels& out)
{
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t* p = rgb.data() + 3 * i;
        out[i] = 0xFF000000u | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
}

// The 1e-6 keeps a sum that rounding left just under a whole pixel from falling to the one before.
// With an origin of 0.5 and 3 spare pixels the corner is floor(2.000001) - floor(0.5) = 2.
DevicePoint centredFrameCorner(double originX, double originY, double fieldWidth, double fieldHeight, int zoom)
{
    const double spareX = fieldWidth - static_cast<double>(kFrameWidth) * zoom;
    const double spareY = fieldHeight - static_cast<double>(kFrameHeight) * zoom;
    // A whole device pixel, so that no column or row of the frame is split.
    return {static_cast<int>(std::floor(originX + spareX / 2 + 1e-6)) - static_cast<int>(std::floor(originX)),
            static_cast<int>(std::floor(originY + spareY / 2 + 1e-6)) - static_cast<int>(std::floor(originY))};
}
