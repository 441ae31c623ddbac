// The time that silent playback follows. The window asks it how long ago
// playback (re)started; when sound plays, the sound output answers that
// instead, so that picture and sound share one clock.
#pragma once

#include <QElapsedTimer>

#include <cstdint>

class PlaybackClock {
public:
    virtual ~PlaybackClock() = default;
    virtual void restart() = 0;
    virtual std::int64_t elapsedMicroseconds() const = 0;
};

// The monotonic clock of the machine.
class SteadyClock : public PlaybackClock {
public:
    void restart() override { timer_.start(); }
    std::int64_t elapsedMicroseconds() const override
    {
        return timer_.isValid() ? timer_.nsecsElapsed() / 1000 : 0;
    }

private:
    QElapsedTimer timer_;
};

// The frame (from the one playback started at) that is due after this
// much time, at 30 frames a second.
std::uint64_t frameDueAfter(std::uint64_t startFrame, std::int64_t elapsedMicroseconds);
