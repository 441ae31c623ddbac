// What the player's tests share: .mox files made to measure, the programs
// of the build, and ffmpeg as the independent decoder.
#pragma once

#include "test_support.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

std::filesystem::path moxplayPath();

// Records made by hand. A picture record filled with one word; a sound
// block filled with one sample; the file's bytes in file order.
std::vector<std::uint8_t> pictureRecord(std::uint16_t word);
std::vector<std::uint8_t> soundBlock(std::uint8_t sample);
void append(std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& bytes);

// N video records: frame i's pixels are all word(i) and its samples all
// sample(i).
std::vector<std::uint8_t> videoFile(std::uint32_t frames, std::uint16_t (*word)(std::uint32_t),
                                    std::uint8_t (*sample)(std::uint32_t));
// N picture records, frame i's pixels all word(i).
std::vector<std::uint8_t> pictureFile(std::uint32_t frames, std::uint16_t (*word)(std::uint32_t));

// Pictures decoded by ffmpeg as 8-bit RGB, one after another: a single
// picture or a numbered sequence (a %05d pattern).
std::vector<std::uint8_t> decodeRgbWithFfmpeg(const std::filesystem::path& input, std::uint32_t& width,
                                              std::uint32_t& height, std::uint32_t& pictures);

// The "data" chunk of a WAV file, found by walking its chunks.
std::vector<std::uint8_t> waveData(const std::vector<std::uint8_t>& wave);

// Runs Moxplay with these arguments in a folder.
RunResult runMoxplay(const std::vector<std::string>& arguments, const std::filesystem::path& workingDir);
