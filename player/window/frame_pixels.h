// The frame as screen pixels, for every face alike: the display's colours
// as 32-bit words 0xFFRRGGBB (Qt's RGB32 image and a top-down 32-bit DIB
// both take them as they are), and where a frame at a whole zoom lands in
// a field so that no column or row of it is split between device pixels.
#pragma once

#include "frame_colours.h"

#include <array>
#include <cstdint>

using ScreenPixels = std::array<std::uint32_t, kFrameWidth * kFrameHeight>;

void toScreenPixels(const FrameRgb& rgb, ScreenPixels& out);

struct DevicePoint {
    int x = 0;
    int y = 0;
};

// The corner, in device pixels counted from the whole pixel under the
// field's corner, of a frame at `zoom` in the middle of a field of this
// many device pixels whose corner lies at `originX`, `originY` (fractional
// where a scaled screen puts it between pixels).
DevicePoint centredFrameCorner(double originX, double originY, double fieldWidth, double fieldHeight, int zoom);
