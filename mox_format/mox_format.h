// The .mox file, as the converter writes it and the player reads it: nothing
// but records, frame after frame from the first, with no header, no count
// and no mark of its layout.
//
//   picture-only: frame record, frame record, ...        (12288 bytes a frame)
//   video:        frame record, sound block, ...         (14336 bytes a frame)
//
// A frame record is 96x64 pixels of one 16-bit word each, most significant
// byte first, rows from the top and pixels from the left. A sound block is
// 1024 16-bit words, least significant byte first: the 8-bit unsigned sample
// times 4, so 0 to 1020, silence 512. 30 frames a second make 30720 samples
// a second, mono.
#pragma once

#include <cstdint>

constexpr std::uint32_t kFrameWidth = 96;
constexpr std::uint32_t kFrameHeight = 64;
constexpr std::uint32_t kFrameRecordSize = kFrameWidth * kFrameHeight * 2;  // 12288

constexpr std::uint32_t kSoundBlockSamples = 1024;
constexpr std::uint32_t kSoundBlockSize = kSoundBlockSamples * 2;  // 2048 bytes
constexpr std::uint16_t kSilence = 512;                             // the word of sample 128

constexpr std::uint32_t kVideoRecordSize = kFrameRecordSize + kSoundBlockSize;  // 14336

constexpr std::uint32_t kFramesPerSecond = 30;
constexpr std::uint32_t kSampleRate = kSoundBlockSamples * kFramesPerSecond;  // 30720

// A pixel word, from the high bits down: green (5 bits), blue (6 bits) and
// red (5 bits), each the top bits of its 8-bit value.
constexpr unsigned kGreenShift = 11;
constexpr unsigned kBlueShift = 5;
constexpr std::uint16_t kGreenMask = 0x1F;  // after the shift
constexpr std::uint16_t kBlueMask = 0x3F;
constexpr std::uint16_t kRedMask = 0x1F;

// One pixel's word from its 8-bit red, green and blue.
constexpr std::uint16_t packPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<std::uint16_t>(((green >> 3) << kGreenShift) | ((blue >> 2) << kBlueShift)
                                      | (red >> 3));
}

// A sound word holds its 8-bit sample times 4.
constexpr std::uint16_t soundWordOf(std::uint8_t sample)
{
    return static_cast<std::uint16_t>(sample * 4u);
}

// Reading a file back. A pixel word from its two bytes in the file (most
// significant first), and the fields of a word, each still at its packed
// width (5, 6 and 5 bits).
constexpr std::uint16_t pixelWordAt(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}
constexpr std::uint8_t greenField(std::uint16_t word)
{
    return static_cast<std::uint8_t>(word >> kGreenShift & kGreenMask);
}
constexpr std::uint8_t blueField(std::uint16_t word)
{
    return static_cast<std::uint8_t>(word >> kBlueShift & kBlueMask);
}
constexpr std::uint8_t redField(std::uint16_t word)
{
    return static_cast<std::uint8_t>(word & kRedMask);
}

// A sound word from its two bytes in the file (least significant first).
constexpr std::uint16_t soundWordAt(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}
// Whether a word is one the converter can write: a sample times 4.
constexpr bool isSoundWord(std::uint16_t word)
{
    return word % 4 == 0 && word <= soundWordOf(255);
}
// The sample a sound word holds; a word above any sample's (only in a file
// read in a layout it was not written in) gives the loudest.
constexpr std::uint8_t sampleOfSoundWord(std::uint16_t word)
{
    return static_cast<std::uint8_t>(word / 4 > 255 ? 255 : word / 4);
}
