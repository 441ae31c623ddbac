/*
 * Lays out the header field by field at fixed offsets, its numbers stored low byte first by
 * shifts, whatever the machine's byte order.
 */
#include "wave_writing.h"

#include <cstring>

namespace {

void putLe16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void putLe32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::array<std::uint8_t, kWaveHeaderSize> waveHeader(std::uint32_t samples)
{
    constexpr std::uint32_t channels = 1;
    constexpr std::uint32_t bytesPerSample = 1;
    std::array<std::uint8_t, kWaveHeaderSize> header{};
    std::uint8_t* h = header.data();
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the 8 bytes up to its own end: 1000 samples give 44 - 8 + 1000 =
    // 1036.
    putLe32(h + 4, kWaveHeaderSize - 8 + samples);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    putLe32(h + 16, 16);  // the format chunk's size
    putLe16(h + 20, 1);   // PCM
    putLe16(h + 22, channels);
    putLe32(h + 24, kSampleRate);
    putLe32(h + 28, kSampleRate * channels * bytesPerSample);
    putLe16(h + 32, channels * bytesPerSample);
    putLe16(h + 34, 8 * bytesPerSample);
    std::memcpy(h + 36, "data", 4);
    // At one byte a sample, the count is also the length in bytes.
    putLe32(h + 40, samples);
    return header;
}
