// .mox files made to measure, record by record, for the player's tests on
// every system they run on (the Windows build's tests under Wine too).
#pragma once

#include <cstdint>
#include <vector>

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
