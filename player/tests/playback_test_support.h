// Stand-ins the playback core's tests drive, without Qt: a clock that
// moves only when the test moves it, and a sound device that notes where
// each start began and plays as far as the test says.
#pragma once

#include "playback_clock.h"
#include "sound_output.h"

#include <cstdint>
#include <vector>

class ManualClock : public PlaybackClock {
public:
    struct State {
        std::int64_t elapsed = 0;
        int restarts = 0;
    };
    explicit ManualClock(State& state) : state_(state) {}
    void restart() override
    {
        state_.elapsed = 0;
        ++state_.restarts;
    }
    std::int64_t elapsedMicroseconds() const override { return state_.elapsed; }

private:
    State& state_;
};

class NotedSoundOutput : public SoundOutput {
public:
    struct State {
        bool present = true;  // false: no device
        bool playing = false;
        std::vector<std::uint64_t> startFrames;
        std::int64_t played = 0;
    };
    explicit NotedSoundOutput(State& state) : state_(state) {}
    bool start(MoxFile&, std::uint64_t firstFrame) override
    {
        if (!state_.present)
            return false;
        state_.startFrames.push_back(firstFrame);
        state_.played = 0;
        state_.playing = true;
        return true;
    }
    void stop() override { state_.playing = false; }
    std::int64_t playedMicroseconds() const override { return state_.played; }

private:
    State& state_;
};
