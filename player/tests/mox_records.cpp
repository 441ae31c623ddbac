/*
 * Builds test files in memory: a video record is a 12288-byte picture record with its 2048-byte
 * sound block right behind it, so frame i starts at byte 14336 * i, while picture files hold
 * picture records alone.
 */
#include "mox_records.h"

std::vector<std::uint8_t> pictureRecord(std::uint16_t word)
{
    std::vector<std::uint8_t> record;
    for (int i = 0; i < 96 * 64; ++i) {
        // High byte first, unlike the sound words below: 0x6199 becomes 61 99.
        record.push_back(static_cast<std::uint8_t>(word >> 8));
        record.push_back(static_cast<std::uint8_t>(word));
    }
    return record;
}

std::vector<std::uint8_t> soundBlock(std::uint8_t sample)
{
    std::vector<std::uint8_t> block;
    // Four times the sample, which needs a second byte from 64 up: 40 gives 160, stored A0 00, and
    // 255 gives 1020, stored FC 03.
    const unsigned word = sample * 4u;
    for (int i = 0; i < 1024; ++i) {
        block.push_back(static_cast<std::uint8_t>(word));
        block.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return block;
}

void append(std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& bytes)
{
    file.insert(file.end(), bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> videoFile(std::uint32_t frames, std::uint16_t (*word)(std::uint32_t),
                                    std::uint8_t (*sample)(std::uint32_t))
{
    std::vector<std::uint8_t> file;
    for (std::uint32_t i = 0; i < frames; ++i) {
        append(file, pictureRecord(word(i)));
        append(file, soundBlock(sample(i)));
    }
    return file;
}

std::vector<std::uint8_t> pictureFile(std::uint32_t frames, std::uint16_t (*word)(std::uint32_t))
{
    std::vector<std::uint8_t> file;
    for (std::uint32_t i = 0; i < frames; ++i)
        append(file, pictureRecord(word(i)));
    return file;
}
