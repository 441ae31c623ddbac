/*
 * Derives the zoom range from the screen's scale, then searches it from the top down for the first
 * zoom whose frames fit the room.
 */
#include "zoom_rules.h"

#include "mox_format.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLargestUnscaledZoom = 8;
constexpr int kLeastDefaultUnscaledZoom = 4;

}  // namespace

int largestZoom(double scale)
{
    // Rounded to the nearest whole zoom: a scale of 1.25 gives 10, 1.5 gives 12.
    return static_cast<int>(std::lround(kLargestUnscaledZoom * scale));
}

int leastDefaultZoom(double scale)
{
    return static_cast<int>(std::lround(kLeastDefaultUnscaledZoom * scale));
}

int clampedZoom(int zoom, double scale)
{
    return std::clamp(zoom, kSmallestZoom, largestZoom(scale));
}

PixelSize frameSizeFor(int zoom, double scale)
{
    // The small subtraction keeps floating-point noise just above a whole number from being
    // rounded up to one unit more.
    return {static_cast<int>(std::ceil(kFrameWidth * zoom / scale - 1e-9)),
            static_cast<int>(std::ceil(kFrameHeight * zoom / scale - 1e-9))};
}

int fittingZoom(PixelSize room, PixelSize chrome, int views, double scale)
{
    const int least = leastDefaultZoom(scale);
    for (int zoom = largestZoom(scale); zoom > least; --zoom) {
        const PixelSize frame = frameSizeFor(zoom, scale);
        if (frame.width * views + chrome.width <= room.width && frame.height + chrome.height <= room.height)
            return zoom;
    }
    // Returned without a fit test, so the frames may be larger than the room.
    return least;
}

int DeviceSizeToggle::next(int zoom)
{
    if (zoom != kSmallestZoom) {
        before_ = zoom;
        return kSmallestZoom;
    }
    // With no earlier zoom remembered (0), the zoom stays as it is.
    return before_ > 0 ? before_ : zoom;
}
