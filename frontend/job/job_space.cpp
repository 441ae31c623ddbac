#include "job_space.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

constexpr std::uint64_t kBlock = 4096;
constexpr int kFrameRows = 64;
constexpr int kFrameColumns = 96;
constexpr std::uint64_t kSampleRate = 30720;
constexpr std::uint64_t kWavHeader = 44;
constexpr std::uint64_t kFrameRecord = 12288;
constexpr std::uint64_t kSoundBlock = 2048;

std::uint64_t InBlocks(std::uint64_t bytes)
{
    return (bytes + kBlock - 1) / kBlock * kBlock;
}

CString Text(const std::string& text)
{
    return CString(std::u16string(text.begin(), text.end()));
}

// The unit a size reads best in; the figures of one message share the unit
// of its largest, so that they add up as read.
std::uint64_t UnitFor(std::uint64_t bytes)
{
    return bytes >= 1000000000ull ? 1000000000ull : bytes >= 1000000ull ? 1000000ull : 1000ull;
}

CString SizeIn(std::uint64_t bytes, std::uint64_t unit)
{
    char text[32];
    if (unit == 1000ull)
        std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>((bytes + 999) / 1000));
    else
        std::snprintf(text, sizeof text, "%.1f %s", static_cast<double>(bytes) / static_cast<double>(unit),
                      unit == 1000000ull ? "MB" : "GB");
    return Text(text);
}

struct Part {
    const char16_t* name;
    std::uint64_t bytes;
};

CString DiskText(const CString& folder, std::uint64_t free, std::initializer_list<Part> parts)
{
    std::uint64_t needed = 0;
    for (const Part& part : parts)
        needed += part.bytes;
    const std::uint64_t unit = UnitFor(std::max(free, needed));
    CString named;
    for (const Part& part : parts) {
        if (part.bytes == 0)
            continue;
        named += (named.IsEmpty() ? u"" : u", ") + CString(part.name) + u" " + SizeIn(part.bytes, unit);
    }
    return u"The disk of \"" + folder + u"\" has " + SizeIn(free, unit) + u" free; this job needs about "
           + SizeIn(needed, unit) + u" (" + named + u")";
}

}  // namespace

std::optional<PictureSize> PictureSizeIn(std::string_view output)
{
    const std::size_t video = output.find("Video: ");
    if (video == std::string_view::npos)
        return std::nullopt;
    const std::string_view line = output.substr(video, output.find('\n', video) - video);
    const auto digitsAt = [&line](std::size_t& at) {
        int value = 0;
        const std::size_t from = at;
        while (at < line.size() && line[at] >= '0' && line[at] <= '9' && at - from < 6)
            value = value * 10 + (line[at++] - '0');
        return at > from && line[from] != '0' ? value : 0;
    };
    // The first field "WIDTHxHEIGHT" after a ", " is the size; a codec tag
    // such as "avc1 / 0x31637661" comes after a '/'.
    for (std::size_t at = line.find(", "); at != std::string_view::npos; at = line.find(", ", at + 1)) {
        std::size_t cursor = at + 2;
        const int width = digitsAt(cursor);
        if (width == 0 || cursor >= line.size() || line[cursor] != 'x')
            continue;
        ++cursor;
        const int height = digitsAt(cursor);
        if (height > 0 && (cursor == line.size() || line[cursor] == ' ' || line[cursor] == ',' || line[cursor] == '\r'))
            return PictureSize{width, height};
    }
    return std::nullopt;
}

double SecondsConverted(double movieSeconds, const JobRange& range)
{
    double seconds = movieSeconds;
    if (range.start)
        seconds = std::max(0.0, seconds - range.start->count() / 1000.0);
    if (range.length)
        seconds = std::min(seconds, range.length->count() / 1000.0);
    return seconds;
}

std::uint64_t FrameBound(int width)
{
    const std::uint64_t rows = static_cast<std::uint64_t>(kFrameRows) * (3 * static_cast<std::uint64_t>(width) + 1);
    // zlib's stored blocks: 5 bytes each 64 KiB and its own 6; the PNG's
    // signature, header, end and the chunks ffmpeg adds: well under 1 KiB.
    return InBlocks(rows + rows / 1000 + 1024);
}

int FrameWidthOf(const std::optional<PictureSize>& picture, const JobSettings& settings)
{
    if (settings.framing != Framing::MiddleColumns || !picture)
        return kFrameColumns;
    // scale=-1:64 rounds the width; one more for its rounding.
    return std::max(kFrameColumns, static_cast<int>(std::ceil(64.0 * picture->width / picture->height)) + 1);
}

SpaceNeed SpaceNeedOf(double seconds, int frameWidth, bool withSound)
{
    // -r 30 may add a frame at either end.
    const std::uint64_t frames = static_cast<std::uint64_t>(std::ceil(seconds * 30)) + 2;
    SpaceNeed need;
    need.frames = frames * FrameBound(frameWidth);
    if (withSound)
        need.sound = InBlocks(kWavHeader + static_cast<std::uint64_t>(std::ceil(seconds * kSampleRate)) + kSampleRate);
    need.mox = frames * (withSound ? kFrameRecord + kSoundBlock : kFrameRecord);
    return need;
}

CString RefusalOfSpace(const SpaceNeed& need, const CString& workFolder, const DiskFacts& work,
                       std::uint64_t freedByCleanup, const CString& movieFolder, const DiskFacts& output)
{
    if (output.fileSizeCapped && need.mox > kFatLargestFile)
        return u"The .mox would be about " + SizeText(need.mox) + u", more than a file may hold on the disk of \""
               + movieFolder + u"\" (4 GB)";
    const std::uint64_t mox = InBlocks(need.mox);
    const std::uint64_t workFree = work.freeBytes + freedByCleanup;
    if (work.disk == output.disk) {
        const bool fits = need.frames + need.sound + mox <= workFree;
        return fits ? CString()
                    : DiskText(movieFolder, workFree, {{u"frames", need.frames}, {u"sound", need.sound}, {u".mox", mox}});
    }
    if (need.frames + need.sound > workFree)
        return DiskText(workFolder, workFree, {{u"frames", need.frames}, {u"sound", need.sound}});
    if (mox > output.freeBytes)
        return DiskText(movieFolder, output.freeBytes, {{u".mox", mox}});
    return CString();
}

CString MoxSizeNote(double seconds, bool withSound)
{
    const CString size = SizeText(SpaceNeedOf(seconds, kFrameColumns, withSound).mox);
    return u"約" + size + u"の.mox(.mox of about " + size + u")";
}

CString SizeText(std::uint64_t bytes)
{
    return SizeIn(bytes, UnitFor(bytes));
}
