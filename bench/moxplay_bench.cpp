// moxplay_bench: what Moxplay's reading costs, measured in the process.
//
//   moxplay_bench open FILE [ROUNDS]      median time of opening the file
//                                         (layout test included), in ms
//   moxplay_bench decode FILE [ROUNDS]    median time to get one frame ready
//                                         for display (read, widen, image),
//                                         in ms, over frames spread through
//                                         the file
#include "frame_colours.h"
#include "mox_reader.h"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes its own copy, so sorting leaves the caller's order alone. The list must not be empty. An
// even count gives the upper of the two middle values: of four times, the one at index 2.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Tells failure from success by which alternative the result holds: a string is the problem and
// goes to standard error, so standard output carries nothing but the measurement.
std::optional<MoxFile> openOrSay(const std::string& path)
{
    auto opened = MoxFile::open(path, std::nullopt);
    if (auto* problem = std::get_if<std::string>(&opened)) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return std::nullopt;
    }
    return std::move(std::get<MoxFile>(opened));
}

int measureOpen(const std::string& path, int rounds)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        // The opened file is a temporary that is destroyed as the condition ends, so each time
        // includes its destruction as well as the opening.
        if (!openOrSay(path))
            return 1;
        times.push_back(millisecondsSince(start));
    }
    std::printf("%.4f\n", median(times));
    return 0;
}

int measureDecode(const std::string& path, int rounds)
{
    // Opened once, before any clock starts, so the times below hold no opening cost.
    std::optional<MoxFile> file = openOrSay(path);
    if (!file)
        return 1;
    PictureBytes picture;
    FrameRgb rgb;
    std::vector<double> times;
    std::uint64_t checksum = 0;
    for (int i = 0; i < rounds; ++i) {
        // Multiplying before dividing spreads the rounds evenly: 1000 frames in 4 rounds gives 0,
        // 250, 500 and 750. With more rounds than frames, some frames are read again.
        const std::uint64_t index = file->frames() * static_cast<std::uint64_t>(i) / static_cast<std::uint64_t>(rounds);
        const auto start = Clock::now();
        if (!file->readPicture(index, picture)) {
            std::fprintf(stderr, "%s\n", file->problem().c_str());
            return 1;
        }
        frameToRgb(picture.data(), rgb);
        // A QImage built on a buffer only refers to it; copy() gives the image pixels of its own,
        // and that cost is part of the time.
        const QImage image =
            QImage(rgb.data(), kFrameWidth, kFrameHeight, kRgbRowBytes, QImage::Format_RGB888).copy();
        times.push_back(millisecondsSince(start));
        // Uses the finished image, so the work cannot be optimized away; the clock has already
        // been read.
        checksum += image.pixel(7, 5);
    }
    std::printf("%.4f\n", median(times));
    std::fprintf(stderr, "(checksum %llu)\n", static_cast<unsigned long long>(checksum));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: moxplay_bench open|decode FILE [ROUNDS]\n");
        return 2;
    }
    const std::string what = argv[1];
    // Text that is not a number becomes 0 and is raised to 1, which keeps the median's list filled
    // and the frame division away from zero.
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 101;
    if (what == "open")
        return measureOpen(argv[2], rounds);
    if (what == "decode")
        return measureDecode(argv[2], rounds);
    std::fprintf(stderr, "usage: moxplay_bench open|decode FILE [ROUNDS]\n");
    return 2;
}
