// What each place of the window's row of frames shows, in every face: A and
// B side by side; their difference, or one of them, in A's place; and in a
// place where the compared file has no frame, the reason in its stead.
#pragma once

#include "playback_core.h"

#include <string>
#include <vector>

struct FramePlace {
    const FrameRgb* frame = nullptr;  // the core's; none: `text` instead
    std::string text;
    std::string name;  // over it, only when two files are compared
};

// Empty without a file (each face says then what it has to say).
std::vector<FramePlace> framePlaces(const PlaybackCore& core);
