// The time that silent playback follows. The core asks it how long ago
// playback (re)started; when sound plays, the sound output answers that
// instead, so that picture and sound share one clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

class PlaybackClock {
public:
    virtual ~PlaybackClock() = default;
    virtual void restart() = 0;
    virtual std::int64_t elapsedMicroseconds() const = 0;
};

// The monotonic clock of the machine.
class SteadyClock : public PlaybackClock {
public:
    void restart() override { start_ = std::chrono::steady_clock::now(); }
    std::int64_t elapsedMicroseconds() const override
    {
        if (!start_)
            return 0;
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - *start_)
            .count();
    }

private:
    std::optional<std::chrono::steady_clock::time_point> start_;
};

// The frame (from the one playback started at) that is due after this
// much time, at 30 frames a second.
std::uint64_t frameDueAfter(std::uint64_t startFrame, std::int64_t elapsedMicroseconds);
