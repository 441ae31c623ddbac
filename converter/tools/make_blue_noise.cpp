// Writes blue_noise_tables.h, what Framepack's /BLUENOISE packs with:
// - the order in which the pixels of a 64x64 tile light up as a grey rises,
//   by void-and-cluster (Ulichney), so that every grey's dots lie as evenly
//   apart as they can and the pattern's error sits at fine detail, where
//   the eye and a blur see least of it;
// - for each 8-bit value, the 5-bit levels shown on either side of it (as
//   the display widens them) and the share of pixels that take the upper
//   one, worked out in linear light, so that a dithered area gives off the
//   light of the value and not of the mean of the numbers; the same for
//   blue's 6-bit levels; and for each 5-bit level, the blue levels within
//   one of the grey it shows.
//
//   framepack_make_blue_noise > converter/blue_noise_tables.h
//
// The tile comes from integer arithmetic and the shares are rounded to
// 4096ths, so the header is the same wherever it is made; the converter's
// tests run this program and compare with the header in the tree, and
// Framepack reads only the integers, the same on every system.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSide = 64;
constexpr int kPixels = kSide * kSide;
// The spread of the filter that measures how crowded a place is: 1 pixel,
// tighter than the 1.5 void-and-cluster is usually run with, which puts
// more of each grey's error at the finest detail (the benchmark's blurred
// error, with a blur of 1 pixel, came out 0.01 to 0.15 dB better on every
// photograph; the Bayer matrix's lattice still keeps less).
constexpr double kSigma = 1.0;
// The filter's weights in whole numbers: rounded once, from a table that
// is the same wherever the exponential is computed to within a part in a
// million (the weights are rounded to 2^-16 of the centre's).
constexpr double kWeightScale = 65536.0;

struct Field {
    std::array<std::int64_t, kPixels> weight{};  // of a dot at offset (dx, dy), wrapping
    std::vector<std::uint8_t> on = std::vector<std::uint8_t>(kPixels, 0);
    std::vector<std::int64_t> crowd = std::vector<std::int64_t>(kPixels, 0);  // filtered dots at each place
};

int wrappedDistance(int d)
{
    d = d < 0 ? -d : d;
    return d > kSide / 2 ? kSide - d : d;
}

void makeWeights(Field& field)
{
    for (int dy = 0; dy < kSide; ++dy)
        for (int dx = 0; dx < kSide; ++dx) {
            const int x = wrappedDistance(dx), y = wrappedDistance(dy);
            field.weight[dy * kSide + dx] =
                std::llround(kWeightScale * std::exp(-double(x * x + y * y) / (2 * kSigma * kSigma)));
        }
}

// Turns the dot at p on (+1) or off (-1), with the crowding it adds.
void toggle(Field& field, int p, int sign)
{
    field.on[p] = sign > 0;
    const int px = p % kSide, py = p / kSide;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int dx = (x - px + kSide) % kSide, dy = (y - py + kSide) % kSide;
            field.crowd[y * kSide + x] += sign * field.weight[dy * kSide + dx];
        }
}

// The most crowded place among those in the state given (the tightest
// cluster of dots when on, the most crowded gap when off) and the least
// crowded (the largest void). Ties go to the first place in row order.
int mostCrowded(const Field& field, bool state)
{
    int best = -1;
    for (int p = 0; p < kPixels; ++p)
        if ((field.on[p] != 0) == state && (best < 0 || field.crowd[p] > field.crowd[best]))
            best = p;
    return best;
}
int leastCrowded(const Field& field, bool state)
{
    int best = -1;
    for (int p = 0; p < kPixels; ++p)
        if ((field.on[p] != 0) == state && (best < 0 || field.crowd[p] < field.crowd[best]))
            best = p;
    return best;
}

std::array<std::uint16_t, kPixels> voidAndCluster()
{
    Field field;
    makeWeights(field);

    // A tenth of the places on, picked by a fixed linear congruential
    // sequence, then moved from the tightest cluster to the largest void
    // until a move would put the dot back where it came from.
    std::uint32_t state = 12345;
    const int initial = kPixels / 10;
    for (int placed = 0; placed < initial;) {
        state = state * 1664525u + 1013904223u;
        const int p = int((state >> 8) % kPixels);
        if (!field.on[p]) {
            toggle(field, p, +1);
            ++placed;
        }
    }
    for (;;) {
        const int cluster = mostCrowded(field, true);
        toggle(field, cluster, -1);
        const int gap = leastCrowded(field, false);
        toggle(field, gap, +1);
        if (gap == cluster)
            break;
    }
    const Field start = field;

    std::array<std::uint16_t, kPixels> rank{};
    // The first dots' order: take the tightest cluster away, one by one.
    for (int r = initial - 1; r >= 0; --r) {
        const int cluster = mostCrowded(field, true);
        toggle(field, cluster, -1);
        rank[cluster] = std::uint16_t(r);
    }
    // The rest: fill the largest void, one by one. Past half, the gaps are
    // the few and the pattern to keep even; the gap most crowded by other
    // gaps is the one least crowded by dots (the filter's weights add up to
    // the same at every place), so the same choice keeps them even too.
    field = start;
    for (int r = initial; r < kPixels; ++r) {
        const int gap = leastCrowded(field, false);
        toggle(field, gap, +1);
        rank[gap] = std::uint16_t(r);
    }
    return rank;
}

// The display widens a level by repeating its top bits.
int shown5(int level) { return level << 3 | level >> 2; }
int shown6(int level) { return level << 2 | level >> 4; }

double linearOf(int value)
{
    const double v = value / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// For every value: the highest level shown at or below it, and in 4096ths
// how many pixels take the next level up so that the light comes out right.
struct Step {
    int level;
    int share;
};
// The highest level shown at or below the value (levels widened by shown)
// and the share that takes the next one up.
template <int MaxLevel>
std::array<Step, 256> stepsOf(int (*shown)(int))
{
    std::array<Step, 256> steps{};
    for (int v = 0; v < 256; ++v) {
        int level = 0;
        while (level < MaxLevel && shown(level + 1) <= v)
            ++level;
        int share = 0;
        if (level < MaxLevel) {
            const double low = linearOf(shown(level)), high = linearOf(shown(level + 1));
            share = int(std::lround((linearOf(v) - low) / (high - low) * kPixels));
        }
        steps[std::size_t(v)] = {level, share};
    }
    return steps;
}

// For every 5-bit level: the blue levels that lie within one of the grey it
// shows (the grey's value x 63 / 255 in blue's levels).
struct Range {
    int low, high;
};
std::array<Range, 32> blueNearGreys()
{
    std::array<Range, 32> ranges{};
    for (int level = 0; level < 32; ++level) {
        const int grey = shown5(level) * 63;
        int low = 63, high = 0;
        for (int blue = 0; blue < 64; ++blue)
            if (std::abs(blue * 255 - grey) <= 255) {
                low = std::min(low, blue);
                high = std::max(high, blue);
            }
        ranges[std::size_t(level)] = {low, high};
    }
    return ranges;
}

template <std::size_t N>
void printSteps(const char* name, const std::array<Step, N>& steps)
{
    std::printf("inline constexpr std::array<LevelStepShare, %zu> %s = {{\n", N, name);
    for (std::size_t v = 0; v < N; ++v)
        std::printf("%s{%d, %d},", v % 8 == 0 ? (v == 0 ? "    " : "\n    ") : " ", steps[v].level, steps[v].share);
    std::printf("\n}};\n");
}

}  // namespace

int main()
{
    const std::array<std::uint16_t, kPixels> rank = voidAndCluster();
    std::printf("// What /BLUENOISE packs with, written by converter/tools/make_blue_noise.cpp\n"
                "// (cmake --build <dir> --target framepack_make_blue_noise). Do not edit.\n"
                "#pragma once\n\n#include <array>\n#include <cstdint>\n\n"
                "// The order in which the pixels of the tile light up as a grey rises:\n"
                "// blue noise by void-and-cluster.\n"
                "inline constexpr int kBlueNoiseSide = %d;\n"
                "inline constexpr std::array<std::uint16_t, %d> kBlueNoiseRanks = {\n",
                kSide, kPixels);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x)
            std::printf("%s%u,", x % 16 == 0 ? (x == 0 ? "    " : "\n    ") : " ", unsigned(rank[y * kSide + x]));
        std::printf("\n");
    }
    std::printf("};\n\n"
                "// For each 8-bit value, the highest level the display shows at or below\n"
                "// it, and in 4096ths the share of pixels that take the next level up so\n"
                "// that the area gives off the value's light.\n"
                "struct LevelStepShare {\n    std::uint8_t level;\n    std::uint16_t share;\n};\n");
    printSteps("kFiveBitSteps", stepsOf<31>(shown5));
    std::printf("// The same for blue's 6-bit levels.\n");
    printSteps("kSixBitSteps", stepsOf<63>(shown6));
    std::printf("// For each 5-bit level, the blue levels within one of the grey it shows.\n"
                "struct LevelRange {\n    std::uint8_t low;\n    std::uint8_t high;\n};\n"
                "inline constexpr std::array<LevelRange, 32> kBlueNearGreys = {{\n");
    const std::array<Range, 32> ranges = blueNearGreys();
    for (std::size_t level = 0; level < 32; ++level)
        std::printf("%s{%d, %d},", level % 8 == 0 ? (level == 0 ? "    " : "\n    ") : " ", ranges[level].low,
                    ranges[level].high);
    std::printf("\n}};\n");
    return 0;
}
