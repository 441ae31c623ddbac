// The naming of a sequence from its first file's path, and the command line.
#include "converter_run.h"
#include "frame_naming.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>

namespace {

struct NamingCase {
    const char* input;
    std::uint32_t width;
    std::uint32_t position;
    const char* prefix;
    std::int32_t counter;
    const char* frameName;  // the name for that counter
};

}  // namespace

TEST(Naming, PathsGiveWidthPrefixAndFrameNames)
{
    const NamingCase cases[] = {
        {"/work/temp/00001.png", 5, 11, "/work/temp/", 2, "/work/temp/00002.png"},
        {"shot_0001.png", 4, 5, "shot_", 12, "shot_0012.png"},
        {"my.clip.001.png", 3, 8, "my.clip.", 1, "my.clip.001.png"},
        {"clip00001.png", 5, 4, "clip", 1, "clip00001.png"},
        {"x10001.png", 4, 2, "x1", 1, "x10001.png"},
        {"a1.png", 1, 1, "a", 10, "a10.png"},
        {"clip0011.png", 1, 7, "clip001", 10, "clip00110.png"},
        {"00000001.png", 7, 1, "0", 12345678, "012345678.png"},
        {"clip0001.png.bak", 4, 4, "clip", 2, "clip0002.png"},
        {"dir0001.png/frame0001.png", 4, 3, "dir", 3, "dir0003.png"},  // the whole text, folders too
        // No pattern (the match is case-sensitive): the name is the path + ".png".
        {"clip0005.png", 0, 0, "clip0005.png", 1, "clip0005.png.png"},
        {"clip.png", 0, 0, "clip.png", 7, "clip.png.png"},
        {"CLIP0001.PNG", 0, 0, "CLIP0001.PNG", 1, "CLIP0001.PNG.png"},
        {"photo", 0, 0, "photo", 1, "photo.png"},
    };
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.input);
        const FrameNumbering numbering = detectFrameNumbering(c.input);
        EXPECT_EQ(numbering.digitWidth, c.width);
        if (c.width > 0) {
            EXPECT_EQ(numbering.numberPosition, c.position);
        }
        const std::string prefix = framePrefixOf(c.input, numbering);
        EXPECT_EQ(prefix, c.prefix);
        EXPECT_EQ(frameNameOf(prefix, numbering.digitWidth, c.counter), c.frameName);
    }
}

TEST(Naming, FirstFrameNameIsThePathUpToThePattern)
{
    for (const char* input : {"a/b/clip00001.png", "x1.png", "frame1.png", "0000001.png"}) {
        const FrameNumbering numbering = detectFrameNumbering(input);
        EXPECT_EQ(frameNameOf(framePrefixOf(input, numbering), numbering.digitWidth, 1), input);
    }
}

TEST(Naming, LongNamesAreFormedWhole)
{
    const std::string folder(400, 'd');
    const std::string input = folder + "/clip0001.png";
    const FrameNumbering numbering = detectFrameNumbering(input);
    const std::string name = frameNameOf(framePrefixOf(input, numbering), numbering.digitWidth, 2);
    EXPECT_EQ(name, folder + "/clip0002.png");
}

namespace {

struct OptionCase {
    std::vector<std::string> arguments;
    bool help;
    bool video;
    const char* input;
    const char* output;
    const char* sound;
};

// The option table, checked under whatever locale is in force.
void checkOptionTable()
{
    const OptionCase cases[] = {
        {{}, true, false, "", "", ""},
        {{"/VIDEO"}, false, true, "", "", ""},
        {{"/video"}, false, true, "", "", ""},
        {{"-Video", "a.png"}, false, true, "a.png", "", ""},
        {{"/videotape"}, false, true, "", "", ""},
        {{"/videos"}, false, true, "", "", ""},
        {{"/vid", "a.png"}, false, false, "a.png", "", ""},
        // Only ASCII letters fold: a dotless i or a dotted capital I is another word.
        {{"/v\xC4\xB1" "deo"}, false, false, "", "", ""},
        {{"/V\xC4\xB0" "DEO"}, false, false, "", "", ""},
        {{"/help", "a.png"}, true, false, "a.png", "", ""},
        {{"-help"}, true, false, "", "", ""},
        {{"/Help"}, true, false, "", "", ""},
        {{"/helpme"}, true, false, "", "", ""},
        {{"/?x"}, true, false, "", "", ""},
        {{"/H", "/", "-", "/x"}, false, false, "", "", ""},
        {{"clip0001.png", "out.mox", "snd.wav", "extra"}, false, false, "clip0001.png", "out.mox", "snd.wav"},
        {{"clip0001.png", "/video", "out.mox"}, false, true, "clip0001.png", "out.mox", ""},
        {{"", "a.png", "", "b.mox"}, false, false, "a.png", "b.mox", ""},
        {{""}, false, false, "", "", ""},
        // Absolute paths hold a second '/', which no option does.
        {{"/video", "/m/temp/c00001.png", "/m/c.mox", "/m/temp/c.wav"}, false, true, "/m/temp/c00001.png",
         "/m/c.mox", "/m/temp/c.wav"},
        {{"/videos/clip0001.png", "/help/x"}, false, false, "/videos/clip0001.png", "/help/x", ""},
        {{"//temp/clip00001.png", "/clip0001.png"}, false, false, "//temp/clip00001.png", "", ""},
    };
    for (const OptionCase& c : cases) {
        std::string joined;
        for (const std::string& a : c.arguments)
            joined += "[" + a + "] ";
        SCOPED_TRACE(joined);
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.helpRequested, c.help);
        EXPECT_EQ(line.videoMode, c.video);
        EXPECT_EQ(line.inputPath, c.input);
        EXPECT_EQ(line.outputPath, c.output);
        EXPECT_EQ(line.soundPath, c.sound);
    }
}

// The whole process in another locale for a scope, as main puts the
// converter into the user's.
class LocaleScope {
public:
    explicit LocaleScope(const char* name) : before_(std::setlocale(LC_ALL, nullptr))
    {
        entered_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleScope() { std::setlocale(LC_ALL, before_.c_str()); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;
    bool entered() const { return entered_; }

private:
    std::string before_;
    bool entered_ = false;
};

}  // namespace

TEST(CommandLine, OptionsAndPositionsAreTakenAsDocumented)
{
    checkOptionTable();
}

TEST(CommandLine, OptionsAreTheSameUnderATurkishLocale)
{
    LocaleScope turkish("tr_TR.UTF-8");
    // Not skipped: CI installs the locale (locales-all, scripts/install-deps.sh).
    ASSERT_TRUE(turkish.entered()) << "the locale tr_TR.UTF-8 is missing: run scripts/install-deps.sh";
    // Where the locale pairs i with I as English does, this test would show
    // nothing. (The C library's own fold, not strncasecmp: the sanitizers
    // put one of their own in its place.)
    ASSERT_NE(std::toupper('i'), 'I') << "tr_TR.UTF-8 folds i as English does here";
    checkOptionTable();
}

// The words for the level step: whole or lengthened, in any case; shorter
// is nothing, and the last one given wins. The older words keep their place.
TEST(Options, LevelStepWords)
{
    struct Case {
        std::vector<std::string> arguments;
        LevelStep step;
        bool video;
    };
    const Case cases[] = {
        {{"a.png"}, LevelStep::Truncate, false},
        {{"/round", "a.png"}, LevelStep::Round, false},
        {{"-ROUNDED", "a.png"}, LevelStep::Round, false},
        {{"/rou", "a.png"}, LevelStep::Truncate, false},
        {{"/dither", "a.png"}, LevelStep::OrderedDither, false},
        {{"-Dithering", "a.png"}, LevelStep::OrderedDither, false},
        {{"/dith", "a.png"}, LevelStep::Truncate, false},
        {{"/dither", "/round", "a.png"}, LevelStep::Round, false},
        {{"/round", "/video", "/dither", "a.png"}, LevelStep::OrderedDither, true},
        {{"/bluenoise", "a.png"}, LevelStep::BlueNoise, false},
        {{"/BLUE", "a.png"}, LevelStep::Truncate, false},
        {{"/dither", "/BlueNoise", "a.png"}, LevelStep::BlueNoise, false},
        {{"/bluenoise", "/round", "a.png"}, LevelStep::Round, false},
        // Begins with VIDEO: video mode, as it always was.
        {{"/videodither", "a.png"}, LevelStep::Truncate, true},
        {{"/round/x.png"}, LevelStep::Truncate, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.levelStep, c.step);
        EXPECT_EQ(line.videoMode, c.video);
        EXPECT_FALSE(line.helpRequested);
    }
}
