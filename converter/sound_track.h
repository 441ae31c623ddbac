// The sound track of video mode: a WAV file loaded whole, whose "data"
// payload is handed out in consecutive 1024-byte slices, one a frame, as
// 1024 little-endian words of sample x 4; silence (512) once fewer than
// 1024 bytes remain or when there is no usable track.
#pragma once

#include "mox_format.h"

#include <array>
#include <cstdint>
#include <memory>

class Console;

// What the chunk walk finds; the pointers point into the loaded file.
struct WaveInfo {
    const std::uint8_t* file = nullptr;
    const std::uint8_t* data = nullptr;
    std::uint32_t dataSize = 0;
    std::uint32_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t bitsPerSample = 0;
    std::uint32_t blockAlign = 0;
};

// The block as it is written to the file: 1024 words, low byte first.
using SoundBlock = std::array<std::uint8_t, kSoundBlockSize>;

// Walks the chunks of a loaded WAV file. False, leaving info untouched,
// when the form type at offset 8 is not "WAVE".
bool parseWave(const std::uint8_t* file, std::uint32_t size, WaveInfo& info);

struct SoundTrack {
    std::unique_ptr<std::uint8_t[]> buffer;
    const std::uint8_t* payload = nullptr;
    std::uint32_t payloadLength = 0;
    std::uint32_t consumed = 0;

    // Loads the file whole. When it cannot (missing, empty, unreadable, too
    // large, or of another size at its read than a moment before), writes
    // the converter's message and leaves the track empty.
    void load(const char* path, Console& console);
    // Takes over a WAV file already in memory and finds its payload.
    void useFile(std::unique_ptr<std::uint8_t[]> file, std::uint32_t size);
    // Fills the next frame's block.
    void nextBlock(SoundBlock& block);
};
