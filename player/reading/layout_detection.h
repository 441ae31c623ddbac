// Telling a .mox file's layout from its length and its bytes: the file has
// no header, so the length says which layouts are possible and the sound
// blocks say whether the video layout is the true one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

enum class Layout : std::uint8_t { Picture, Video };

const char* layoutName(Layout layout);
std::uint32_t recordSizeOf(Layout layout);

// Reads count bytes at offset into out; false when they cannot all be read.
using ReadAt = std::function<bool(std::uint64_t offset, std::uint8_t* out, std::size_t count)>;

// What a file holds: whole records of one layout, then perhaps the start
// of one more that the file cut off.
struct LayoutFacts {
    Layout layout = Layout::Picture;
    std::uint64_t frames = 0;
    std::uint64_t trailingBytes = 0;
    // Neither the length nor the sound blocks could tell the layouts apart
    // (blocks of zeros in a file both fit, or neither): the layout is a guess.
    bool undecided = false;
};

// Either the facts or, when the file is no .mox, why not.
struct LayoutVerdict {
    std::optional<LayoutFacts> facts;
    std::string problem;
};

// How many sound blocks the test reads at most, spread from the first to
// the last, so that a long file answers as fast as a short one.
constexpr std::uint32_t kSoundBlocksChecked = 32;

// Whether these 2048 bytes can be a sound block: 1024 words the converter
// could have written.
bool isSoundBlock(const std::uint8_t* block);

// Whether the sound blocks of the first `records` video records, checked at
// a spread of places, all look right. False also when one cannot be read.
bool soundBlocksLookRight(std::uint64_t records, const ReadAt& readAt);

// The kind of file these first bytes announce when they announce one the
// converter's users handle (a PNG picture, a WAV or AVI file, an MP4 movie,
// ...), else an empty text. Only long, exact marks count: a frame is free
// to start with any bytes.
std::string foreignFormatOf(const std::uint8_t* head, std::size_t count);

// The layout a file of this size holds, told from its bytes.
LayoutVerdict detectLayout(std::uint64_t size, const ReadAt& readAt);

// The file read in the layout the user asked for, whatever its bytes.
LayoutVerdict forceLayout(std::uint64_t size, Layout layout);
