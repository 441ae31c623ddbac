// The job's picture and sound settings: the defaults give exactly the
// commands the job always ran, each setting has the effect it promises in
// the real ffmpeg, and the settings file reads back what was written.
#include "job_settings.h"

#include "job_commands.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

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

// Makes a still picture from one of ffmpeg's generators.
void MakeStill(const std::string& source, const std::filesystem::path& still, const TempDir& dir)
{
    Ffmpeg({"-loglevel", "error", "-f", "lavfi", "-i", source, "-frames:v", "1", "-pix_fmt", "rgb24", still.string()},
           dir.path());
}

// The sound track the job's own sound step writes from a movie, with these
// settings: its command's arguments, run by the system's ffmpeg.
std::filesystem::path SoundTrackOf(const std::filesystem::path& movie, const JobSettings& settings, const TempDir& dir)
{
    const JobPaths paths = JobPathsOf(CString((dir / "Reelwright").u16string()), CString(movie.u16string()));
    std::filesystem::create_directories(dir / "temp");
    const ToolCommand command = SoundTrackCommand(paths, CString(dir.path().u16string()), settings);
    std::vector<std::string> arguments = {"-y", "-loglevel", "error"};
    for (const CString& argument : command.arguments)
        arguments.push_back(Utf8(argument));
    const RunResult result = runProgram("/usr/bin/ffmpeg", arguments, dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
    return dir / "temp" / (movie.stem().string() + ".wav");
}

// Integrated loudness and true peak of a WAV file, by ffmpeg's ebur128.
std::pair<double, double> LoudnessOf(const std::filesystem::path& wave, const TempDir& dir)
{
    const std::string report =
        Ffmpeg({"-i", wave.string(), "-af", "ebur128=peak=true", "-f", "null", "-"}, dir.path());
    const std::size_t summary = report.find("Integrated loudness:");
    if (summary == std::string::npos) {
        ADD_FAILURE() << report;
        return {0, 0};
    }
    return {std::stod(report.substr(report.find("I:", summary) + 2)),
            std::stod(report.substr(report.find("Peak:", summary) + 5))};
}

// The mean of an unsigned 8-bit mono WAV file's samples, in steps from 128.
double MeanOfSamples(const std::filesystem::path& wave)
{
    const std::vector<std::uint8_t> file = readFileBytes(wave);
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::uint32_t size = file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16 | std::uint32_t(file[at + 7]) << 24;
        if (std::equal(file.begin() + at, file.begin() + at + 4, "data")) {
            const std::size_t end = std::min<std::size_t>(file.size(), at + 8 + std::size_t{size});
            double sum = 0;
            for (std::size_t i = at + 8; i < end; ++i)
                sum += double(file[i]) - 128.0;
            return end > at + 8 ? sum / double(end - at - 8) : 0.0;
        }
        at += 8 + std::size_t{size} + (size & 1);
    }
    ADD_FAILURE() << "no samples in " << wave;
    return 0;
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
              "format=gbrpf32le,zscale=tin=iec61966-2-1:t=linear:npl=100,format=gbrp16le,extractplanes=r+g+b[r][g][b];"
              "[r]scale=-1:64:flags=area[r2];[g]scale=-1:64:flags=area[g2];[b]scale=-1:64:flags=area[b2];"
              "[g2][b2][r2]mergeplanes=0x001020:gbrp16le,zscale=tin=linear:t=iec61966-2-1,format=rgb24");
    JobSettings fill;
    fill.framing = Framing::Fill;
    EXPECT_EQ(Utf8(FramesFilterOf(fill)), "scale=96:64:force_original_aspect_ratio=increase,crop=96:64");
    fill.scaling = Scaling::LinearLight;
    EXPECT_EQ(Utf8(FramesFilterOf(fill)),
              "format=gbrpf32le,zscale=tin=iec61966-2-1:t=linear:npl=100,format=gbrp16le,extractplanes=r+g+b[r][g][b];"
              "[r]scale=96:64:force_original_aspect_ratio=increase:flags=area[r2];"
              "[g]scale=96:64:force_original_aspect_ratio=increase:flags=area[g2];"
              "[b]scale=96:64:force_original_aspect_ratio=increase:flags=area[b2];"
              "[g2][b2][r2]mergeplanes=0x001020:gbrp16le,zscale=tin=linear:t=iec61966-2-1,format=rgb24,crop=96:64");
    JobSettings sound;
    sound.loudness = Loudness::ForSmallSpeaker;
    sound.soundDither = true;
    EXPECT_EQ(Utf8(SoundFilterOf(sound)),
              "aformat=channel_layouts=mono,loudnorm=I=-16:TP=-1.5:LRA=11,"
              "aresample=30720:osf=u8:dither_method=triangular_hp:internal_sample_fmt=fltp");
    sound.loudness = Loudness::AsItIs;
    EXPECT_EQ(Utf8(SoundFilterOf(sound)),
              "aformat=channel_layouts=mono,aresample=30720:osf=u8:dither_method=triangular_hp:internal_sample_fmt=fltp");
    JobSettings levels;
    levels.levels = PictureLevels::OrderedDither;
    EXPECT_EQ(Utf8(ConverterOptionOf(levels)), "/dither");
    levels.levels = PictureLevels::Round;
    EXPECT_EQ(Utf8(ConverterOptionOf(levels)), "/round");
    levels.levels = PictureLevels::BlueNoise;
    EXPECT_EQ(Utf8(ConverterOptionOf(levels)), "/bluenoise");
}

// The work files' line is written only when they go, so that the file of
// every older setting reads and writes as it did.
TEST(JobSettings, WorkFilesAreKeptUnlessTheFileSaysRemove)
{
    JobSettings removing;
    removing.removeWorkFiles = true;
    EXPECT_EQ(SettingsText(removing),
              "framing=crop\nscaling=default\npicture=truncate\nloudness=as-is\nsound-dither=off\nwork-files=remove\n");
    EXPECT_EQ(SettingsFromText(SettingsText(removing)), removing);
    EXPECT_FALSE(SettingsFromText("work-files=keep\n").removeWorkFiles);
    EXPECT_FALSE(SettingsFromText("work-files=yes\n").removeWorkFiles);
    EXPECT_FALSE(JobSettings{}.removeWorkFiles);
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
    chosen.framing = Framing::Fill;
    chosen.levels = PictureLevels::BlueNoise;
    EXPECT_EQ(SettingsText(chosen),
              "framing=fill\nscaling=linear-light\npicture=blue-noise\nloudness=small-speaker\nsound-dither=on\n");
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
        {"60x120", Framing::MiddleColumns, 32, 64, 0, 32},
        {"60x120", Framing::FitWithBars, 96, 64, 32, 64},   // 32 columns of picture in the middle
        {"60x120", Framing::Stretch, 96, 64, 0, 96},
        {"400x100", Framing::MiddleColumns, 256, 64, 0, 256},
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

// Crop to fill covers the frame whatever the movie's shape: a picture of
// white with a black cross through its centre, portrait (9:16), 4:3 and
// 2.39:1, comes out 96x64 with white at all four edges and the cross in
// the middle, in both scalings. The default's cut leaves the portrait and
// 4:3 pictures narrower than 96 (Framepack puts black beside them).
TEST(JobSettings, CropToFillCoversTheFrameOfEveryShape)
{
    TempDir dir;
    struct Case {
        const char* size;
        std::uint32_t middleColumnsWidth;  // what the default's filter leaves
    };
    for (const Case& c : {Case{"180x320", 36}, Case{"240x180", 85}, Case{"430x180", 153}}) {
        MakeStill(std::string("color=white:s=") + c.size
                      + ",drawbox=x=iw/2-iw/32:y=0:w=iw/16:h=ih:color=black:t=fill"
                        ",drawbox=x=0:y=ih/2-ih/32:w=iw:h=ih/16:color=black:t=fill",
                  dir / "still.png", dir);
        for (Scaling scaling : {Scaling::Default, Scaling::LinearLight}) {
            SCOPED_TRACE(std::string(c.size) + " scaling " + std::to_string(int(scaling)));
            JobSettings settings;
            settings.scaling = scaling;
            std::uint32_t width = 0, height = 0;
            FramesOf(dir / "still.png", settings, dir, width, height);
            EXPECT_EQ(width, c.middleColumnsWidth);
            settings.framing = Framing::Fill;
            const std::vector<std::uint8_t> rgba = FramesOf(dir / "still.png", settings, dir, width, height);
            ASSERT_EQ(width, 96u);
            ASSERT_EQ(height, 64u);
            const auto green = [&](std::uint32_t x, std::uint32_t y) { return int(rgba[(y * 96 + x) * 4 + 1]); };
            for (std::uint32_t y : {0u, 10u, 53u, 63u}) {
                EXPECT_GT(green(0, y), 200) << y;
                EXPECT_GT(green(95, y), 200) << y;
                EXPECT_LT(green(47, y) + green(48, y), 256) << y;  // the cross's upright
            }
            for (std::uint32_t x : {0u, 20u, 75u, 95u}) {
                EXPECT_GT(green(x, 0), 200) << x;
                EXPECT_GT(green(x, 63), 200) << x;
                EXPECT_LT(green(x, 31) + green(x, 32), 256) << x;  // its bar
            }
        }
    }
}

// Scaling in linear light averages the light under each pixel: beside a
// bright rail across a grey of 80 (the reference, the light's mean, is 80 or
// brighter everywhere) no pixel comes out darker than the grey, in every
// framing that shows the rail; Lanczos drew it with black outlines. A step
// from black to white at a place where the frame's pixels meet stays a step
// from 0 to 255 within one pixel: as sharp as the frame can show it.
TEST(JobSettings, LinearLightDrawsNoOutlineBesideABrightEdge)
{
    TempDir dir;
    MakeStill("color=0x505050:s=320x180,drawbox=x=0:y=100:w=iw:h=3:color=white:t=fill"
              ",drawbox=x=150:y=0:w=3:h=ih:color=white:t=fill",
              dir / "rail.png", dir);
    for (Framing framing : {Framing::MiddleColumns, Framing::Fill, Framing::Stretch}) {
        SCOPED_TRACE(int(framing));
        JobSettings settings;
        settings.framing = framing;
        settings.scaling = Scaling::LinearLight;
        std::uint32_t width = 0, height = 0;
        const std::vector<std::uint8_t> rgba = FramesOf(dir / "rail.png", settings, dir, width, height);
        int darkest = 255;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            darkest = std::min({darkest, int(rgba[i]), int(rgba[i + 1]), int(rgba[i + 2])});
        EXPECT_GE(darkest, 79);
    }

    MakeStill("color=black:s=192x128,drawbox=x=96:y=0:w=96:h=128:color=white:t=fill", dir / "step.png", dir);
    JobSettings stretch;
    stretch.framing = Framing::Stretch;
    stretch.scaling = Scaling::LinearLight;
    std::uint32_t width = 0, height = 0;
    const std::vector<std::uint8_t> rgba = FramesOf(dir / "step.png", stretch, dir, width, height);
    ASSERT_EQ(width, 96u);
    for (std::uint32_t x = 0; x < 96; ++x)
        EXPECT_EQ(rgba[(32 * 96 + x) * 4], x < 48 ? 0 : 255) << "column " << x;
}

// Flat colours of a movie in limited-range YUV, tagged BT.601 or BT.709,
// come out of the linear-light frames step as ffmpeg's own conversion of
// the same frame through the same light curve, unscaled, gives them (a flat
// picture scaled is the same flat picture), within half a value; and both
// within one value of what the matrix gives worked by hand (R = Y' + 2(1 -
// Kr) Pr, B = Y' + 2(1 - Kb) Pb, G from Y' = Kr R + Kg G + Kb B; Y' = (Y -
// 16) / 219, Pb and Pr = (C - 128) / 224; clipped to 0..1, times 255), since
// ffmpeg's own conversion rounds by the processor's code path (a red of 0.38
// is 0 on one machine, 1 on another). Saturated colours with one channel
// near black are the ones that showed it: the scaler's own YUV on the way
// from planar RGB to planar RGB put a flat blue's red at 2 and a green's blue
// at 3.
TEST(JobSettings, LinearLightKeepsTheColoursOfAFlatMovie)
{
    struct Colour {
        std::uint8_t y, u, v;
        double red, green, blue;
    };
    struct Movie {
        const char* matrix;
        std::vector<Colour> colours;
    };
    const Movie movies[] = {
        {"smpte170m",
         {{41, 240, 110, 0.38, 0.0, 255.0},
          {145, 54, 34, 0.18, 255.0, 0.93},
          {82, 90, 35, 0.0, 167.34, 0.19},
          {180, 128, 128, 190.96, 190.96, 190.96}}},
        {"bt709", {{41, 240, 110, 0.0, 14.82, 255.0}, {145, 54, 34, 0.0, 216.08, 0.0}, {60, 200, 90, 0.0, 56.13, 203.33}}},
    };
    constexpr std::size_t kWidth = 128, kHeight = 96;  // scaled to 85x64
    for (const Movie& movie : movies) {
        SCOPED_TRACE(movie.matrix);
        TempDir dir;
        // One frame of each colour, 4:2:0, losslessly kept.
        std::string yuv;
        for (const Colour& c : movie.colours)
            yuv += std::string(kWidth * kHeight, char(c.y)) + std::string(kWidth * kHeight / 4, char(c.u))
                   + std::string(kWidth * kHeight / 4, char(c.v));
        writeFileBytes(dir / "flat.yuv", std::vector<std::uint8_t>(yuv.begin(), yuv.end()));
        Ffmpeg({"-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", "128x96", "-r", "30", "-i",
                (dir / "flat.yuv").string(), "-c:v", "ffv1", "-color_range", "tv", "-colorspace", movie.matrix,
                "-color_primaries", movie.matrix, "-color_trc", movie.matrix, (dir / "flat.mkv").string()},
               dir.path());
        const JobPaths paths =
            JobPathsOf(CString((dir / "Reelwright").u16string()), CString((dir / "flat.mkv").u16string()));
        std::filesystem::create_directories(dir / "temp");
        JobSettings settings;
        settings.scaling = Scaling::LinearLight;
        const ToolCommand command = FramesCommand(paths, CString(dir.path().u16string()), settings);
        std::vector<std::string> arguments = {"-y", "-loglevel", "error"};
        for (const CString& argument : command.arguments)
            arguments.push_back(Utf8(argument));
        const RunResult result = runProgram("/usr/bin/ffmpeg", arguments, dir.path());
        ASSERT_EQ(result.status, 0) << result.err;
        Ffmpeg({"-loglevel", "error", "-i", (dir / "flat.mkv").string(), "-vf",
                "format=gbrpf32le,zscale=tin=iec61966-2-1:t=linear:npl=100,format=gbrp16le,"
                "zscale=tin=linear:t=iec61966-2-1,format=rgb24",
                (dir / "own%05d.png").string()},
               dir.path());
        for (std::size_t k = 0; k < movie.colours.size(); ++k) {
            const Colour& c = movie.colours[k];
            SCOPED_TRACE(std::to_string(c.y) + "," + std::to_string(c.u) + "," + std::to_string(c.v));
            const std::string number = std::to_string(k + 1);
            const std::string digits = std::string(5 - number.size(), '0') + number;
            const Reference frame = decodeWithFfmpeg(dir / "temp" / ("flat" + digits + ".png"));
            const Reference own = decodeWithFfmpeg(dir / ("own" + digits + ".png"));
            ASSERT_EQ(frame.height, 64u);
            const std::uint8_t* middle = &frame.rgba[(32 * std::size_t(frame.width) + frame.width / 2) * 4];
            const std::uint8_t* unscaled = &own.rgba[(48 * std::size_t(own.width) + own.width / 2) * 4];
            const double hand[3] = {c.red, c.green, c.blue};
            for (int channel = 0; channel < 3; ++channel) {
                SCOPED_TRACE("channel " + std::to_string(channel));
                EXPECT_NEAR(middle[channel], unscaled[channel], 0.5);
                EXPECT_NEAR(middle[channel], hand[channel], 1.0);
            }
        }
    }
}

// The loudness setting brings the mono track that the device plays to -16
// LUFS within 1 LU, and its true peak to -1 dBTP at most (ffmpeg's ebur128
// on the track the sound step writes): from mono, from stereo whose
// channels are the same and from stereo whose channels are unrelated (a
// measure of the stereo before the mix counted both channels and left the
// track 3 to 6 dB short), quiet (-40 LUFS) or loud (about -6 LUFS).
TEST(JobSettings, LoudnessOfTheMonoTrackFromMonoAndStereo)
{
    TempDir dir;
    const std::string tone = "sine=frequency=440:sample_rate=48000:duration=6";
    const std::string other = "sine=frequency=1000:sample_rate=48000:duration=6";
    struct Case {
        const char* name;
        std::string source;
    };
    const Case cases[] = {
        {"mono", tone + ",volume=-20dB"},
        {"identical", tone + ",volume=-20dB,pan=stereo|c0=c0|c1=c0"},
        {"unrelated",
         tone + ",volume=-20dB[a];" + other + ",volume=-20dB[b];[a][b]join=inputs=2:channel_layout=stereo[out0]"},
        {"loud", tone + ",volume=15dB,pan=stereo|c0=c0|c1=c0"},
    };
    JobSettings settings;
    settings.loudness = Loudness::ForSmallSpeaker;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path movie = dir / (std::string(c.name) + ".wav");
        Ffmpeg({"-loglevel", "error", "-f", "lavfi", "-i", c.source, "-c:a", "pcm_s16le", movie.string()}, dir.path());
        const auto [integrated, truePeak] = LoudnessOf(SoundTrackOf(movie, settings, dir), dir);
        EXPECT_NEAR(integrated, -16.0, 1.0);
        EXPECT_LE(truePeak, -1.0);
    }
}

// The sound dither's cut from 16-bit samples to 8 rounds: the mean of a
// silent 16-bit track (stereo PCM, as in an .avi) and of a faint one stays
// within 0.05 of a step of silence, where the cut of 16-bit samples
// truncated and lost half a step.
TEST(JobSettings, SoundDitherKeepsTheMeanOfSixteenBitSound)
{
    TempDir dir;
    JobSettings settings;
    settings.soundDither = true;
    for (const char* source : {"anullsrc=r=48000:cl=stereo,atrim=duration=4",
                               "anoisesrc=r=48000:a=0.01:d=4,pan=stereo|c0=c0|c1=c0"}) {
        SCOPED_TRACE(source);
        Ffmpeg({"-loglevel", "error", "-f", "lavfi", "-i", source, "-c:a", "pcm_s16le", (dir / "movie.avi").string()},
               dir.path());
        EXPECT_LE(std::abs(MeanOfSamples(SoundTrackOf(dir / "movie.avi", settings, dir))), 0.05);
    }
}
