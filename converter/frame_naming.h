// How the pictures of a sequence are named: the number found in the first
// file's path, the prefix in front of it, and the path of every frame.
// Works on the text alone; the file system is not consulted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FrameNumbering {
    // 1 to 7: digits of the frame numbers; 0: the path carries no number.
    std::uint32_t digitWidth = 0;
    // Index of the number's first digit in the path (digitWidth >= 1 only).
    std::uint32_t numberPosition = 0;
};

FrameNumbering detectFrameNumbering(std::string_view inputPath);
std::string framePrefixOf(std::string_view inputPath, const FrameNumbering& numbering);
// The frame's path, formed whole however long it gets.
std::string frameNameOf(std::string_view framePrefix, std::uint32_t digitWidth,
                        std::int32_t counter);
