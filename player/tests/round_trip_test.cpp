// Pictures and sound through the real Framepack into a .mox file and back
// out through Moxplay: every pixel must come back as the colour the
// converter packed, its top bits repeated, and every sample as it was.
#include "player_test_support.h"
#include "png_writer.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The colour the converter keeps of an 8-bit value, widened back: its top
// five (or six) bits, and below them again the top bits of the value.
int keptFive(int v)
{
    return (v & 0xF8) | (v >> 5);
}
int keptSix(int v)
{
    return (v & 0xFC) | (v >> 6);
}

std::vector<std::uint8_t> waveFile(const std::vector<std::uint8_t>& samples)
{
    const auto le32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F'};
    le32(file, 36 + static_cast<std::uint32_t>(samples.size()));
    for (char c : std::string("WAVEfmt "))
        file.push_back(static_cast<std::uint8_t>(c));
    le32(file, 16);
    for (std::uint8_t b : {1, 0, 1, 0})
        file.push_back(b);
    le32(file, 30720);
    le32(file, 30720);
    for (std::uint8_t b : {1, 0, 8, 0})
        file.push_back(b);
    for (char c : std::string("data"))
        file.push_back(static_cast<std::uint8_t>(c));
    le32(file, static_cast<std::uint32_t>(samples.size()));
    file.insert(file.end(), samples.begin(), samples.end());
    return file;
}

}  // namespace

TEST(RoundTrip, EveryValueOfEveryChannelThroughTheConverter)
{
    // Three 96x64 frames; over them each channel takes every 8-bit value
    // many times, in different company.
    TempDir dir;
    const auto colourOf = [](std::uint32_t frame, std::uint32_t x, std::uint32_t y) {
        const std::uint32_t i = y * 96 + x + frame * 6144;
        return std::array<std::uint16_t, 3>{static_cast<std::uint16_t>(i % 256),
                                            static_cast<std::uint16_t>((i * 7 + 3) % 256),
                                            static_cast<std::uint16_t>((i * 13 + 5 + i / 256) % 256)};
    };
    for (std::uint32_t frame = 0; frame < 3; ++frame)
        writePng((dir / ("c" + std::to_string(frame + 1) + ".png")).string(),
                 rgbImage(96, 64, [&](std::uint32_t x, std::uint32_t y) { return colourOf(frame, x, y); }));

    // The sound: two whole blocks and half of a third, which the converter
    // leaves silent.
    std::vector<std::uint8_t> samples;
    for (std::uint32_t i = 0; i < 2560; ++i)
        samples.push_back(static_cast<std::uint8_t>((i * 37) % 256));
    writeFileBytes(dir / "c.wav", waveFile(samples));

    ASSERT_EQ(runFramepack({"/video", "c1.png", "c.mox", "c.wav"}, dir.path()).status, 0);
    ASSERT_EQ(fs::file_size(dir / "c.mox"), 3u * 14336);
    RunResult run = runMoxplay({"--frames", "back", "--sound", "back.wav", "c.mox"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;

    std::uint32_t width = 0, height = 0, pictures = 0;
    const std::vector<std::uint8_t> rgb = decodeRgbWithFfmpeg(dir / "back%05d.png", width, height, pictures);
    ASSERT_EQ(pictures, 3u);
    for (std::uint32_t frame = 0; frame < 3; ++frame)
        for (std::uint32_t y = 0; y < 64; ++y)
            for (std::uint32_t x = 0; x < 96; ++x) {
                const auto colour = colourOf(frame, x, y);
                const std::uint8_t* got = &rgb[((frame * 64 + y) * 96 + x) * 3];
                ASSERT_EQ((std::array<int, 3>{got[0], got[1], got[2]}),
                          (std::array<int, 3>{keptFive(colour[0]), keptFive(colour[1]), keptSix(colour[2])}))
                    << "frame " << frame + 1 << " x " << x << " y " << y;
            }

    const std::vector<std::uint8_t> back = waveData(readFileBytes(dir / "back.wav"));
    ASSERT_EQ(back.size(), 3u * 1024);
    for (std::size_t i = 0; i < back.size(); ++i)
        ASSERT_EQ(back[i], i < 2048 ? samples[i] : 128) << "sample " << i;
}

TEST(RoundTrip, TheConvertersColourTable)
{
    // The colours the converter's own packing is checked by, each one
    // frame filled with it, and the colour Moxplay must give back.
    struct Colour {
        std::uint16_t red, green, blue;
        int shownRed, shownGreen, shownBlue;
    };
    const Colour table[] = {
        {0, 0, 0, 0, 0, 0},           {255, 0, 0, 255, 0, 0},       {0, 255, 0, 0, 255, 0},
        {0, 0, 255, 0, 0, 255},       {255, 255, 255, 255, 255, 255}, {200, 100, 50, 206, 99, 48},
        {7, 7, 3, 0, 0, 0},           {8, 8, 4, 8, 8, 4},
    };
    TempDir dir;
    int number = 1;
    for (const Colour& c : table) {
        char name[32];
        std::snprintf(name, sizeof name, "t%02d.png", number++);
        writePng((dir / name).string(), rgbImage(96, 64, [&](std::uint32_t, std::uint32_t) {
                     return std::array<std::uint16_t, 3>{c.red, c.green, c.blue};
                 }));
    }
    ASSERT_EQ(runFramepack({"t01.png", "t.mox"}, dir.path()).status, 0);
    const RunResult run = runMoxplay({"--info", "--frames", "b", "t.mox"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find("wrote")), "file: t.mox\nlayout: picture\nframes: 8\nduration: 0.267 s\n");
    std::uint32_t width = 0, height = 0, pictures = 0;
    const std::vector<std::uint8_t> rgb = decodeRgbWithFfmpeg(dir / "b%05d.png", width, height, pictures);
    ASSERT_EQ(pictures, 8u);
    for (std::size_t k = 0; k < 8; ++k) {
        const std::uint8_t* got = &rgb[k * 96 * 64 * 3 + 1000 * 3];
        EXPECT_EQ((std::array<int, 3>{got[0], got[1], got[2]}),
                  (std::array<int, 3>{table[k].shownRed, table[k].shownGreen, table[k].shownBlue}))
            << "colour " << k;
    }
}

TEST(RoundTrip, ARealMovieSplitByFfmpeg)
{
    // A 4:3 movie, so that the frames are 85 pixels wide and the record has
    // black margins; split as the front end splits it.
    TempDir dir;
    const auto ffmpeg = [&dir](const std::vector<std::string>& arguments) {
        std::vector<std::string> all = {"-nostdin", "-v", "error", "-y"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        const RunResult run = runProgram("/usr/bin/ffmpeg", all, dir.path());
        ASSERT_EQ(run.status, 0) << run.err;
    };
    ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=2", "-f", "lavfi", "-i",
            "sine=frequency=440:duration=1.9", "-pix_fmt", "yuv420p", "movie.mp4"});
    ffmpeg({"-i", "movie.mp4", "-ac", "1", "-acodec", "pcm_u8", "-ar", "30720", "clip.wav"});
    ffmpeg({"-i", "movie.mp4", "-r", "30", "-vf", "scale=-1:64", "-f", "image2", "clip%05d.png"});
    ASSERT_EQ(runFramepack({"/video", "clip00001.png", "clip.mox", "clip.wav"}, dir.path()).status, 0);
    const RunResult run = runMoxplay({"--frames", "back", "--sound", "back.wav", "clip.mox"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;

    std::uint32_t width = 0, height = 0, frames = 0;
    const std::vector<std::uint8_t> source = decodeRgbWithFfmpeg(dir / "clip%05d.png", width, height, frames);
    ASSERT_EQ(height, 64u);
    ASSERT_LT(width, 96u);
    std::uint32_t backWidth = 0, backHeight = 0, backFrames = 0;
    const std::vector<std::uint8_t> back = decodeRgbWithFfmpeg(dir / "back%05d.png", backWidth, backHeight, backFrames);
    ASSERT_EQ(backFrames, frames);
    // A picture narrower than the frame sits in its middle: (96 - width) / 2
    // black columns on the left, the rest on the right.
    const std::uint32_t left = (96 - width) / 2;
    for (std::uint32_t f = 0; f < frames; ++f)
        for (std::uint32_t y = 0; y < 64; ++y)
            for (std::uint32_t x = 0; x < 96; ++x) {
                const std::uint8_t* got = &back[((f * 64 + y) * 96 + x) * 3];
                std::array<int, 3> expected = {0, 0, 0};
                if (x >= left && x < left + width) {
                    const std::uint8_t* in = &source[((f * 64 + y) * width + (x - left)) * 3];
                    expected = {keptFive(in[0]), keptFive(in[1]), keptSix(in[2])};
                }
                ASSERT_EQ((std::array<int, 3>{got[0], got[1], got[2]}), expected)
                    << "frame " << f + 1 << " x " << x << " y " << y;
            }

    // The sound: the WAV's samples a whole block at a time, then 128 where
    // the track ran out (the tone stops before the picture).
    const std::vector<std::uint8_t> samples = waveData(readFileBytes(dir / "clip.wav"));
    const std::vector<std::uint8_t> heard = waveData(readFileBytes(dir / "back.wav"));
    ASSERT_EQ(heard.size(), std::size_t{frames} * 1024);
    const std::size_t whole = samples.size() / 1024 * 1024;
    ASSERT_LT(whole, heard.size());
    for (std::size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], i < whole ? samples[i] : 128) << "sample " << i;
}
