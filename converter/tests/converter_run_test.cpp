// The converter run end to end: Framepack started as a user starts it, its
// standard output byte for byte, its exit status and the .mox it leaves.
#include "console_texts.h"
#include "decoded_picture.h"
#include "frame_packing.h"
#include "png_writer.h"
#include "sound_track.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <clocale>
#include <functional>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kBanner = std::string(texts::kTitle) + " version.1.01\n";
const std::string kHelp = "Usage : " + std::string(texts::kTitle)
                          + " [option] [png file] [output file(.mox)] [wav file]\n\n"
                            "Option : /HELP            Display help message.\n"
                            "         /VIDEO           Video mode: each frame followed by its sound from the WAV file.\n"
                            "         /ROUND           Round each colour to the nearest 5- or 6-bit level.\n"
                            "         /DITHER          Dither colours with a fixed 8x8 pattern (the same in every "
                            "frame).\n"
                            "         /BLUENOISE       Dither colours with a fixed 64x64 blue-noise pattern, in linear "
                            "light.\n";
constexpr int kHelpStatus = 255;  // -1 as a shell sees it

// A picture that differs from frame to frame.
PngImage framePicture(int frame, std::uint32_t width = 96, std::uint32_t height = 64)
{
    // The frame number shifts each colour by a different amount, so a missing, repeated or swapped
    // frame changes the output: pixel (0, 0) is (40, 1, 7) in frame 1 and (80, 2, 14) in frame 2.
    return rgbImage(width, height, [frame](std::uint32_t x, std::uint32_t y) {
        return std::array<int, 3>{int((x * 3 + frame * 40) % 256), int((y * 4 + frame) % 256),
                                  int((x + y + frame * 7) % 256)};
    });
}

// Works out the expected record with the converter's own decoder and packer, called in this
// process. The tests built on it therefore check which frames go out, in what order and with which
// level step, and not the packing itself.
std::vector<std::uint8_t> recordOf(const PngImage& image, LevelStep step = LevelStep::Truncate)
{
    const std::vector<std::uint8_t> bytes = encodePng(image);
    DecodedPicture picture;
    picture.load(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    FrameRecord record;
    packFrame(picture, record, step);
    return {record.begin(), record.end()};
}

// Silence is 512, 0x0200, which low byte first gives 00 02 for each of the block's words.
std::vector<std::uint8_t> silentBlock()
{
    std::vector<std::uint8_t> block;
    for (std::uint32_t i = 0; i < kSoundBlockSamples; ++i) {
        block.push_back(0x00);
        block.push_back(0x02);
    }
    return block;
}

std::vector<std::uint8_t> join(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A mono 8-bit WAV file whose samples count up.
std::vector<std::uint8_t> countingWave(std::uint32_t samples)
{
    // The header up to the data size: a 16-byte "fmt " chunk with format 1, one channel, 0x7800
    // samples a second, as many bytes a second, one byte a sample and 8 bits. The zeros after RIFF
    // hold the place of a size not known yet.
    std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                      'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                                      0, 0x78, 0, 0, 0, 0x78, 0, 0, 1, 0, 8, 0,
                                      'd', 'a', 't', 'a'};
    for (int shift = 0; shift < 32; shift += 8)
        file.push_back(static_cast<std::uint8_t>(samples >> shift));
    for (std::uint32_t i = 0; i < samples; ++i)
        file.push_back(static_cast<std::uint8_t>(i * 7));
    // The RIFF size leaves out the first 8 bytes, and parseWave adds them back to find where the
    // form ends. With 2548 samples the file has 2592 bytes and the field holds 2584.
    const auto riffSize = static_cast<std::uint32_t>(file.size() - 8);
    for (int i = 0; i < 4; ++i)
        file[4 + i] = static_cast<std::uint8_t>(riffSize >> (8 * i));
    return file;
}

// Works out the words straight from the sample formula of countingWave, without SoundTrack. The
// cast wraps the sample to a byte before the scaling by 4: sample 36 is 252 and gives 1008, bytes
// F0 03, while sample 37 wraps from 259 to 3 and gives 12.
std::vector<std::uint8_t> blockOfCountingWave(std::uint32_t block)
{
    std::vector<std::uint8_t> out;
    for (std::uint32_t i = 0; i < kSoundBlockSamples; ++i) {
        const std::uint32_t word = static_cast<std::uint8_t>((block * kSoundBlockSamples + i) * 7) * 4u;
        out.push_back(static_cast<std::uint8_t>(word));
        out.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return out;
}

std::string converting(const std::string& name)
{
    return "Converting " + name + "\n";
}

// GoogleTest makes a new fixture for each test, so each has a TempDir of its own. Framepack runs
// with that folder as its working directory, which is why the tests can pass bare file names. The
// members are public because the case tables reach them from lambdas through a ConverterRun
// reference.
class ConverterRun : public testing::Test {
public:
    void frame(const std::string& name, const PngImage& image) { writePng(dir.path() / name, image); }
    void frames(const std::string& prefix, int count)
    {
        // Numbers start at 1 and take four digits, as in clip0001.png; file i holds
        // framePicture(i), so recordOf(framePicture(i)) is what it must turn into.
        for (int i = 1; i <= count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%s%04d.png", prefix.c_str(), i);
            frame(name, framePicture(i));
        }
    }
    RunResult run(const std::vector<std::string>& arguments) { return runFramepack(arguments, dir.path()); }
    std::vector<std::uint8_t> file(const std::string& name) { return readFileBytes(dir / name); }
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            out.push_back(entry.path().filename().string());
        // Directory order is unspecified; sorting lets a test compare the names with a fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }

    TempDir dir;
};

}  // namespace

TEST_F(ConverterRun, HelpAndMissingInputTouchNothing)
{
    writeFileBytes(dir / "clip.mox", {'o', 'l', 'd'});
    frames("clip", 1);
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
    };
    // Help is asked for by no arguments at all, or by the option in either letter case, with / or
    // -, before or after a path. An empty path counts as none. Both endings give the same exit
    // status.
    const Case cases[] = {
        {{}, kBanner + kHelp},
        {{"/?"}, kBanner + kHelp},
        {{"/help", "clip0001.png"}, kBanner + kHelp},
        {{"clip0001.png", "-HELP"}, kBanner + kHelp},
        {{"/VIDEO"}, kBanner + std::string(texts::kNoInputPath)},
        {{"/video", ""}, kBanner + std::string(texts::kNoInputPath)},
    };
    for (const Case& c : cases) {
        const RunResult result = run(c.arguments);
        EXPECT_EQ(result.status, kHelpStatus);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(file("clip.mox"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
        EXPECT_EQ(names(), (std::vector<std::string>{"clip.mox", "clip0001.png"}));
    }
}

TEST_F(ConverterRun, ASequenceBecomesOneRecordAFrame)
{
    frames("clip", 3);
    // Longer than the new output: three records of 96 x 64 two-byte words come to 36864 bytes, so
    // an old file that was not cut down would leave 0xEE bytes behind.
    writeFileBytes(dir / "clip.mox", std::vector<std::uint8_t>(50000, 0xEE));  // an earlier run's
    const RunResult result = run({"clip0001.png"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kBanner + converting("clip0001.png") + converting("clip0002.png")
                              + converting("clip0003.png"));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(file("clip.mox"),
              join({recordOf(framePicture(1)), recordOf(framePicture(2)), recordOf(framePicture(3))}));
}

TEST_F(ConverterRun, VideoModeFollowsEveryRecordWithItsSoundBlock)
{
    frames("clip", 3);
    // Neither the sound nor the output path is given below, so Framepack has to find clip.wav and
    // clip.mox from the name of the first frame.
    writeFileBytes(dir / "clip.wav", countingWave(2 * 1024 + 500));  // two blocks and a rest
    // The option is ASCII whatever the user's locale: Turkish pairs i with a
    // dotted capital, which must not turn /video into an unknown option.
    // Not skipped without the locale: CI installs it (locales-all).
    locale_t turkish = ::newlocale(LC_ALL_MASK, "tr_TR.UTF-8", locale_t{});
    // Checked here because a program that cannot set a locale stays in its old one, and the
    // Turkish rows would then pass without having tried Turkish letters.
    ASSERT_NE(turkish, locale_t{}) << "the locale tr_TR.UTF-8 is missing: run scripts/install-deps.sh";
    ::freelocale(turkish);
    struct Case {
        const char* locale;
        const char* option;
    };
    for (const Case& c : {Case{"C", "-Video"}, Case{"tr_TR.UTF-8", "/video"}, Case{"tr_TR.UTF-8", "-VIDEO"},
                          Case{"tr_TR.UTF-8", "/Video"}}) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.option);
        fs::remove(dir / "clip.mox");
        const RunResult result = runProgram(
            "/usr/bin/env", {std::string("LC_ALL=") + c.locale, framepackPath().string(), c.option, "clip0001.png"},
            dir.path());
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, kBanner + converting("clip0001.png") + converting("clip0002.png")
                                  + converting("clip0003.png"));
        // After two blocks 500 samples are left, fewer than the 1024 of a block, so the third
        // frame gets silence throughout instead of a part of them.
        EXPECT_EQ(file("clip.mox"), join({recordOf(framePicture(1)), blockOfCountingWave(0),
                                          recordOf(framePicture(2)), blockOfCountingWave(1),
                                          recordOf(framePicture(3)), silentBlock()}));
    }
}

TEST_F(ConverterRun, VideoModeWithoutSoundWritesSilence)
{
    frames("clip", 2);
    // /videotape switches video mode on, as the silent blocks show: the option counts by how it
    // begins. With none.wav missing the message comes once, before the first frame, and the run
    // still succeeds.
    const RunResult result = run({"clip0001.png", "/videotape", "out.mox", "none.wav"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kBanner + std::string(texts::kWaveUnreadable) + converting("clip0001.png")
                              + converting("clip0002.png"));
    EXPECT_EQ(file("out.mox"),
              join({recordOf(framePicture(1)), silentBlock(), recordOf(framePicture(2)), silentBlock()}));
}

TEST_F(ConverterRun, SoundPathCountsOnlyInVideoMode)
{
    frames("clip", 1);
    writeFileBytes(dir / "snd.wav", countingWave(4096));
    for (const std::string& option : {std::string("/vid"), std::string("/x")}) {
        // /vid is too short for the video option and /x is unknown; neither takes a path's place,
        // so out.mox stays the output. The sound path is accepted and left unused, and so is the
        // extra argument.
        const RunResult result = run({"clip0001.png", option, "out.mox", "snd.wav", "extra"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(file("out.mox"), recordOf(framePicture(1))) << option;
    }
}

TEST_F(ConverterRun, TheSequenceEndsQuietlyAtAGapAnEmptyOrALowFrame)
{
    // The two counts differ where a frame is announced and then gives no record: an empty file
    // ends the sequence before its Converting line, a picture of 63 rows after it.
    struct Case {
        const char* what;
        std::function<void(ConverterRun&)> make;
        int records;
        int convertingLines;
    };
    const std::vector<Case> cases = {
        {"gap", [](ConverterRun& t) {
             t.frame("clip0001.png", framePicture(1));
             t.frame("clip0002.png", framePicture(2));
             t.frame("clip0004.png", framePicture(4));
         }, 2, 2},
        {"empty second frame", [](ConverterRun& t) {
             t.frame("clip0001.png", framePicture(1));
             writeFileBytes(t.dir / "clip0002.png", {});
             t.frame("clip0003.png", framePicture(3));
         }, 1, 1},
        {"63 rows", [](ConverterRun& t) {
             t.frame("clip0001.png", framePicture(1));
             t.frame("clip0002.png", framePicture(2, 96, 63));
             t.frame("clip0003.png", framePicture(3));
         }, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one folder, so the files of the row before must go first, or its frames
        // could lengthen this sequence.
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove(entry.path());
        c.make(*this);
        const RunResult result = run({"clip0001.png"});
        EXPECT_EQ(result.status, 0);
        std::string out = kBanner;
        for (int i = 1; i <= c.convertingLines; ++i)
            out += converting("clip000" + std::to_string(i) + ".png");
        EXPECT_EQ(result.out, out);
        std::vector<std::uint8_t> expected;
        for (int i = 1; i <= c.records; ++i) {
            const auto record = recordOf(framePicture(i));
            expected.insert(expected.end(), record.begin(), record.end());
        }
        EXPECT_EQ(file("clip.mox"), expected);
    }
}

TEST_F(ConverterRun, APathWithoutNumberIsOnePicture)
{
    frame("photo.png", framePicture(5, 120, 90));
    const RunResult result = run({"photo"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kBanner + converting("photo.png"));
    EXPECT_EQ(file("photo.mox"), recordOf(framePicture(5, 120, 90)));
}

namespace {

// Runs Framepack as root without root's right to read and search whatever it
// likes, so that a file without read permission is refused as it is for
// anyone else. False when that cannot be arranged here.
bool runWithoutReadRights(const std::vector<std::string>& arguments, const fs::path& workingDir, RunResult& result)
{
    // Root regains on exec what the inheritable and bounding sets still allow, so the two
    // capabilities that override file permissions are taken out of both.
    const std::vector<std::string> drop = {"--inh-caps=-dac_override,-dac_read_search",
                                           "--bounding-set=-dac_override,-dac_read_search"};
    if (!fs::exists("/usr/bin/setpriv"))
        return false;
    // Tries the same restrictions on cat first. The first argument must therefore be the
    // unreadable file itself, by a path that works from workingDir.
    std::vector<std::string> probe = drop;
    probe.insert(probe.end(), {"/bin/cat", arguments.front()});
    if (runProgram("/usr/bin/setpriv", probe, workingDir).status == 0)
        return false;  // still allowed to read it: nothing to show
    std::vector<std::string> command = drop;
    command.push_back(framepackPath().string());
    command.insert(command.end(), arguments.begin(), arguments.end());
    result = runProgram("/usr/bin/setpriv", command, workingDir);
    return true;
}

}  // namespace

TEST_F(ConverterRun, AFirstFrameThatGivesNoRecordFailsAndKeepsTheOldOutput)
{
    const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
    struct Case {
        const char* what;
        const char* input;
        std::function<void(ConverterRun&)> make;
        std::string out;
        std::string err;
        bool unreadable = false;  // run where permissions hold also for root
    };
    const std::string line = converting("clip0001.png");
    const std::string first = "Framepack: cannot convert the first frame ";
    const std::string nothing = "; nothing was written\n";
    // Builds the second message line, expected where the path holds no frame number 1. Such a path
    // is taken as a single picture and gets .png added, so s00005.png is looked for as
    // s00005.png.png though a file s00005.png exists.
    const auto looked = [](const std::string& input) {
        return "Framepack: looked for " + input + ".png, since " + input
               + " holds no frame number 1: a sequence starts at frame 1 (clip0001.png, clip00001.png ...),"
                 " and a path without that number names a single picture, with \".png\" added\n";
    };
    // The Converting line tells how far each row gets: a missing, empty or unreadable file, or a
    // folder, is refused before it, a picture that cannot be decoded or is too low only after it.
    // The rows that fail in decoding do not end with the remark that nothing was written.
    const std::vector<Case> cases = {
        {"missing", "clip0001.png", [](ConverterRun&) {}, kBanner,
         first + "clip0001.png: there is no such file" + nothing},
        {"empty", "clip0001.png", [](ConverterRun& t) { writeFileBytes(t.dir / "clip0001.png", {}); }, kBanner,
         first + "clip0001.png: it is empty" + nothing},
        {"a folder", "clip0001.png", [](ConverterRun& t) { fs::create_directory(t.dir / "clip0001.png"); }, kBanner,
         first + "clip0001.png: it is a folder" + nothing},
        {"not readable", "clip0001.png",
         [](ConverterRun& t) {
             t.frame("clip0001.png", framePicture(1));
             fs::permissions(t.dir / "clip0001.png", fs::perms::none);
         },
         kBanner, first + "clip0001.png: there is no permission to read it" + nothing, true},
        {"numbered 0", "s00000.png", [](ConverterRun& t) { t.frame("s00000.png", framePicture(1)); }, kBanner,
         first + "s00000.png.png: there is no such file" + nothing + looked("s00000.png")},
        {"numbered 5", "s00005.png", [](ConverterRun& t) { t.frame("s00005.png", framePicture(1)); }, kBanner,
         first + "s00005.png.png: there is no such file" + nothing + looked("s00005.png")},
        {"no number", "still.png", [](ConverterRun& t) { t.frame("still.png", framePicture(1)); }, kBanner,
         first + "still.png.png: there is no such file" + nothing + looked("still.png")},
        {"not a PNG", "clip0001.png", [](ConverterRun& t) { writeFileBytes(t.dir / "clip0001.png", {'G', 'I', 'F'}); },
         kBanner + line, first + "clip0001.png: it cannot be decoded as a PNG picture\n"},
        {"cut short", "clip0001.png",
         [](ConverterRun& t) {
             auto bytes = encodePng(framePicture(1));
             bytes.resize(bytes.size() / 2);
             writeFileBytes(t.dir / "clip0001.png", bytes);
         },
         kBanner + line,
         "libpng error: Read past the end of the file data\n" + first + "clip0001.png: it cannot be decoded as a PNG picture\n"},
        {"63 rows", "clip0001.png", [](ConverterRun& t) { t.frame("clip0001.png", framePicture(1, 96, 63)); },
         kBanner + line, first + "clip0001.png: it is lower than 64 pixels" + nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove_all(entry.path());
        // Put in place after the clearing; these bytes must still be there after the run, so the
        // output may not be emptied before a first record exists.
        writeFileBytes(dir / "clip.mox", old);
        c.make(*this);
        RunResult result;
        if (c.unreadable && ::geteuid() == 0) {
            if (!runWithoutReadRights({c.input}, dir.path(), result)) {
                // GTEST_SKIP would leave the whole test; this passes over one row and goes on with
                // the others.
                std::printf("[  SKIPPED ] the row \"%s\": root cannot be kept from reading a file here\n", c.what);
                continue;
            }
        } else {
            result = run({c.input});
        }
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(file("clip.mox"), old);
    }
}

TEST_F(ConverterRun, AnOutputPathThatNamesAnInputIsRefused)
{
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* input;  // the input the output path names; null when it names none
    };
    // Clashes are to be found by the file meant and not by the spelling of its path, hence
    // ./clip0003.png and the link. A file the run does not read may be overwritten: the sound file
    // without video mode, and clip0005.png, since the missing clip0004.png ends the sequence.
    const std::vector<Case> cases = {
        {"the first frame", {"clip0001.png", "clip0001.png"}, "clip0001.png"},
        {"a later frame, written another way", {"clip0001.png", "./clip0003.png"}, "clip0003.png"},
        {"a link to a later frame", {"clip0001.png", "link.png"}, "clip0002.png"},
        {"the sound file in video mode", {"/video", "clip0001.png", "clip.wav"}, "clip.wav"},
        {"the sound file, unused without video mode", {"clip0001.png", "clip.wav"}, nullptr},
        {"a frame past the end of the sequence", {"clip0001.png", "clip0005.png"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove(entry.path());
        frames("clip", 3);
        frame("clip0005.png", framePicture(5));
        writeFileBytes(dir / "clip.wav", countingWave(3000));
        fs::create_symlink("clip0002.png", dir / "link.png");
        std::map<std::string, std::vector<std::uint8_t>> before;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            before[entry.path().filename().string()] = file(entry.path().filename().string());

        const RunResult result = run(c.arguments);
        if (c.input == nullptr) {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(file(c.arguments.back()).size(), 3 * kFrameRecordSize);
            continue;
        }
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(std::string("also the input ") + c.input), std::string::npos)
            << result.err;
        for (const auto& [name, bytes] : before)
            EXPECT_EQ(file(name), bytes) << name << " changed";
    }
}

TEST_F(ConverterRun, ALaterFrameThatCannotBeDecodedStopsTheRun)
{
    frames("clip", 3);
    // The closing IEND chunk takes 12 bytes and the CRC before it 4, so 24 of the 40 bytes come
    // out of the image data.
    auto bytes = encodePng(framePicture(2));
    bytes.resize(bytes.size() - 40);  // cut in the image data
    writeFileBytes(dir / "clip0002.png", bytes);
    const RunResult result = run({"/video", "clip0001.png"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, kBanner + std::string(texts::kWaveUnreadable) + converting("clip0001.png")
                              + converting("clip0002.png"));
    EXPECT_EQ(result.err.rfind("libpng error: ", 0), 0u) << result.err;  // libpng speaks first
    EXPECT_NE(result.err.find("clip0002.png"), std::string::npos) << result.err;
    // What was written before the failure stays: one record with its block. A failing first frame
    // leaves the old output instead.
    EXPECT_EQ(file("clip.mox"), join({recordOf(framePicture(1)), silentBlock()}));
}

namespace {

std::uint32_t big32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    // PNG stores lengths high byte first; the caller must leave four bytes from at onward.
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8
           | bytes[at + 3];
}

// The PNG file with a tEXt chunk after its header whose CRC is wrong: only a
// warning to libpng, the picture still decodes.
std::vector<std::uint8_t> withDamagedText(std::vector<std::uint8_t> png)
{
    // Five bytes of data: the keyword a, a zero and the text bcd; the last four bytes take the
    // CRC's place. The small t at the start marks the chunk as one a decoder may pass over.
    const std::vector<std::uint8_t> chunk = {0, 0, 0, 5, 't', 'E', 'X', 't', 'a', 0, 'b', 'c', 'd',
                                             0xDE, 0xAD, 0xBE, 0xEF};
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());  // signature 8 + IHDR 25
    return png;
}

// The PNG file with its first IDAT chunk's CRC broken: libpng refuses it.
std::vector<std::uint8_t> withDamagedImageData(std::vector<std::uint8_t> png)
{
    // Steps from chunk to chunk, starting behind the 8-byte signature. A chunk is 4 bytes of
    // length, 4 of type, the data and 4 of CRC, so IHDR with its 13 bytes of data leads from 8 to
    // 33. The bound keeps length and type inside the file.
    for (std::size_t at = 8; at + 12 <= png.size(); at += 12 + big32(png, at)) {
        if (std::equal(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8, "IDAT")) {
            // The data starts at at + 8 and the CRC follows it; + 3 is its last byte. One flipped
            // bit is enough for a mismatch while the data stays intact.
            png[at + 8 + big32(png, at) + 3] ^= 1;
            break;
        }
    }
    return png;
}

}  // namespace

TEST_F(ConverterRun, LibpngLinesComeAfterTheirFramesConvertingLine)
{
    // One pipe for standard output and standard error, as the job window
    // reads Framepack: libpng's lines must come out where they belong.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> second;  // the second frame's file
        int status;
        std::string after;  // what follows the second frame's Converting line
    };
    std::vector<std::uint8_t> cut = encodePng(framePicture(2));
    cut.resize(cut.size() - 40);
    const std::string decodeFailure = "Framepack: cannot convert frame clip0002.png: it cannot be decoded as a PNG picture\n";
    const std::vector<Case> cases = {
        {"a warning", withDamagedText(encodePng(framePicture(2))), 0,
         "libpng warning: tEXt: CRC error\n" + converting("clip0003.png")},
        {"an error in the image data", withDamagedImageData(encodePng(framePicture(2))), 1,
         "libpng error: IDAT: CRC error\n" + decodeFailure},
        {"a file cut short", cut, 1, "libpng error: Read past the end of the file data\n" + decodeFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frames("clip", 3);
        writeFileBytes(dir / "clip0002.png", c.second);
        // The shell takes the program's path as $0 and the frame as $1, joins standard error to
        // standard output and gives way to Framepack by exec. result.out then holds both streams
        // in the order they were written, so a Converting line held back in a buffer would turn up
        // too late.
        const RunResult result =
            runProgram("/bin/sh", {"-c", "exec \"$0\" \"$@\" 2>&1", framepackPath().string(), "clip0001.png"},
                       dir.path());
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, kBanner + converting("clip0001.png") + converting("clip0002.png") + c.after);
    }
}

TEST_F(ConverterRun, AFailedWriteStopsTheRun)
{
    frames("clip", 2);
    // The folder is missing, so the output cannot be created. The failure shows up after the first
    // frame's Converting line, and clip0002.png is never announced.
    const RunResult result = run({"clip0001.png", "no/such/folder/out.mox"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("no/such/folder/out.mox"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, kBanner + converting("clip0001.png"));
}

TEST_F(ConverterRun, LongPathsAreFormedWhole)
{
    fs::path folder = dir.path();
    // Each folder name stays under the 255 bytes a file system commonly allows for one name, while
    // the three with their separators add 3 x 121 = 363 characters to the path.
    for (int i = 0; i < 3; ++i)
        folder /= std::string(120, static_cast<char>('a' + i));
    fs::create_directories(folder);
    for (int i = 1; i <= 2; ++i)
        writePng(folder / ("clip0000" + std::to_string(i) + ".png"), framePicture(i));
    const std::string first = (folder / "clip00001.png").string();
    ASSERT_GT(first.size(), 300u);
    const RunResult result = run({first});
    EXPECT_EQ(result.status, 0);
    // With no output path the file lands beside the frames and not in the working directory, its
    // name cut down to the part before the number.
    EXPECT_EQ(readFileBytes(folder / "clip.mox"), join({recordOf(framePicture(1)), recordOf(framePicture(2))}));
}

// /ROUND, /DITHER and /BLUENOISE reach every frame of the run, also with /video; a still
// picture dithers to the same words in every frame.
TEST_F(ConverterRun, LevelStepOptionsReachEveryFrame)
{
    // The same picture goes into each frame: a dither pattern that moved with the frame number
    // would make the three units differ.
    const PngImage still = framePicture(5);
    for (int i = 1; i <= 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "s%04d.png", i);
        frame(name, still);
    }
    struct Case {
        std::vector<std::string> arguments;
        LevelStep step;
        bool video;
    };
    const Case cases[] = {
        {{"s0001.png", "t.mox"}, LevelStep::Truncate, false},
        {{"/round", "s0001.png", "r.mox"}, LevelStep::Round, false},
        {{"-DITHER", "s0001.png", "d.mox"}, LevelStep::OrderedDither, false},
        {{"/dither", "/video", "s0001.png", "dv.mox", "none.wav"}, LevelStep::OrderedDither, true},
        {{"/BlueNoise", "s0001.png", "b.mox"}, LevelStep::BlueNoise, false},
        {{"/video", "-bluenoise", "s0001.png", "bv.mox", "none.wav"}, LevelStep::BlueNoise, true},
    };
    for (const Case& c : cases) {
        // The output path is the last argument, or the last but one where a sound path follows: of
        // five arguments with /video, index 3.
        SCOPED_TRACE(c.arguments[c.arguments.size() - (c.video ? 2 : 1)]);
        const RunResult result = run(c.arguments);
        EXPECT_EQ(result.status, 0);
        const std::vector<std::uint8_t> record = recordOf(still, c.step);
        const std::vector<std::uint8_t> unit = c.video ? join({record, silentBlock()}) : record;
        EXPECT_EQ(file(c.arguments[c.arguments.size() - (c.video ? 2 : 1)]), join({unit, unit, unit}));
    }
    // The step must also show in the result: if two of these steps packed the picture alike, the
    // comparisons above could pass with an option mistaken for the other.
    EXPECT_NE(file("t.mox"), file("r.mox"));
    EXPECT_NE(file("r.mox"), file("d.mox"));
    EXPECT_NE(file("d.mox"), file("b.mox"));
}

// A grey ramp packed by Framepack /BLUENOISE shows no coloured dots: in every
// pixel red and green (5 bits) take the same level, and blue (6 bits) is
// within one of its own levels of the grey they show, as the display widens
// the levels (level x 63 / 31 in blue's levels). The ramps run across the
// frame, down it, through every value at every place of the tile's rows,
// and across a picture wider than the frame, whose middle 96 columns it keeps.
TEST_F(ConverterRun, BlueNoiseShowsAGreyRampGrey)
{
    struct Ramp {
        const char* name;
        std::uint32_t width;
        int (*value)(std::uint32_t x, std::uint32_t y);
    };
    // x * 255 / 95 reaches 255 in the last column, y * 255 / 63 in the last row and the slow ramp
    // at pixel 95 + 96 * 63 = 6143, so these three run from black to white.
    const Ramp ramps[] = {
        {"across", 96, [](std::uint32_t x, std::uint32_t) { return int(x * 255 / 95); }},
        {"down", 96, [](std::uint32_t, std::uint32_t y) { return int(y * 255 / 63); }},
        {"every value", 96, [](std::uint32_t x, std::uint32_t y) { return int((x + 96 * y) % 256); }},
        {"slow", 96, [](std::uint32_t x, std::uint32_t y) { return int((x + 96 * y) * 255 / 6143); }},
        {"wider", 160, [](std::uint32_t x, std::uint32_t y) { return int((x * 3 + y * 5) % 256); }},
    };
    for (const Ramp& ramp : ramps) {
        SCOPED_TRACE(ramp.name);
        frame("ramp00001.png", rgbImage(ramp.width, 64, [&](std::uint32_t x, std::uint32_t y) {
                  const auto v = static_cast<std::uint16_t>(ramp.value(x, y));
                  return std::array<std::uint16_t, 3>{v, v, v};
              }));
        ASSERT_EQ(run({"/bluenoise", "ramp00001.png", "ramp.mox"}).status, 0);
        const std::vector<std::uint8_t> record = file("ramp.mox");
        ASSERT_EQ(record.size(), kFrameRecordSize);
        int coloured = 0;
        for (std::size_t i = 0; i < record.size(); i += 2) {
            // Words here are high byte first, unlike the sound's: green in the top five bits, blue
            // in the six below, red in the lowest five.
            const int word = record[i] << 8 | record[i + 1];
            const int red = word & 0x1F, green = word >> 11, blue = word >> 5 & 0x3F;
            // Widens five bits to eight by repeating the top three below: 31 gives 255 and 16
            // gives 132.
            const int greyShown = red << 3 | red >> 2;
            // Both sides are scaled by 63 x 255 to stay in whole numbers, where one blue level is
            // 255. For red 16 the grey is 132 x 63 = 8316: blue 32 (8160) and 33 (8415) lie within
            // 255 of it, blue 31 (7905) is 411 away and counts as coloured.
            if (red != green || std::abs(blue * 255 - greyShown * 63) > 255) {
                if (++coloured <= 5)
                    ADD_FAILURE() << "pixel " << i / 2 << ": red " << red << ", green " << green << ", blue " << blue;
            }
        }
        EXPECT_EQ(coloured, 0);
        // The next ramp uses the same two names; with the old output gone it cannot be checked by
        // mistake.
        fs::remove(dir / "ramp00001.png");
        fs::remove(dir / "ramp.mox");
    }
}
