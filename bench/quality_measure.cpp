// The quality benchmark's measures (bench/quality.sh runs it).
//
//   quality_measure pictures REFERENCE.rgb FILE.mox
//       REFERENCE.rgb: 96x64 frames of 8-bit RGB, the source as it should
//       look; FILE.mox: picture-only frames, widened as the display shows
//       them. Prints: psnr blurred-psnr flicker-percent frames
//   quality_measure tone FILE.wav FREQUENCY
//       an 8-bit unsigned mono WAV of a tone. Prints: the DC offset in
//       steps of the 8-bit scale, and how far the strongest of harmonics 2
//       to 10 lies below the tone, in dB.
#include "frame_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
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

constexpr std::size_t kFrameRgbBytes = kRgbRowBytes * kFrameHeight;

// A 3x3 box blur of one frame, each channel apart, the edge pixels taking
// the mean of the neighbours they have: roughly what an eye at arm's length
// makes of a pattern of single pixels.
std::vector<double> blurred(const std::uint8_t* rgb)
{
    std::vector<double> out(kFrameRgbBytes);
    for (int y = 0; y < int(kFrameHeight); ++y)
        for (int x = 0; x < int(kFrameWidth); ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= int(kFrameWidth) || sy >= int(kFrameHeight))
                            continue;
                        sum += rgb[(sy * kFrameWidth + sx) * 3 + c];
                        ++count;
                    }
                out[(y * kFrameWidth + x) * 3 + c] = sum / count;
            }
    return out;
}

double psnrOf(double squaredError, double samples)
{
    if (squaredError == 0)
        return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (squaredError / samples));
}

bool samePixel(const std::uint8_t* a, const std::uint8_t* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

int measurePictures(const char* referencePath, const char* moxPath)
{
    const std::vector<std::uint8_t> reference = readAll(referencePath);
    const std::vector<std::uint8_t> mox = readAll(moxPath);
    const std::size_t frames = std::min(reference.size() / kFrameRgbBytes, mox.size() / kFrameRecordSize);
    if (frames == 0) {
        std::fprintf(stderr, "quality_measure: no whole frame in %s or %s\n", referencePath, moxPath);
        return 1;
    }
    double error = 0, blurredError = 0;
    std::uint64_t still = 0, flickering = 0;
    FrameRgb shown{}, shownBefore{};
    for (std::size_t f = 0; f < frames; ++f) {
        const std::uint8_t* ref = reference.data() + f * kFrameRgbBytes;
        frameToRgb(mox.data() + f * kFrameRecordSize, shown);
        const std::vector<double> refBlurred = blurred(ref);
        const std::vector<double> shownBlurred = blurred(shown.data());
        for (std::size_t i = 0; i < kFrameRgbBytes; ++i) {
            const double d = double(ref[i]) - shown[i];
            error += d * d;
            const double b = refBlurred[i] - shownBlurred[i];
            blurredError += b * b;
        }
        if (f > 0) {
            const std::uint8_t* refBefore = ref - kFrameRgbBytes;
            for (std::size_t p = 0; p < kFrameWidth * kFrameHeight; ++p) {
                if (!samePixel(ref + p * 3, refBefore + p * 3))
                    continue;
                ++still;
                flickering += !samePixel(shown.data() + p * 3, shownBefore.data() + p * 3);
            }
        }
        shownBefore = shown;
    }
    const double samples = double(frames) * kFrameRgbBytes;
    std::printf("%.2f %.2f %.3f %zu\n", psnrOf(error, samples), psnrOf(blurredError, samples),
                still == 0 ? 0.0 : 100.0 * double(flickering) / double(still), frames);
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
    if (what == "pictures" && argc == 4)
        return measurePictures(argv[2], argv[3]);
    if (what == "tone" && argc == 4)
        return measureTone(argv[2], std::atof(argv[3]));
    std::fprintf(stderr, "usage: quality_measure pictures REFERENCE.rgb FILE.mox\n"
                         "       quality_measure tone FILE.wav FREQUENCY\n");
    return 2;
}
