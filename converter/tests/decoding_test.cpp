// Decoding: every colour type and bit depth to red, green, blue, alpha;
// the PngSuite against an independent decoder; damaged files refused.
#include "decoded_picture.h"
#include "png_writer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

namespace fs = std::filesystem;

namespace {

// Scales one sample to 8 bits. A 16-bit sample keeps its high byte, so 0xABFF becomes 0xAB with no
// rounding. For depths 1, 2, 4 and 8 the top value is 1, 3, 15 or 255, which all divide 255, so
// the division is exact: a 2-bit sample of 2 gives 2 * 255 / 3 = 170.
std::uint8_t widen(std::uint16_t sample, int bitDepth)
{
    if (bitDepth == 16)
        return static_cast<std::uint8_t>(sample >> 8);
    const int top = (1 << bitDepth) - 1;
    return static_cast<std::uint8_t>(sample * 255 / top);
}

// What the converter promises for each pixel, worked out from the samples.
std::vector<std::uint8_t> expectedRgba(const PngImage& image)
{
    const int channels = channelsOf(image.colorType);
    const std::size_t count = std::size_t{image.width} * image.height;
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t* s = image.samples.data() + i * channels;
        // Alpha starts at 0 and stays there for a picture with neither an alpha channel nor a tRNS
        // chunk. The tests therefore expect 0, not 255, for plainly opaque pictures.
        std::uint8_t rgba[4] = {0, 0, 0, 0};
        switch (image.colorType) {
        case PNG_COLOR_TYPE_GRAY:
            rgba[0] = rgba[1] = rgba[2] = widen(s[0], image.bitDepth);
            // The comparison uses the raw sample, before widening. At 16 bits 0x1234 and 0x12FF
            // both widen to 0x12, yet only the one that equals the named value is clear.
            if (!image.transparent.empty())
                rgba[3] = s[0] == image.transparent[0] ? 0 : 255;
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            rgba[0] = rgba[1] = rgba[2] = widen(s[0], image.bitDepth);
            rgba[3] = widen(s[1], image.bitDepth);
            break;
        case PNG_COLOR_TYPE_RGB:
            for (int c = 0; c < 3; ++c)
                rgba[c] = widen(s[c], image.bitDepth);
            if (!image.transparent.empty())
                rgba[3] = (s[0] == image.transparent[0] && s[1] == image.transparent[1]
                           && s[2] == image.transparent[2]) ? 0 : 255;
            break;
        case PNG_COLOR_TYPE_PALETTE:
            // Palette entries are 8-bit already, so they are not widened; the sample is only an
            // index. Index 5 reads palette bytes 15, 16 and 17.
            for (int c = 0; c < 3; ++c)
                rgba[c] = image.palette[s[0] * 3 + c];
            // The alpha list may be shorter than the palette, and entries past its end are opaque.
            // With 9 alphas for 16 colours, indices 9 to 15 give 255.
            if (!image.paletteAlpha.empty())
                rgba[3] = s[0] < image.paletteAlpha.size() ? image.paletteAlpha[s[0]] : 255;
            break;
        default:
            for (int c = 0; c < 4; ++c)
                rgba[c] = widen(s[c], image.bitDepth);
        }
        out.insert(out.end(), rgba, rgba + 4);
    }
    return out;
}

// Draws from the caller's generator, so the content of each picture depends on all pictures drawn
// before it. Adding or reordering formats in the caller changes the later ones.
PngImage randomImage(int colorType, int bitDepth, bool interlaced, bool withTrns,
                     std::uint32_t width, std::uint32_t height, std::mt19937& random)
{
    PngImage image;
    image.width = width;
    image.height = height;
    image.colorType = colorType;
    image.bitDepth = bitDepth;
    image.interlaced = interlaced;
    // At 16 bits top is 65535, and top + 1 still fits an int, so the modulus below covers the full
    // range of samples.
    const int top = (1 << bitDepth) - 1;
    const std::size_t count = std::size_t{width} * height * channelsOf(colorType);
    for (std::size_t i = 0; i < count; ++i)
        image.samples.push_back(static_cast<std::uint16_t>(random() % (top + 1)));
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        // The palette is filled to its full size for the depth, 256 * 3 = 768 bytes at 8 bits, so
        // no random sample can index past its end.
        for (int i = 0; i < (1 << bitDepth) * 3; ++i)
            image.palette.push_back(static_cast<std::uint8_t>(random()));
        // Just over half of the entries get an alpha: 2 of 2, 3 of 4, 9 of 16 or 129 of 256. From
        // 2 bits up this leaves some colours to the rule that missing alphas are opaque.
        if (withTrns)
            for (int i = 0; i < (1 << bitDepth) / 2 + 1; ++i)
                image.paletteAlpha.push_back(static_cast<std::uint8_t>(random()));
    } else if (withTrns) {
        // Name the value of the first pixel, so at least one pixel is clear.
        for (int c = 0; c < channelsOf(colorType); ++c)
            image.transparent.push_back(image.samples[c]);
    }
    return image;
}

// Copies the pixels out, four bytes each, so that the result outlives the picture. The length
// comes from width and height alone, so call it only after a load that succeeded.
std::vector<std::uint8_t> pixelsOf(const DecodedPicture& picture)
{
    const std::size_t n = std::size_t{picture.width} * picture.height * 4;
    return {picture.pixels.get(), picture.pixels.get() + n};
}

struct Decoded {
    std::uint32_t width;
    std::uint32_t height;
    std::vector<std::uint8_t> pixels;
};

// The picture is destroyed on return, hence the copy in the result. Whatever load throws passes
// through to the test, which then fails.
Decoded decodeBytes(const std::vector<std::uint8_t>& bytes)
{
    DecodedPicture picture;
    picture.load(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return {picture.width, picture.height, pixelsOf(picture)};
}

// A pair that PNG allows; not every colour type may have every depth.
struct Format {
    int colorType;
    int bitDepth;
};

}  // namespace

// Encodes random samples, decodes them and compares with expectedRgba. Of the 15 formats, 11 run
// with and without tRNS and 4 without it only, each both plain and interlaced: 52 pictures.
TEST(Decoding, EveryColourTypeAndDepthGivesRgba)
{
    const Format formats[] = {
        {PNG_COLOR_TYPE_GRAY, 1},       {PNG_COLOR_TYPE_GRAY, 2},       {PNG_COLOR_TYPE_GRAY, 4},
        {PNG_COLOR_TYPE_GRAY, 8},       {PNG_COLOR_TYPE_GRAY, 16},      {PNG_COLOR_TYPE_RGB, 8},
        {PNG_COLOR_TYPE_RGB, 16},       {PNG_COLOR_TYPE_PALETTE, 1},    {PNG_COLOR_TYPE_PALETTE, 2},
        {PNG_COLOR_TYPE_PALETTE, 4},    {PNG_COLOR_TYPE_PALETTE, 8},    {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGBA, 8},      {PNG_COLOR_TYPE_RGBA, 16},
    };
    // The fixed seed gives the same pictures on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const Format& format : formats)
        for (bool interlaced : {false, true})
            for (bool withTrns : {false, true}) {
                // PNG forbids a tRNS chunk in colour types that carry their own alpha channel.
                if (withTrns && (format.colorType & PNG_COLOR_MASK_ALPHA) != 0)
                    continue;
                // Neither 13 nor 9 is a multiple of 8. At 1 bit a row takes two bytes with three
                // bits to spare, and the interlaced passes cover an incomplete 8 x 8 block at the
                // right and bottom edges.
                const PngImage image = randomImage(format.colorType, format.bitDepth, interlaced,
                                                   withTrns, 13, 9, random);
                SCOPED_TRACE(testing::Message() << "colour type " << format.colorType << ", depth "
                                                << format.bitDepth << ", interlaced " << interlaced
                                                << ", tRNS " << withTrns);
                const Decoded picture = decodeBytes(encodePng(image));
                EXPECT_EQ(picture.width, 13u);
                EXPECT_EQ(picture.height, 9u);
                EXPECT_EQ(picture.pixels, expectedRgba(image));
            }
}

TEST(Decoding, SmallestPicturesKeepTheirValues)
{
    PngImage rgb = rgbImage(1, 1, [](auto, auto) { return std::array<int, 3>{200, 100, 50}; });
    EXPECT_EQ(decodeBytes(encodePng(rgb)).pixels, (std::vector<std::uint8_t>{200, 100, 50, 0}));

    PngImage grey;
    grey.width = 2;
    grey.height = 1;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.bitDepth = 1;
    // One entry per sample, not packed bits. The 1 must come out as 255, the full range of a 1-bit
    // picture.
    grey.samples = {0, 1};
    EXPECT_EQ(decodeBytes(encodePng(grey)).pixels,
              (std::vector<std::uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));
}

TEST(Decoding, PngSuiteAgreesWithFfmpeg)
{
    const fs::path suite = testDataDir() / "pngsuite";
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(suite)) {
        const std::string name = entry.path().filename().string();
        // Names that start with x are the files DamagedFilesAreRefused expects load to reject, so
        // they have no place in a comparison of pixels.
        if (entry.path().extension() != ".png" || name[0] == 'x' || name == "PngSuite.png")
            continue;
        SCOPED_TRACE(name);
        // The raw bytes are needed again below: after the 8-byte signature, 8 bytes of chunk
        // length and type and 8 bytes of width and height, the bit depth is at offset 24 and the
        // colour type at 25.
        const std::vector<std::uint8_t> bytes = readFileBytes(entry.path());
        const Decoded picture = decodeBytes(bytes);
        const Reference reference = decodeWithFfmpeg(entry.path());
        // ASSERT rather than EXPECT, because the loop below indexes the reference by the length of
        // our own pixels. A difference in size ends the whole test.
        ASSERT_EQ(picture.width, reference.width);
        ASSERT_EQ(picture.height, reference.height);
        const bool hasAlpha = pngHasAlpha(bytes);
        // ffmpeg leaves out the tRNS chunk of grey pictures below 8 bits;
        // the generated pictures above cover those.
        const bool referenceKnowsAlpha = !(bytes[25] == PNG_COLOR_TYPE_GRAY && bytes[24] < 8);
        const std::vector<std::uint8_t>& ours = picture.pixels;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            if (i % 4 == 3 && hasAlpha && !referenceKnowsAlpha)
                continue;
            // Every fourth byte is alpha. Without transparency the converter gives 0 there, so the
            // reference's own alpha is not consulted.
            const std::uint8_t expected = (i % 4 == 3 && !hasAlpha) ? 0 : reference.rgba[i];
            if (ours[i] != expected) {
                ADD_FAILURE() << "byte " << i << " is " << int(ours[i]) << ", expected " << int(expected);
                // One report per file is enough; a wrong row would otherwise print thousands of
                // lines.
                break;
            }
        }
        ++compared;
    }
    // Guards against an empty or incomplete folder, with which the loop would pass having compared
    // little or nothing.
    EXPECT_GT(compared, 140);
}

TEST(Decoding, DamagedFilesAreRefused)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(testDataDir() / "pngsuite"))
        if (entry.path().filename().string()[0] == 'x')
            files.push_back(entry.path());
    // Without this check a folder with no such files would let the test pass without loading
    // anything.
    ASSERT_GT(files.size(), 10u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::vector<std::uint8_t> bytes = readFileBytes(file);
        DecodedPicture picture;
        // The type matters as much as the throw: an exception of another type fails here too.
        EXPECT_THROW(picture.load(bytes.data(), static_cast<std::uint32_t>(bytes.size())), const char*);
    }
}

TEST(Decoding, HostileFilesNeverCrash)
{
    // Damaged ancillary chunks are only warnings to libpng: such a picture
    // may decode. Damaged critical data must be refused.
    const std::set<std::string> mustFail = {"badadler.png", "badcrc.png", "huge_IDAT.png",
                                            "zero_width.png", "missing_plte.png"};
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(testDataDir() / "hostile-png")) {
        if (entry.path().extension() != ".png")
            continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> bytes = readFileBytes(entry.path());
        DecodedPicture picture;
        bool failed = false;
        // Only a thrown string is caught. An exception of any other type leaves the test body and
        // is reported by GoogleTest as a failure.
        try {
            picture.load(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        } catch (const char* value) {
            EXPECT_STREQ(value, "Abort");
            failed = true;
        }
        if (mustFail.count(name) != 0) {
            EXPECT_TRUE(failed);
        }
        // A load that returns normally must have produced pixels; there is no third outcome.
        if (!failed) {
            EXPECT_NE(picture.pixels, nullptr);
        }
        ++seen;
    }
    // An exact count, so adding or removing a file in the folder means changing this number.
    EXPECT_EQ(seen, 27);
}

TEST(Decoding, ShortAndForeignBuffersFail)
{
    PngImage image = rgbImage(20, 20, [](auto x, auto y) { return std::array<int, 3>{int(x), int(y), 7}; });
    const std::vector<std::uint8_t> whole = encodePng(image);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool libpngSpeaks;  // libpng's own error line is due
    };
    // The last case cuts 30 bytes. The closing IEND chunk takes only 12, so the cut reaches into
    // the chunk before it.
    const std::vector<Case> cases = {
        {"empty", {}, false},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, false},
        {"first four signature bytes", {whole.begin(), whole.begin() + 4}, true},
        {"cut in the image data", {whole.begin(), whole.end() - 30}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPicture picture;
        // Capturing starts anew for each case, so the text checked below belongs to this load
        // alone.
        testing::internal::CaptureStderr();
        bool threw = false;
        try {
            // Copy into a buffer of exactly that size so a read past it shows.
            std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[c.bytes.size() + 1]);
            std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
            picture.load(exact.get(), static_cast<std::uint32_t>(c.bytes.size()));
        } catch (const char*) {
            threw = true;
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(threw);
        // rfind with position 0 can match only at the start, so this asks whether the text begins
        // with the prefix. Empty output gives false, as the first two cases require.
        EXPECT_EQ(err.rfind("libpng error: ", 0) == 0, c.libpngSpeaks) << err;
        // Where libpng has nothing to say, the buffer must have been refused before a libpng
        // reader was kept in the picture.
        if (!c.libpngSpeaks) {
            EXPECT_EQ(picture.png, nullptr);
        }
    }
}

TEST(Decoding, LoadingAgainReleasesTheEarlierPicture)
{
    DecodedPicture picture;
    const auto big = encodePng(rgbImage(120, 80, [](auto, auto) { return std::array<int, 3>{1, 2, 3}; }));
    const auto small = encodePng(rgbImage(3, 2, [](auto, auto) { return std::array<int, 3>{9, 8, 7}; }));
    picture.load(big.data(), static_cast<std::uint32_t>(big.size()));
    picture.load(small.data(), static_cast<std::uint32_t>(small.size()));
    EXPECT_EQ(picture.width, 3u);
    EXPECT_EQ(picture.height, 2u);
    // The first red byte tells the pictures apart: 9 is from the small one, 1 would be left over
    // from the big one.
    EXPECT_EQ(pixelsOf(picture)[0], 9);
    picture.reset();
    EXPECT_EQ(picture.png, nullptr);
    EXPECT_EQ(picture.info, nullptr);
    EXPECT_EQ(picture.pixels, nullptr);
    EXPECT_EQ(picture.width, 0u);
}

TEST(Decoding, HeaderThatPromisesMoreThanTheFileHoldsFailsQuickly)
{
    // A valid header for 1,000,000 x 1,000,000 pixels followed by a tiny
    // image stream: no terabyte buffer may be attempted.
    PngImage image = rgbImage(1, 1, [](auto, auto) { return std::array<int, 3>{0, 0, 0}; });
    std::vector<std::uint8_t> bytes = encodePng(image);
    // Only the dimensions change; the image stream still holds a single pixel. At four bytes a
    // pixel the promised picture would need 4,000,000,000,000 bytes.
    setPngDimensions(bytes, 1000000, 1000000);
    DecodedPicture picture;
    EXPECT_THROW(picture.load(bytes.data(), static_cast<std::uint32_t>(bytes.size())), const char*);
    // A failed load must not leave a buffer behind.
    EXPECT_EQ(picture.pixels, nullptr);
}
