// The sound of a video file as 8-bit samples at 30720 Hz, from a given
// frame's sound block on, one block read at a time. Past the last frame,
// and after a block that could not be read, it gives silence, so that the
// clock a device keeps runs on until playback sees the end.
#pragma once

#include "mox_reader.h"

#include <cstdint>

class SoundSamples {
public:
    SoundSamples(MoxFile& file, std::uint64_t firstFrame) : file_(file), nextFrame_(firstFrame) {}

    std::uint8_t next();
    // False once a sound block could not be read; what follows is silence.
    bool readFailed() const { return readFailed_; }

private:
    MoxFile& file_;
    std::uint64_t nextFrame_;
    SoundBytes block_{};
    std::uint32_t inBlock_ = kSoundBlockSamples;  // all used: read the next
    bool readFailed_ = false;
};
