// The playback core on its own, as a face drives it: commands in, events
// out. Time is a clock the test moves; the sound device is a stand-in that
// notes where each start began and has played what the test says.
#include "mox_records.h"
#include "playback_core.h"
#include "playback_test_support.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Frame i of the test files: all its pixels one colour of this table.
const std::uint16_t kWords[] = {0x6199, 0xF800, 0x07E0, 0x001F, 0x0821};
// The same colours widened, written out by hand.
const std::uint8_t kShown[][3] = {{206, 99, 48}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}, {8, 8, 4}};

std::uint16_t tableWord(std::uint32_t i)
{
    return kWords[i % 5];
}
std::uint16_t nextWord(std::uint32_t i)
{
    return kWords[(i + 1) % 5];
}
std::uint8_t frameSample(std::uint32_t i)
{
    return static_cast<std::uint8_t>(10 * (i + 1));
}

bool isColour(const FrameRgb& rgb, const std::uint8_t (&colour)[3])
{
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        if (rgb[i] != colour[0] || rgb[i + 1] != colour[1] || rgb[i + 2] != colour[2])
            return false;
    return true;
}

class Core : public testing::Test {
protected:
    PlaybackCore& make()
    {
        core = std::make_unique<PlaybackCore>(std::make_unique<ManualClock>(clock),
                                              std::make_unique<NotedSoundOutput>(sound));
        PlaybackCore::Events events;
        events.fileChanged = [this] { log.push_back("file"); };
        events.reloaded = [this](std::uint64_t frame) { log.push_back("reloaded " + std::to_string(frame)); };
        events.frameChanged = [this] { log.push_back("frame " + std::to_string(core->currentFrame())); };
        events.playingChanged = [this] { log.push_back(core->isPlaying() ? "playing" : "paused"); };
        events.fileLost = [this](const FileLoss& loss) { log.push_back(loss.gone ? "gone" : "lost"); };
        events.playingSilently = [this] { log.push_back("silent"); };
        events.compareViewChanged = [this] { log.push_back("view"); };
        events.loopingChanged = [this] { log.push_back(core->isLooping() ? "looping" : "not looping"); };
        core->setEvents(std::move(events));
        return *core;
    }

    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        writeFileBytes(dir / name, bytes);
        return (dir / name).string();
    }

    std::vector<std::string> takeLog() { return std::exchange(log, {}); }

    ManualClock::State clock;
    NotedSoundOutput::State sound;
    TempDir dir;
    std::vector<std::string> log;
    std::unique_ptr<PlaybackCore> core;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(Core, OpeningTellsTheFileThenItsFirstFramePaused)
{
    PlaybackCore& c = make();
    ASSERT_FALSE(c.open(write("clip.mox", pictureFile(5, tableWord))));
    EXPECT_EQ(takeLog(), (Log{"file", "frame 0"}));
    EXPECT_FALSE(c.isPlaying());
    EXPECT_TRUE(isColour(c.frame(), kShown[0]));
    c.play();
    EXPECT_EQ(takeLog(), Log{"playing"});
    EXPECT_TRUE(sound.startFrames.empty());  // a picture file has no sound

    // A file that does not open leaves the one shown as it was.
    const auto problem = c.open((dir / "missing.mox").string());
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("missing.mox"), std::string::npos) << *problem;
    EXPECT_TRUE(c.hasFile());
    EXPECT_TRUE(c.isPlaying());
    EXPECT_EQ(takeLog(), Log{});
}

TEST_F(Core, TheClockDecidesTheFrameAndTheEndStopsOrLoops)
{
    PlaybackCore& c = make();
    ASSERT_FALSE(c.open(write("clip.mox", pictureFile(100, tableWord))));
    c.play();
    const std::pair<std::int64_t, std::uint64_t> steps[] = {
        {0, 0}, {33333, 0}, {33334, 1}, {500000, 15}, {1000000, 30}, {3299999, 98},
    };
    for (const auto& [elapsed, frame] : steps) {
        clock.elapsed = elapsed;
        c.tick();
        EXPECT_EQ(c.currentFrame(), frame) << elapsed << " µs";
        EXPECT_TRUE(isColour(c.frame(), kShown[frame % 5])) << elapsed << " µs";
    }
    takeLog();
    // Without looping playback stops on the last frame.
    clock.elapsed = 3333334;
    c.tick();
    EXPECT_EQ(takeLog(), (Log{"frame 99", "paused"}));
    // Play there starts from the first; with looping the end goes back to
    // the first frame and the clock starts again.
    c.setLooping(true);
    c.play();
    EXPECT_EQ(takeLog(), (Log{"looping", "frame 0", "playing"}));
    const int restarts = clock.restarts;
    clock.elapsed = 3400000;
    c.tick();
    EXPECT_EQ(takeLog(), Log{"frame 0"});
    EXPECT_TRUE(c.isPlaying());
    EXPECT_EQ(clock.restarts, restarts + 1);
}

// Each command from the same state: frame 10 of 20, playing.
TEST_F(Core, EachCommand)
{
    struct Case {
        const char* name;
        void (PlaybackCore::*command)();
        std::uint64_t frame;
        bool playing;
    };
    const Case cases[] = {
        {"togglePlay", &PlaybackCore::togglePlay, 10, false},
        {"pause", &PlaybackCore::pause, 10, false},
        {"stepBack", &PlaybackCore::stepBack, 9, false},
        {"stepForward", &PlaybackCore::stepForward, 11, false},
        {"goFirst", &PlaybackCore::goFirst, 0, true},
        {"goLast", &PlaybackCore::goLast, 19, true},
    };
    PlaybackCore& c = make();
    const std::string path = write("clip.mox", videoFile(20, tableWord, frameSample));
    for (const Case& one : cases) {
        ASSERT_FALSE(c.open(path));
        c.seek(10);
        c.play();
        sound.startFrames.clear();
        (c.*one.command)();
        EXPECT_EQ(c.currentFrame(), one.frame) << one.name;
        EXPECT_EQ(c.isPlaying(), one.playing) << one.name;
        EXPECT_EQ(sound.playing, one.playing) << one.name;
        // A jump while playing starts the sound again where the picture is.
        if (one.playing)
            EXPECT_EQ(sound.startFrames, std::vector<std::uint64_t>{one.frame}) << one.name;
    }
}

// The faces show the loop switch from the core: told once a change.
TEST_F(Core, LoopingIsToldWhenItChanges)
{
    PlaybackCore& c = make();
    c.setLooping(true);
    c.setLooping(true);
    c.setLooping(false);
    c.setLooping(false);
    EXPECT_EQ(takeLog(), (Log{"looping", "not looping"}));
}

TEST_F(Core, TheSoundIsTheClockAndWithoutADeviceItPlaysSilentSayingSoOnce)
{
    PlaybackCore& c = make();
    ASSERT_FALSE(c.open(write("clip.mox", videoFile(40, tableWord, frameSample))));
    c.play();
    EXPECT_TRUE(c.soundIsPlaying());
    EXPECT_EQ(sound.startFrames, std::vector<std::uint64_t>{0});
    // The device's clock moves the picture; the steady clock is not asked.
    clock.elapsed = 5000000;
    sound.played = 100000;
    c.tick();
    EXPECT_EQ(c.currentFrame(), 3u);

    sound.present = false;
    takeLog();
    c.pause();
    c.play();
    EXPECT_FALSE(c.soundIsPlaying());
    EXPECT_EQ(takeLog(), (Log{"paused", "silent", "playing"}));
    clock.elapsed = 1000000;
    c.tick();
    EXPECT_EQ(c.currentFrame(), 33u);
    takeLog();
    c.pause();
    c.play();
    EXPECT_EQ(takeLog(), (Log{"paused", "playing"}));
}

TEST_F(Core, AReplacedFileIsReloadedAtItsFrameAndADeletedOneIsLost)
{
    PlaybackCore& c = make();
    const std::string path = write("clip.mox", videoFile(20, tableWord, frameSample));
    ASSERT_FALSE(c.open(path));
    c.play();
    sound.played = 200000;
    c.tick();
    ASSERT_EQ(c.currentFrame(), 6u);
    // Windows deletes no file that a program holds open without sharing
    // it for deleting, and replaces none that is open (the Windows build's
    // run of these tests, under Wine).
    std::error_code held;
    std::filesystem::remove(path, held);
#ifdef _WIN32
    if (held)
        GTEST_SKIP() << "a file open in the player can be neither deleted nor replaced here: " << held.message();
#endif
    ASSERT_FALSE(held) << held.message();
    write("clip.mox", pictureFile(30, nextWord));
    takeLog();
    sound.played = 233334;
    c.tick();
    EXPECT_EQ(takeLog(), (Log{"file", "reloaded 7", "frame 7"}));
    EXPECT_EQ(c.frameCount(), 30u);
    EXPECT_TRUE(isColour(c.frame(), kShown[8 % 5]));
    EXPECT_TRUE(c.isPlaying());
    EXPECT_FALSE(c.soundIsPlaying());  // the new file has none

    std::filesystem::remove(path);
    c.stepForward();
    EXPECT_EQ(takeLog(), (Log{"paused", "gone"}));
    EXPECT_FALSE(c.hasFile());
    EXPECT_EQ(c.frameCount(), 0u);
}

TEST_F(Core, TheLayoutSwitchKeepsTheFrameAndPlaying)
{
    PlaybackCore& c = make();
    // 7 video records are 8 picture records and a part.
    ASSERT_FALSE(c.open(write("clip.mox", videoFile(7, tableWord, frameSample))));
    ASSERT_EQ(c.file()->layout(), Layout::Video);
    c.play();
    c.seek(5);
    ASSERT_FALSE(c.switchLayout());
    EXPECT_EQ(c.file()->layout(), Layout::Picture);
    EXPECT_EQ(c.frameCount(), 8u);
    EXPECT_EQ(c.currentFrame(), 5u);
    EXPECT_TRUE(c.isPlaying());
    ASSERT_FALSE(c.switchLayout());
    EXPECT_EQ(c.file()->layout(), Layout::Video);
    EXPECT_EQ(c.currentFrame(), 5u);
}

// B beside A: at A's frame, its own colours, and where it is shorter, no
// picture; the difference and the flip views show both in one place.
TEST_F(Core, TheComparedFileAndItsViews)
{
    PlaybackCore& c = make();
    ASSERT_FALSE(c.open(write("a.mox", pictureFile(4, tableWord))));
    EXPECT_EQ(c.comparedFrame().state, ComparedFrame::State::None);
    c.flip();
    c.setCompareView(CompareView::Difference);
    EXPECT_EQ(c.compareView(), CompareView::SideBySide);  // nothing to compare with
    ASSERT_FALSE(c.openCompared(write("b.mox", pictureFile(3, nextWord))));
    for (std::uint64_t frame : {0u, 1u, 2u}) {
        c.seek(frame);
        ASSERT_EQ(c.comparedFrame().state, ComparedFrame::State::Shown);
        EXPECT_TRUE(isColour(c.comparedFrame().rgb, kShown[frame + 1])) << frame;
    }
    c.seek(3);
    EXPECT_EQ(c.comparedFrame().state, ComparedFrame::State::Beyond);

    takeLog();
    c.flip();
    EXPECT_EQ(c.compareView(), CompareView::Flip);
    EXPECT_TRUE(c.flipShowsCompared());
    c.flip();
    EXPECT_FALSE(c.flipShowsCompared());
    c.setCompareView(CompareView::Difference);
    c.setCompareView(CompareView::Difference);
    EXPECT_EQ(takeLog(), (Log{"view", "view", "view"}));
    c.setCompareView(CompareView::SideBySide);
    EXPECT_EQ(c.compareView(), CompareView::SideBySide);
}

// |A - B| amplified eight times, at most 255, worked out by hand from the
// widened colours.
TEST_F(Core, TheDifferenceOfTwoFrames)
{
    struct Case {
        std::uint16_t a, b;
        std::uint8_t shown[3];
    };
    const Case cases[] = {
        {0x0821, 0x0821, {0, 0, 0}},        // the same: black
        {0x0821, 0x0000, {64, 64, 32}},     // one step of each field: 8, 8, 4 apart
        {0x0000, 0x0821, {64, 64, 32}},     // either way round
        {0x0020, 0x0000, {0, 0, 32}},       // one step of blue's six bits: 4 apart
        {0xF800, 0x07E0, {0, 255, 255}},    // full green against full blue: at most 255
        {0x6199, 0x6198, {64, 0, 0}},       // 206 against 198 in red
    };
    PlaybackCore& c = make();
    int n = 0;
    for (const Case& one : cases) {
        const std::string a = "a" + std::to_string(n) + ".mox";
        const std::string b = "b" + std::to_string(n++) + ".mox";
        std::vector<std::uint8_t> fileA = pictureRecord(one.a);
        std::vector<std::uint8_t> fileB = pictureRecord(one.b);
        ASSERT_FALSE(c.open(write(a, fileA), Layout::Picture));
        ASSERT_FALSE(c.openCompared(write(b, fileB)));
        EXPECT_TRUE(isColour(c.differenceFrame(), one.shown))
            << std::hex << one.a << " " << one.b << ": " << std::dec << int(c.differenceFrame()[0]) << " "
            << int(c.differenceFrame()[1]) << " " << int(c.differenceFrame()[2]);
    }
}
