// What the player's tests share: .mox files made to measure, the programs
// of the build, and ffmpeg as the independent decoder.
#pragma once

#include "mox_records.h"
#include "test_support.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

std::filesystem::path moxplayPath();

// Pictures decoded by ffmpeg as 8-bit RGB, one after another: a single
// picture or a numbered sequence (a %05d pattern).
std::vector<std::uint8_t> decodeRgbWithFfmpeg(const std::filesystem::path& input, std::uint32_t& width,
                                              std::uint32_t& height, std::uint32_t& pictures);

// The "data" chunk of a WAV file, found by walking its chunks.
std::vector<std::uint8_t> waveData(const std::vector<std::uint8_t>& wave);

// Runs Moxplay with these arguments in a folder.
RunResult runMoxplay(const std::vector<std::string>& arguments, const std::filesystem::path& workingDir);
