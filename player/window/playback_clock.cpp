/*
 * Turns elapsed microseconds into a due frame, rounding down: 33333 stays at startFrame, 33334
 * gives the next.
 */
#include "playback_clock.h"

#include "mox_format.h"

std::uint64_t frameDueAfter(std::uint64_t startFrame, std::int64_t elapsedMicroseconds)
{
    if (elapsedMicroseconds <= 0)
        return startFrame;
    return startFrame + static_cast<std::uint64_t>(elapsedMicroseconds) * kFramesPerSecond / 1000000;
}
