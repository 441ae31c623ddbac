/*
 * Turns the first picture's path into a numbering, the numbering into a prefix, and prefix plus
 * counter into each frame's path.
 */
#include "frame_naming.h"

#include <array>
#include <cstdio>

namespace {

// The pattern searched for each digit width, the longest first.
constexpr std::array<std::string_view, 7> kPatterns = {
    "0000001.png", "000001.png", "00001.png", "0001.png", "001.png", "01.png", "1.png",
};

}  // namespace

FrameNumbering detectFrameNumbering(std::string_view inputPath)
{
    // The longest must come first, since "1.png" also occurs inside "0001.png": clip0001.png
    // matches at i = 3, giving width 4 and position 4.
    for (std::size_t i = 0; i < kPatterns.size(); ++i) {
        const std::size_t at = inputPath.find(kPatterns[i]);
        if (at != std::string_view::npos)
            return {static_cast<std::uint32_t>(kPatterns.size() - i), static_cast<std::uint32_t>(at)};
    }
    return {};
}

std::string framePrefixOf(std::string_view inputPath, const FrameNumbering& numbering)
{
    if (numbering.digitWidth == 0)
        return std::string(inputPath);
    return std::string(inputPath.substr(0, numbering.numberPosition));
}

std::string frameNameOf(std::string_view framePrefix, std::uint32_t digitWidth, std::int32_t counter)
{
    std::string name(framePrefix);
    if (digitWidth > 0) {
        char number[16];
        // The width is only a minimum: with width 1, frame 10 follows 9 as "10", and no digit is
        // cut.
        const int length = std::snprintf(number, sizeof number, "%0*d", static_cast<int>(digitWidth),
                                         static_cast<int>(counter));
        name.append(number, static_cast<std::size_t>(length));
    }
    name += ".png";
    return name;
}
