// The quality benchmark's measures (bench/quality.sh runs it).
//
//   quality_measure pictures SOURCE.gbrp16 WIDTH HEIGHT FRAMING FILE.mox STILL
//       SOURCE.gbrp16: the movie decoded as ffmpeg's rawvideo gbrp16le frames
//       of WIDTHxHEIGHT (planes of green, blue and red, 16 bits each), 30 a
//       second, as the frames step sees them. ffmpeg 5.1 widens 8-bit YUV
//       to 16 bits by 256, not 257: its white is 255 * 256 = 65280 (its
//       float RGB 0.99615), and its way back to 8 bits divides by 256 again,
//       so the job's frames come out at the YUV's own colours; read as a
//       share of 65535 the source would be 256/257 of them, a value dark at
//       white. (Not rgb48le: its conversion truncates and comes out another
//       1 to 2 values darker.) FRAMING: crop
//       (the job's default: 64 high, Framepack's cut of the middle 96
//       columns), fill, fit or stretch; FILE.mox: picture-only frames, widened
//       as the display shows them; STILL: how many frames the still scene at
//       the movie's start holds.
//       The reference for each frame is made here, apart from every filter
//       the job uses: the source's light, area-averaged over the part of the
//       picture that each frame pixel covers at the framing's exact geometry
//       (ffmpeg's sizes and cuts), kept in floating point.
//       Prints: psnr blurred-psnr still-flicker-% motion-flicker-% dark-% black-% sharpness frames
//         psnr, blurred-psnr: against the reference in sRGB values (peak 255);
//           blurred: a Gaussian of 1 pixel applied to both in linear light,
//           roughly what an eye at arm's length makes of single pixels;
//         still-flicker, motion-flicker: of the pixels whose reference stays
//           within half a value from one frame to the next, the share that
//           change on the display, in the still scene and in the moving rest;
//         dark, black: of the channel values whose reference is above 10%
//           grey, the share shown below half the reference, and at 0;
//         sharpness: the summed differences between neighbouring pixels
//           shown, over the reference's (1 keeps the reference's detail,
//           below 1 is softer, above 1 has overshoot).
//   quality_measure tone FILE.wav FREQUENCY
//       an 8-bit unsigned mono WAV of a tone. Prints: the DC offset in
//       steps of the 8-bit scale, and how far the strongest of harmonics 2
//       to 10 lies below the tone, in dB.
#include "frame_colours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> readAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr int kWidth = int(kFrameWidth);
constexpr int kHeight = int(kFrameHeight);
constexpr std::size_t kValues = std::size_t(kWidth) * kHeight * 3;
constexpr double kSixteenBitWhite = 255.0 * 256.0;  // ffmpeg's 16-bit RGB of 8-bit YUV

double linearOf(double v)  // v in 0..1
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double srgbOf(double light)  // in 0..255
{
    light = std::clamp(light, 0.0, 1.0);
    return 255.0 * (light <= 0.0031308 ? light * 12.92 : 1.055 * std::pow(light, 1 / 2.4) - 0.055);
}

// ffmpeg's av_rescale: a * b / c, rounded to the nearest, halves up.
long rescale(long a, long b, long c)
{
    return (a * b + c / 2) / c;
}

// Where the frame's pixels lie in the source: the scaled picture's size and
// where the frame's first column and row fall in it (negative: a bar).
struct Geometry {
    long scaledWidth, scaledHeight;
    long firstColumn, firstRow;
};

bool geometryOf(const std::string& framing, long width, long height, Geometry& g)
{
    if (framing == "crop") {  // scale=-1:64, then Framepack's cut: (w - 96) / 2, toward zero
        g.scaledWidth = rescale(64, width, height);
        g.scaledHeight = 64;
        g.firstColumn = (g.scaledWidth - kWidth) / 2;
        g.firstRow = 0;
    } else if (framing == "fill" || framing == "fit") {  // force_original_aspect_ratio, then crop or pad
        const long w = rescale(64, width, height), h = rescale(96, height, width);
        const bool fill = framing == "fill";
        g.scaledWidth = fill ? std::max<long>(w, 96) : std::min<long>(w, 96);
        g.scaledHeight = fill ? std::max<long>(h, 64) : std::min<long>(h, 64);
        g.firstColumn = fill ? (g.scaledWidth - kWidth) / 2 : -((kWidth - g.scaledWidth) / 2);
        g.firstRow = fill ? (g.scaledHeight - kHeight) / 2 : -((kHeight - g.scaledHeight) / 2);
    } else if (framing == "stretch") {
        g = {kWidth, kHeight, 0, 0};
    } else {
        return false;
    }
    return true;
}

// The source pixels that one scaled pixel covers along one axis, with the
// share of each: the scaled pixel i covers [i, i + 1) * source / scaled.
struct Tap {
    long source;
    double weight;
};
std::vector<std::vector<Tap>> areaTaps(long source, long scaled, long first, long count)
{
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(count));
    const double step = double(source) / double(scaled);
    for (long i = 0; i < count; ++i) {
        const long at = first + i;
        if (at < 0 || at >= scaled)
            continue;  // a bar: black
        const double from = double(at) * step, to = double(at + 1) * step;
        for (long s = long(std::floor(from)); s < long(std::ceil(to)) && s < source; ++s) {
            const double covered = std::min(to, double(s + 1)) - std::max(from, double(s));
            if (covered > 0)
                taps[std::size_t(i)].push_back({s, covered / step});
        }
    }
    return taps;
}

// A Gaussian blur of one pixel in linear light, each channel apart, the
// edges weighing only the neighbours they have; returned in sRGB values.
std::vector<double> blurredSrgb(const std::vector<double>& light)
{
    std::array<double, 7> kernel{};
    for (int i = -3; i <= 3; ++i)
        kernel[std::size_t(i + 3)] = std::exp(-i * i / 2.0);
    std::vector<double> across(kValues), out(kValues);
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<double>& from = pass == 0 ? light : across;
        std::vector<double>& to = pass == 0 ? across : out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c) {
                    double sum = 0, weights = 0;
                    for (int d = -3; d <= 3; ++d) {
                        const int sx = pass == 0 ? x + d : x, sy = pass == 0 ? y : y + d;
                        if (sx < 0 || sy < 0 || sx >= kWidth || sy >= kHeight)
                            continue;
                        sum += kernel[std::size_t(d + 3)] * from[(std::size_t(sy) * kWidth + sx) * 3 + c];
                        weights += kernel[std::size_t(d + 3)];
                    }
                    to[(std::size_t(y) * kWidth + x) * 3 + c] = sum / weights;
                }
    }
    for (double& v : out)
        v = srgbOf(v);
    return out;
}

double psnrOf(double squaredError, double samples)
{
    if (squaredError == 0)
        return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (squaredError / samples));
}

double gradientSum(const double* v)
{
    double sum = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = (std::size_t(y) * kWidth + x) * 3 + c;
                if (x + 1 < kWidth)
                    sum += std::abs(v[i + 3] - v[i]);
                if (y + 1 < kHeight)
                    sum += std::abs(v[i + kWidth * 3] - v[i]);
            }
    return sum;
}

int measurePictures(const char* sourcePath, long width, long height, const std::string& framing, const char* moxPath,
                    long stillFrames)
{
    Geometry g{};
    if (width <= 0 || height <= 0 || !geometryOf(framing, width, height, g)) {
        std::fprintf(stderr, "quality_measure: no such size or framing\n");
        return 2;
    }
    const std::vector<std::uint8_t> mox = readAll(moxPath);
    std::ifstream source(sourcePath, std::ios::binary);
    const std::size_t sourceBytes = std::size_t(width) * std::size_t(height) * 6;
    const auto columns = areaTaps(width, g.scaledWidth, g.firstColumn, kWidth);
    const auto rows = areaTaps(height, g.scaledHeight, g.firstRow, kHeight);

    // White at 65280 (see above); limited range's white overshoots it by a
    // hair, as the 8-bit frames clip it.
    std::vector<double> lightOf16(65536);
    for (std::size_t i = 0; i < lightOf16.size(); ++i)
        lightOf16[i] = linearOf(std::min(1.0, double(i) / kSixteenBitWhite));

    std::vector<std::uint8_t> frame(sourceBytes);
    std::vector<double> across(std::size_t(height) * kWidth * 3);
    std::vector<double> refLight(kValues), refSrgb(kValues), refBefore(kValues);
    std::vector<double> shownLight(kValues), shownValues(kValues);
    FrameRgb shown{}, shownBefore{};
    double error = 0, blurredError = 0, refGradients = 0, shownGradients = 0;
    std::uint64_t stillCounted[2] = {}, flickering[2] = {}, bright = 0, dark = 0, black = 0;
    std::size_t frames = 0;
    for (; frames * kFrameRecordSize + kFrameRecordSize <= mox.size(); ++frames) {
        if (!source.read(reinterpret_cast<char*>(frame.data()), std::streamsize(sourceBytes)))
            break;
        // The source's light, averaged over each frame pixel's area: across
        // first, row by row, then down.
        for (long y = 0; y < height; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c) {
                    double sum = 0;
                    // Planes in the order green, blue, red.
                    const std::size_t plane = std::size_t(c == 0 ? 2 : c - 1) * std::size_t(width) * std::size_t(height);
                    for (const Tap& t : columns[std::size_t(x)]) {
                        const std::uint8_t* p =
                            frame.data() + (plane + std::size_t(y) * std::size_t(width) + std::size_t(t.source)) * 2;
                        sum += t.weight * lightOf16[std::size_t(p[0] | p[1] << 8)];
                    }
                    across[(std::size_t(y) * kWidth + x) * 3 + c] = sum;
                }
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c) {
                    double sum = 0;
                    for (const Tap& t : rows[std::size_t(y)])
                        sum += t.weight * across[(std::size_t(t.source) * kWidth + x) * 3 + c];
                    const std::size_t i = (std::size_t(y) * kWidth + x) * 3 + c;
                    refLight[i] = sum;
                    refSrgb[i] = srgbOf(sum);
                }
        frameToRgb(mox.data() + frames * kFrameRecordSize, shown);
        for (std::size_t i = 0; i < kValues; ++i) {
            shownValues[i] = shown[i];
            shownLight[i] = linearOf(shown[i] / 255.0);
            const double d = refSrgb[i] - shown[i];
            error += d * d;
            if (refSrgb[i] > 25.5) {
                ++bright;
                dark += shown[i] < refSrgb[i] / 2;
                black += shown[i] == 0;
            }
        }
        const std::vector<double> refBlurred = blurredSrgb(refLight), shownBlurred = blurredSrgb(shownLight);
        for (std::size_t i = 0; i < kValues; ++i) {
            const double d = refBlurred[i] - shownBlurred[i];
            blurredError += d * d;
        }
        refGradients += gradientSum(refSrgb.data());
        shownGradients += gradientSum(shownValues.data());
        if (frames > 0) {
            const int scene = long(frames) < stillFrames ? 0 : 1;
            for (std::size_t p = 0; p < kValues / 3; ++p) {
                bool steady = true, changed = false;
                for (int c = 0; c < 3; ++c) {
                    steady = steady && std::abs(refSrgb[p * 3 + c] - refBefore[p * 3 + c]) < 0.5;
                    changed = changed || shown[p * 3 + c] != shownBefore[p * 3 + c];
                }
                if (!steady)
                    continue;
                ++stillCounted[scene];
                flickering[scene] += changed;
            }
        }
        refBefore = refSrgb;
        shownBefore = shown;
    }
    if (frames == 0) {
        std::fprintf(stderr, "quality_measure: no whole frame in %s or %s\n", sourcePath, moxPath);
        return 1;
    }
    const double samples = double(frames) * double(kValues);
    const auto share = [](std::uint64_t part, std::uint64_t whole) {
        return whole == 0 ? 0.0 : 100.0 * double(part) / double(whole);
    };
    std::printf("%.2f %.2f %.3f %.3f %.3f %.3f %.3f %zu\n", psnrOf(error, samples), psnrOf(blurredError, samples),
                share(flickering[0], stillCounted[0]), share(flickering[1], stillCounted[1]), share(dark, bright),
                share(black, bright), refGradients > 0 ? shownGradients / refGradients : 0.0, frames);
    return 0;
}

// The samples of a WAV file's "data" chunk.
std::vector<std::uint8_t> waveSamples(const std::vector<std::uint8_t>& file)
{
    const auto le32 = [&](std::size_t at) {
        return std::uint32_t(file[at]) | std::uint32_t(file[at + 1]) << 8 | std::uint32_t(file[at + 2]) << 16
               | std::uint32_t(file[at + 3]) << 24;
    };
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::uint32_t size = le32(at + 4);
        if (std::equal(file.begin() + at, file.begin() + at + 4, "data")) {
            const std::size_t end = std::min<std::size_t>(file.size(), at + 8 + std::size_t{size});
            return {file.begin() + at + 8, file.begin() + end};
        }
        at += 8 + std::size_t{size} + (size & 1);
    }
    return {};
}

// The amplitude of one frequency in the samples (a single DFT bin).
double amplitudeAt(const std::vector<double>& x, double frequency, double rate)
{
    double re = 0, im = 0;
    const double w = 2 * std::numbers::pi * frequency / rate;
    for (std::size_t n = 0; n < x.size(); ++n) {
        re += x[n] * std::cos(w * double(n));
        im -= x[n] * std::sin(w * double(n));
    }
    return 2 * std::hypot(re, im) / double(x.size());
}

int measureTone(const char* wavePath, double frequency)
{
    const std::vector<std::uint8_t> samples = waveSamples(readAll(wavePath));
    if (samples.empty()) {
        std::fprintf(stderr, "quality_measure: no samples in %s\n", wavePath);
        return 1;
    }
    std::vector<double> x(samples.size());
    double sum = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        x[i] = double(samples[i]) - 128.0;
        sum += x[i];
    }
    const double rate = 30720;
    const double tone = amplitudeAt(x, frequency, rate);
    double strongest = 0;
    for (int k = 2; k <= 10 && k * frequency < rate / 2; ++k)
        strongest = std::max(strongest, amplitudeAt(x, k * frequency, rate));
    std::printf("%.4f %.1f\n", sum / double(x.size()), 20 * std::log10(tone / std::max(strongest, 1e-12)));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "pictures" && argc == 8)
        return measurePictures(argv[2], std::atol(argv[3]), std::atol(argv[4]), argv[5], argv[6], std::atol(argv[7]));
    if (what == "tone" && argc == 4)
        return measureTone(argv[2], std::atof(argv[3]));
    std::fprintf(stderr, "usage: quality_measure pictures SOURCE.gbrp16 WIDTH HEIGHT crop|fill|fit|stretch FILE.mox STILL\n"
                         "       quality_measure tone FILE.wav FREQUENCY\n");
    return 2;
}
