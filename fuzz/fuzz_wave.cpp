// The sound track over any file: the chunk walk of SoundTrack::useFile, then
// SoundTrack::nextBlock frame after frame until the track is exhausted and
// hands out silence. Checks that the payload lies inside the file, that each
// block carries the next 1024 samples times 4, and that silence follows.
#include "sound_track.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

std::uint32_t wordAt(const SoundBlock& block, std::uint32_t i)
{
    return block[2 * i] | std::uint32_t{block[2 * i + 1]} << 8;
}

// The walk alone: a file that is not WAVE leaves the record as it was.
void checkChunkWalk(const std::uint8_t* file, std::uint32_t size)
{
    WaveInfo info;
    if (!parseWave(file, size, info)) {
        check(info.file == nullptr && info.data == nullptr && info.dataSize == 0 && info.channels == 0
              && info.sampleRate == 0 && info.bitsPerSample == 0 && info.blockAlign == 0);
        return;
    }
    check(info.file == file);
    check(info.data == nullptr || (info.data >= file + 20 && info.data <= file + size));
    check(info.channels <= 0xFFFF && info.blockAlign <= 0xFFFF);
    check(info.channels != 0 || info.bitsPerSample == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > UINT32_MAX)
        return 0;
    const auto size32 = static_cast<std::uint32_t>(size);
    // The track owns a buffer exactly as large as the file.
    std::unique_ptr<std::uint8_t[]> file(new std::uint8_t[size]);
    if (size != 0)
        std::memcpy(file.get(), data, size);
    checkChunkWalk(file.get(), size32);

    const std::uint8_t* start = file.get();
    SoundTrack track;
    track.useFile(std::move(file), size32);
    check(track.consumed == 0);
    if (track.payload == nullptr) {
        check(track.payloadLength == 0);
    } else {
        check(track.payload >= start && track.payload <= start + size);
        check(track.payloadLength <= static_cast<std::uint32_t>(start + size - track.payload));
    }

    const std::uint32_t slices = track.payloadLength / kSoundBlockSamples;
    SoundBlock block;
    for (std::uint32_t n = 0; n <= slices + 1; ++n) {
        const std::uint32_t before = track.consumed;
        track.nextBlock(block);
        if (n < slices) {
            check(track.consumed == before + kSoundBlockSamples);
            for (std::uint32_t i = 0; i < kSoundBlockSamples; ++i)
                check(wordAt(block, i) == std::uint32_t{track.payload[before + i]} * 4);
        } else {
            check(track.consumed == before);
            for (std::uint32_t i = 0; i < kSoundBlockSamples; ++i)
                check(wordAt(block, i) == kSilence);
        }
    }
    return 0;
}
