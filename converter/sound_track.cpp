#include "sound_track.h"

#include "console_texts.h"
#include "file_operations.h"
#include "console.h"

#include <bit>
#include <cstring>
#include <new>

namespace {

std::uint32_t readLittle16(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8;
}

std::uint32_t readLittle32(const std::uint8_t* at)
{
    return readLittle16(at) | readLittle16(at + 2) << 16;
}

bool idIs(const std::uint8_t* at, const char (&id)[5])
{
    return std::memcmp(at, id, 4) == 0;
}

constexpr std::uint32_t kFmtFieldsEnd = 22;  // the "fmt " fields read lie in its first 22 bytes

// Each 8-bit sample as a 10-bit word, low byte first. On a little-endian
// host the words are worked out whole and copied, which the compiler turns
// into vector code.
void widenSamples(const std::uint8_t* __restrict samples, SoundBlock& block)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::uint16_t words[kSoundBlockSamples];
        for (std::uint32_t i = 0; i < kSoundBlockSamples; ++i)
            words[i] = soundWordOf(samples[i]);
        std::memcpy(block.data(), words, sizeof words);
    } else {
        for (std::uint32_t i = 0; i < kSoundBlockSamples; ++i) {
            const std::uint16_t word = soundWordOf(samples[i]);
            block[2 * i] = static_cast<std::uint8_t>(word);
            block[2 * i + 1] = static_cast<std::uint8_t>(word >> 8);
        }
    }
}

}  // namespace

bool parseWave(const std::uint8_t* file, std::uint32_t size, WaveInfo& info)
{
    if (size < 12 || !idIs(file + 8, "WAVE"))
        return false;
    info.file = file;

    // Offsets are 64-bit so that no chunk size can wrap them round.
    const std::uint64_t formEnd = std::uint64_t{readLittle32(file + 4)} + 8;
    const std::uint64_t walkEnd = formEnd < size ? formEnd : size;
    std::uint64_t at = 12;
    while (at + 8 <= walkEnd) {
        const std::uint8_t* chunk = file + at;
        const std::uint32_t chunkSize = readLittle32(chunk + 4);
        if (idIs(chunk, "fmt ")) {
            if (at + kFmtFieldsEnd <= size) {
                info.channels = readLittle16(chunk + 10);
                info.sampleRate = readLittle32(chunk + 12);
                info.blockAlign = readLittle16(chunk + 20);
                info.bitsPerSample = info.channels == 0 ? 0 : info.blockAlign / info.channels * 8;
            }
        } else if (idIs(chunk, "data")) {
            info.dataSize = chunkSize;
            info.data = chunk + 8;
        }
        at += 8 + std::uint64_t{chunkSize} + (chunkSize & 1u);
    }
    return true;
}

void SoundTrack::load(const char* path, Console& console)
{
    const std::uint32_t size = getFileSize(path);
    std::unique_ptr<std::uint8_t[]> file;
    if (size != 0)
        file.reset(new (std::nothrow) std::uint8_t[size]);
    // A read of another size than the one taken means the file changed in
    // between (ffmpeg still writing it): the bytes it did not fill must not
    // go out as sound, so the file is as unusable as a missing one.
    if (!file || readWholeFile(path, file.get(), size) != size) {
        useFile(nullptr, 0);
        console.text(texts::kWaveUnreadable);
        return;
    }
    useFile(std::move(file), size);
}

void SoundTrack::useFile(std::unique_ptr<std::uint8_t[]> file, std::uint32_t size)
{
    buffer = std::move(file);
    payload = nullptr;
    payloadLength = 0;
    consumed = 0;
    if (!buffer)
        return;

    WaveInfo info;
    parseWave(buffer.get(), size, info);
    payload = info.data;
    if (payload != nullptr) {
        const auto untilEnd = static_cast<std::uint32_t>(buffer.get() + size - payload);
        payloadLength = info.dataSize < untilEnd ? info.dataSize : untilEnd;
    }
}

void SoundTrack::nextBlock(SoundBlock& block)
{
    if (payloadLength - consumed >= kSoundBlockSamples) {
        widenSamples(payload + consumed, block);
        consumed += kSoundBlockSamples;
        return;
    }
    for (std::uint32_t i = 0; i < kSoundBlockSamples; ++i) {
        block[2 * i] = static_cast<std::uint8_t>(kSilence);
        block[2 * i + 1] = static_cast<std::uint8_t>(kSilence >> 8);
    }
}
