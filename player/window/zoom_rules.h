// How large Moxplay's window shows a frame, in every face: a zoom counts
// device pixels a frame pixel. The largest, and the least the window
// starts at, grow with the screen's scale; the window starts at the
// largest that fits the screen with everything around the frames.
#pragma once

constexpr int kSmallestZoom = 1;

struct PixelSize {
    int width = 0;
    int height = 0;
};

int largestZoom(double scale);
int leastDefaultZoom(double scale);
int clampedZoom(int zoom, double scale);
// A frame at `zoom`, in the face's own units (device pixels / scale),
// rounded up.
PixelSize frameSizeFor(int zoom, double scale);
// The largest zoom from largestZoom() down to leastDefaultZoom() at which
// `views` frames side by side with `chrome` around them fit `room`.
int fittingZoom(PixelSize room, PixelSize chrome, int views, double scale);

// The frame at the device's own size (1×), and back to the zoom before.
class DeviceSizeToggle {
public:
    int next(int zoom);

private:
    int before_ = 0;
};
