// The job's picture and sound settings: the defaults give exactly the
// commands the job always ran, each setting has the effect it promises in
// the real ffmpeg, and the settings file reads back what was written.
#include "job_settings.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <map>
#include <string>

namespace {

std::string Utf8(const CString& text)
{
    return QString::fromStdU16String(std::u16string(text.c_str())).toStdString();
}

// Runs ffmpeg quietly; fails the test when it fails.
std::string Ffmpeg(const std::vector<std::string>& arguments, const std::filesystem::path& folder)
{
    std::vector<std::string> all = {"-nostdin", "-hide_banner", "-y"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const RunResult result = runProgram("/usr/bin/ffmpeg", all, folder);
    EXPECT_EQ(result.status, 0) << result.err;
    return result.err;
}

// The picture ffmpeg makes of a still with the frames step's filter, as
// 8-bit RGB; sets width and height.
std::vector<std::uint8_t> FramesOf(const std::filesystem::path& still, const JobSettings& settings,
                                   const TempDir& dir, std::uint32_t& width, std::uint32_t& height)
{
    Ffmpeg({"-loglevel", "error", "-i", still.string(), "-vf", Utf8(FramesFilterOf(settings)), "-frames:v", "1",
            (dir / "frame.png").string()},
           dir.path());
    const Reference frame = decodeWithFfmpeg(dir / "frame.png");
    width = frame.width;
    height = frame.height;
    return frame.rgba;
}

}  // namespace

TEST(JobSettings, DefaultsAreTheCommandsTheJobAlwaysRan)
{
    const JobSettings defaults;
    EXPECT_EQ(Utf8(FramesFilterOf(defaults)), "scale=-1:64");
    EXPECT_TRUE(SoundFilterOf(defaults).IsEmpty());
    EXPECT_TRUE(ConverterOptionOf(defaults).IsEmpty());
}

TEST(JobSettings, EachChoiceHasItsFilterAndOption)
{
    JobSettings fit;
    fit.framing = Framing::FitWithBars;
    EXPECT_EQ(Utf8(FramesFilterOf(fit)), "scale=96:64:force_original_aspect_ratio=decrease,pad=96:64:(ow-iw)/2:(oh-ih)/2");
    JobSettings linear;
    linear.scaling = Scaling::LinearLight;
    EXPECT_EQ(Utf8(FramesFilterOf(linear)),
              "format=gbrpf32le,zscale=tin=iec61966-2-1:t=linear:npl=100,scale=-1:64:flags=lanczos,"
              "zscale=tin=linear:t=iec61966-2-1,format=rgb24");
    JobSettings sound;
    sound.loudness = Loudness::ForSmallSpeaker;
    sound.soundDither = true;
    EXPECT_EQ(Utf8(SoundFilterOf(sound)),
              "loudnorm=I=-16:TP=-1.5:LRA=11,aresample=30720:osf=u8:dither_method=triangular_hp");
    JobSettings levels;
    levels.levels = PictureLevels::OrderedDither;
    EXPECT_EQ(Utf8(ConverterOptionOf(levels)), "/dither");
    levels.levels = PictureLevels::Round;
    EXPECT_EQ(Utf8(ConverterOptionOf(levels)), "/round");
}

TEST(JobSettings, FileTextReadsBackAndSurvivesDamage)
{
    JobSettings chosen;
    chosen.framing = Framing::Stretch;
    chosen.scaling = Scaling::LinearLight;
    chosen.levels = PictureLevels::OrderedDither;
    chosen.loudness = Loudness::ForSmallSpeaker;
    chosen.soundDither = true;
    EXPECT_EQ(SettingsFromText(SettingsText(chosen)), chosen);
    EXPECT_EQ(SettingsFromText(SettingsText(JobSettings{})), JobSettings{});

    // Windows line ends, blanks, lines and values it does not know, no last
    // line end: what it knows counts, the rest stays at the defaults.
    const JobSettings read = SettingsFromText("framing = fit\r\nscaling=sideways\n# a note\ncolour=blue\n"
                                              "garbage\n\npicture=round");
    JobSettings expected;
    expected.framing = Framing::FitWithBars;
    expected.levels = PictureLevels::Round;
    EXPECT_EQ(read, expected);
    EXPECT_EQ(SettingsFromText(""), JobSettings{});
}

// A portrait and a wide picture, each filled with white: fitting leaves
// black bars of the sizes worked out by hand, stretching fills the frame,
// cropping keeps the 64 rows and the width in proportion.
TEST(JobSettings, FramingOfPortraitAndWidePictures)
{
    TempDir dir;
    struct Case {
        const char* size;
        Framing framing;
        std::uint32_t width, height;  // of ffmpeg's picture
        std::uint32_t firstWhite, endWhite;  // columns of row 32 that are white
    };
    const Case cases[] = {
        {"60x120", Framing::CropToFill, 32, 64, 0, 32},
        {"60x120", Framing::FitWithBars, 96, 64, 32, 64},   // 32 columns of picture in the middle
        {"60x120", Framing::Stretch, 96, 64, 0, 96},
        {"400x100", Framing::CropToFill, 256, 64, 0, 256},
        {"400x100", Framing::Stretch, 96, 64, 0, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " framing " + std::to_string(int(c.framing)));
        Ffmpeg({"-loglevel", "error", "-f", "lavfi", "-i", std::string("color=white:s=") + c.size, "-frames:v", "1",
                (dir / "still.png").string()},
               dir.path());
        JobSettings settings;
        settings.framing = c.framing;
        std::uint32_t width = 0, height = 0;
        const std::vector<std::uint8_t> rgba = FramesOf(dir / "still.png", settings, dir, width, height);
        ASSERT_EQ(width, c.width);
        ASSERT_EQ(height, c.height);
        for (std::uint32_t x = 0; x < width; ++x) {
            const bool white = x >= c.firstWhite && x < c.endWhite;
            EXPECT_EQ(rgba[(32 * width + x) * 4], white ? 255 : 0) << "column " << x;
        }
    }
    // The wide picture fitted: 96x24 of picture, 20 black rows above and below.
    Ffmpeg({"-loglevel", "error", "-f", "lavfi", "-i", "color=white:s=400x100", "-frames:v", "1",
            (dir / "still.png").string()},
           dir.path());
    JobSettings fit;
    fit.framing = Framing::FitWithBars;
    std::uint32_t width = 0, height = 0;
    const std::vector<std::uint8_t> rgba = FramesOf(dir / "still.png", fit, dir, width, height);
    ASSERT_EQ(width, 96u);
    ASSERT_EQ(height, 64u);
    for (std::uint32_t y = 0; y < 64; ++y)
        EXPECT_EQ(rgba[(y * 96 + 48) * 4], y >= 20 && y < 44 ? 255 : 0) << "row " << y;
}

// One-pixel stripes of black and white scaled to half their width: the
// default scaler averages the numbers (128), linear light the light (the
// sRGB value of half the light is 187.5).
TEST(JobSettings, LinearLightKeepsTheBrightnessOfStripes)
{
    TempDir dir;
    Ffmpeg({"-loglevel", "error", "-f", "lavfi", "-i", "color=black:s=192x128,format=gray,geq=lum='255*mod(X,2)'",
            "-frames:v", "1", "-pix_fmt", "rgb24", (dir / "stripes.png").string()},
           dir.path());
    for (const auto& [scaling, low, high] : {std::tuple{Scaling::Default, 126, 130}, {Scaling::LinearLight, 185, 189}}) {
        JobSettings settings;
        settings.scaling = scaling;
        std::uint32_t width = 0, height = 0;
        const std::vector<std::uint8_t> rgba = FramesOf(dir / "stripes.png", settings, dir, width, height);
        ASSERT_EQ(width, 96u);
        const int middle = rgba[(32 * width + 48) * 4 + 1];
        EXPECT_GE(middle, low) << "scaling " << int(scaling);
        EXPECT_LE(middle, high) << "scaling " << int(scaling);
    }
}

// A quiet movie's sound (-40 LUFS) as the sound step writes it for a small
// speaker: -16 LUFS within 1, true peak at most -1 dBTP (ffmpeg's ebur128).
TEST(JobSettings, LoudnessOfAQuietMovie)
{
    TempDir dir;
    JobSettings settings;
    settings.loudness = Loudness::ForSmallSpeaker;
    settings.soundDither = true;
    Ffmpeg({"-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=6,volume=-20dB",
            "-af", Utf8(SoundFilterOf(settings)), "-ac", "1", "-acodec", "pcm_u8", "-ar", "30720",
            (dir / "sound.wav").string()},
           dir.path());
    const std::string report =
        Ffmpeg({"-i", (dir / "sound.wav").string(), "-af", "ebur128=peak=true", "-f", "null", "-"}, dir.path());
    const std::size_t summary = report.find("Integrated loudness:");
    ASSERT_NE(summary, std::string::npos) << report;
    const double integrated = std::stod(report.substr(report.find("I:", summary) + 2));
    const double truePeak = std::stod(report.substr(report.find("Peak:", summary) + 5));
    EXPECT_NEAR(integrated, -16.0, 1.0);
    EXPECT_LE(truePeak, -1.0);
}
