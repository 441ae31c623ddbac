// The naming of a sequence from any input path: detectFrameNumbering,
// framePrefixOf and frameNameOf over arbitrary bytes. The first four bytes
// choose a frame counter; the rest is the path.
//
// What must hold: the pattern found is the longest one that occurs and its
// first occurrence; the prefix is the text before it; the first frame's name
// is the path up to and including the pattern; that name, read as a path,
// gives the same numbering again; and every frame name is the prefix, the
// counter in at least the digit width's digits, and ".png".
#include "frame_naming.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 8> kPatternOfWidth = {
    "", "1.png", "01.png", "001.png", "0001.png", "00001.png", "000001.png", "0000001.png",
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkNumbering(std::string_view path, const FrameNumbering& numbering)
{
    check(numbering.digitWidth <= 7);
    // No longer pattern occurs anywhere.
    for (std::uint32_t width = numbering.digitWidth + 1; width <= 7; ++width)
        check(path.find(kPatternOfWidth[width]) == std::string_view::npos);
    if (numbering.digitWidth == 0)
        return;
    const std::string_view pattern = kPatternOfWidth[numbering.digitWidth];
    check(path.find(pattern) == numbering.numberPosition);
}

void checkFrameName(std::string_view prefix, std::uint32_t digitWidth, std::int32_t counter)
{
    const std::string name = frameNameOf(prefix, digitWidth, counter);
    check(name.size() >= prefix.size() + 4);
    check(name.compare(0, prefix.size(), prefix) == 0);
    check(name.compare(name.size() - 4, 4, ".png") == 0);
    const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (digitWidth == 0) {
        check(number.empty());
        return;
    }
    check(number.size() >= digitWidth);
    check(number.find_first_not_of("0123456789") == std::string::npos);
    check(number.size() == digitWidth || number[0] != '0');
    check(std::stoll(number) == counter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t raw = 0;
    if (size >= 4)
        std::memcpy(&raw, data, 4);
    // The converter counts from 1 up to the largest 32-bit value.
    const auto counter = static_cast<std::int32_t>(raw % std::numeric_limits<std::int32_t>::max()) + 1;
    const std::string_view path(reinterpret_cast<const char*>(data) + (size >= 4 ? 4 : size),
                                size >= 4 ? size - 4 : 0);

    const FrameNumbering numbering = detectFrameNumbering(path);
    checkNumbering(path, numbering);

    const std::string prefix = framePrefixOf(path, numbering);
    const std::size_t patternLength = kPatternOfWidth[numbering.digitWidth].size();
    if (numbering.digitWidth == 0) {
        check(prefix == path);
        check(frameNameOf(prefix, 0, counter) == std::string(path) + ".png");
    } else {
        check(prefix == path.substr(0, numbering.numberPosition));
        const std::string first = frameNameOf(prefix, numbering.digitWidth, 1);
        check(first == path.substr(0, numbering.numberPosition + patternLength));
        const FrameNumbering again = detectFrameNumbering(first);
        check(again.digitWidth == numbering.digitWidth
              && again.numberPosition == numbering.numberPosition);
    }
    checkFrameName(prefix, numbering.digitWidth, counter);
    checkFrameName(prefix, numbering.digitWidth, std::numeric_limits<std::int32_t>::max());
    return 0;
}
