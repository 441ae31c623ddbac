// The WAV file that --sound writes: PCM, mono, 8-bit unsigned samples at
// the .mox rate, a plain 44-byte header and the samples.
#pragma once

#include "mox_format.h"

#include <array>
#include <cstdint>

constexpr std::uint32_t kWaveHeaderSize = 44;

// The largest sample count whose file sizes still fit the header's 32-bit
// fields.
constexpr std::uint64_t kWaveMaxSamples = 0xFFFFFFFFull - (kWaveHeaderSize - 8);

// The header of a file of `samples` samples (at most kWaveMaxSamples).
std::array<std::uint8_t, kWaveHeaderSize> waveHeader(std::uint32_t samples);
