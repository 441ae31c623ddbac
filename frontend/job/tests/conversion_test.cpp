// Convert, end to end: movies made from ffmpeg's own test sources are typed
// into the real dialog on the offscreen platform, split by the real ffmpeg
// and packed by Framepack, up to the message box.
#include "conversion_support.h"

#include "event_wait.h"

#include "x_display.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The application object, as the program has one: its name captions the
// messages that bring no caption of their own.
CWinApp theApp;

namespace {

struct MovieCase {
    const char* name;
    const char* folder;
    const char* file;
    const char* base;
    const char* size;
    int seconds;
    bool audio;
    bool withSound;
};

void PrintTo(const MovieCase& c, std::ostream* out)
{
    *out << c.name;
}

const MovieCase kMovies[] = {
    {"four_by_three", "movies", "clip.mp4", "clip", "160x120", 2, true, true},
    {"wide", "movies", "wide.mp4", "wide", "256x108", 1, true, true},
    {"portrait", "movies", "tall.mp4", "tall", "72x128", 1, true, true},
    {"no_audio_stream", "movies", "mute.mp4", "mute", "160x120", 1, false, true},
    {"without_sound", "movies", "clip.mp4", "clip", "160x120", 1, true, false},
    {"hostile_folder", "a b $(touch x) `touch y`; & | 'q' \"dq\" %HOME% 100%", "夏の日 [1].mp4", "夏の日 [1]",
     "160x120", 1, true, true},
};

class Movies : public Conversion, public testing::WithParamInterface<MovieCase> {};

TEST_P(Movies, BecomeAMoxBesideThemAndNothingElse)
{
    const MovieCase& c = GetParam();
    const fs::path folder = root.path() / c.folder;
    fs::create_directory(folder);
    MakeMovie(folder / c.file, c.size, c.seconds, c.audio);

    const std::vector<Box> boxes = Convert((folder / c.file).string(), c.withSound);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Finished()) << boxes[0].jobLog;
    EXPECT_EQ(boxes[0].title, AppName());
    EXPECT_EQ(boxes[0].jobLog, "") << "the job window closes before the message";

    const fs::path work = folder / "temp";
    const std::string base = c.base;
    ExpectMoxOfFrames(folder / (base + ".mox"), work, base, c.withSound);

    std::set<std::string> expected = {"cwd", c.folder, fs::path(c.folder) / c.file,
                                      fs::path(c.folder) / (base + ".mox"), fs::path(c.folder) / "temp"};
    for (const fs::path& frame : FramesOf(work, base))
        expected.insert(fs::relative(frame, root.path()).string());
    if (c.withSound && c.audio)
        expected.insert(fs::path(c.folder) / "temp" / (base + ".wav"));
    EXPECT_EQ(Everything(root.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Conversion, Movies, testing::ValuesIn(kMovies),
                         [](const auto& info) { return std::string(info.param.name); });

struct RelativeCase {
    const char* name;
    const char* folder;  // below the current folder
    const char* typed;   // the movie path as typed
};

void PrintTo(const RelativeCase& c, std::ostream* out)
{
    *out << c.name;
}

// Relative paths that ffmpeg would read as an address (nothing serves it) or
// a protocol, and one whose first folder Framepack would read as options:
// each is a local file, and the job converts it.
const RelativeCase kRelatives[] = {
    {"address", "http:/127.0.0.1:8000", "http://127.0.0.1:8000/clip.mp4"},
    {"protocol", "ab:c", "ab:c/clip.mp4"},
    {"option", "-clips", "-clips/clip.mp4"},
};

class RelativePaths : public Conversion, public testing::WithParamInterface<RelativeCase> {};

TEST_P(RelativePaths, AreLocalFilesToTheTools)
{
    const RelativeCase& c = GetParam();
    const fs::path folder = root.path() / "cwd" / c.folder;
    fs::create_directories(folder);
    MakeMovie(folder / "clip.mp4", "160x120", 1, true);

    const std::vector<Box> boxes = Convert(c.typed, true);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Finished()) << boxes[0].jobLog;
    ExpectMoxOfFrames(folder / "clip.mox", folder / "temp", "clip", true);
}

// The log shows the command lines with the path as typed.
TEST_F(Conversion, TheLogShowsThePathAsTyped)
{
    fs::create_directories(root.path() / "cwd" / "ab:c");
    fs::create_directories(root.path() / "cwd" / "ab:c" / "clip.mox");  // the job fails at its end, log open
    MakeMovie(root.path() / "cwd" / "ab:c" / "clip.mp4", "160x120", 1, true);

    const std::vector<Box> boxes = Convert("ab:c/clip.mp4", true);

    ASSERT_EQ(boxes.size(), 1u);
    const std::string program = ProgramFolder().string();
    for (const std::string& line :
         {"> " + program + "/ffmpeg -i \"ab:c/clip.mp4\" -ac 1 -acodec pcm_u8 -ar 30720 \"ab:c//temp/clip.wav\"\n",
          "> " + program + "/ffmpeg -i \"ab:c/clip.mp4\" -r 30 -vf scale=-1:64 -f image2 \"ab:c//temp/clip%05d.png\"\n",
          "> " + program + "/Framepack /video \"ab:c//temp/clip00001.png\" \"ab:c//clip.mox.part\" \"ab:c//temp/clip.wav\"\n"})
        EXPECT_NE(boxes[0].jobLog.find(line), std::string::npos) << line << boxes[0].jobLog;
    EXPECT_EQ(boxes[0].jobLog.find("Press [q]"), std::string::npos) << "ffmpeg asks for no key";
}

INSTANTIATE_TEST_SUITE_P(Conversion, RelativePaths, testing::ValuesIn(kRelatives),
                         [](const auto& info) { return std::string(info.param.name); });

// Every picture of a numbered sequence, read by ffmpeg, as RGBA bytes one
// after the other.
std::string PixelsOf(const fs::path& pattern)
{
    const RunResult read = runProgram(ProgramFolder() / "ffmpeg",
                                      {"-nostdin", "-v", "error", "-f", "image2", "-i", pattern.string(), "-f",
                                       "rawvideo", "-pix_fmt", "rgba", "-"},
                                      pattern.parent_path());
    EXPECT_EQ(read.status, 0) << read.err;
    return read.out;
}

// The job has ffmpeg encode its frames on one thread and deflate them
// quickly: the frames hold the pictures of ffmpeg's own defaults, pixel for
// pixel (read back by ffmpeg), Framepack makes the same .mox of them, and
// they stay deflated, not stored (which would make them five times larger).
TEST_F(Conversion, FramesAreThePicturesOfFfmpegsOwnWay)
{
    const fs::path folder = root.path() / "movies";
    const fs::path theirs = root.path() / "theirs";
    fs::create_directories(folder);
    fs::create_directories(theirs);
    MakeMovie(folder / "clip.mp4", "320x180", 2, true);
    ASSERT_EQ(Convert((folder / "clip.mp4").string(), true).size(), 1u);
    const RunResult split = runProgram(ProgramFolder() / "ffmpeg",
                                       {"-nostdin", "-v", "error", "-i", (folder / "clip.mp4").string(), "-r", "30",
                                        "-vf", "scale=-1:64", "-f", "image2", (theirs / "clip%05d.png").string()},
                                       theirs);
    ASSERT_EQ(split.status, 0) << split.err;

    ASSERT_EQ(FramesOf(folder / "temp", "clip").size(), FramesOf(theirs, "clip").size());
    ASSERT_GE(FramesOf(theirs, "clip").size(), 60u);
    std::uintmax_t mineBytes = 0;
    std::uintmax_t theirBytes = 0;
    for (const fs::path& frame : FramesOf(theirs, "clip")) {
        mineBytes += fs::file_size(folder / "temp" / frame.filename());
        theirBytes += fs::file_size(frame);
    }
    EXPECT_LE(mineBytes, theirBytes * 3 / 2) << "the frames are hardly deflated";
    const std::string mine = PixelsOf(folder / "temp" / "clip%05d.png");
    ASSERT_FALSE(mine.empty());
    EXPECT_TRUE(mine == PixelsOf(theirs / "clip%05d.png")) << "the frames have other pixels";
    const RunResult packed = runFramepack({"/video", (theirs / "clip00001.png").string(), (theirs / "clip.mox").string(),
                                           (folder / "temp" / "clip.wav").string()},
                                          theirs);
    ASSERT_EQ(packed.status, 0) << packed.out;
    EXPECT_TRUE(ReadAll(folder / "clip.mox") == ReadAll(theirs / "clip.mox")) << "the .mox differs";
}

// The settings file's choices reach every step: ffmpeg's frames and sound
// filters and Framepack's option, in the tools' arguments and in the log;
// the .mox is what Framepack /dither makes of ffmpeg's own split with the
// same filter.
TEST_F(Conversion, TheSettingsReachEveryStep)
{
    const fs::path folder = root.path() / "movies";
    const fs::path theirs = root.path() / "theirs";
    fs::create_directories(folder);
    fs::create_directories(theirs);
    fs::create_directories(configHome.path() / "moxtools");
    const std::string settings = "framing=fit\npicture=dither\nloudness=small-speaker\n";
    writeFileBytes(configHome.path() / "moxtools" / "reelwright.conf", {settings.begin(), settings.end()});
    MakeMovie(folder / "clip.mp4", "320x180", 1, true);
    ASSERT_EQ(Convert((folder / "clip.mp4").string(), true).size(), 1u);
    EXPECT_NE(jobLog.find("-vf scale=96:64:force_original_aspect_ratio=decrease,pad=96:64:(ow-iw)/2:(oh-ih)/2"),
              std::string::npos)
        << jobLog;
    EXPECT_NE(jobLog.find("-af aformat=channel_layouts=mono,loudnorm=I=-16:TP=-1.5:LRA=11 -ac 1"), std::string::npos)
        << jobLog;
    EXPECT_NE(jobLog.find("Framepack /dither /video"), std::string::npos) << jobLog;

    const RunResult split = runProgram(ProgramFolder() / "ffmpeg",
                                       {"-nostdin", "-v", "error", "-i", (folder / "clip.mp4").string(), "-r", "30",
                                        "-vf", "scale=96:64:force_original_aspect_ratio=decrease,pad=96:64:(ow-iw)/2:(oh-ih)/2",
                                        "-f", "image2", (theirs / "clip%05d.png").string()},
                                       theirs);
    ASSERT_EQ(split.status, 0) << split.err;
    const RunResult packed = runFramepack({"/dither", "/video", (theirs / "clip00001.png").string(),
                                           (theirs / "clip.mox").string(), (folder / "temp" / "clip.wav").string()},
                                          theirs);
    ASSERT_EQ(packed.status, 0) << packed.out;
    EXPECT_TRUE(ReadAll(folder / "clip.mox") == ReadAll(theirs / "clip.mox")) << "the .mox differs";
}

// The real Reelwright on a display of the test's own: a movie dragged from
// another program with the mouse (xdotool) and dropped on the dialog goes
// into the path box, and Enter converts it.
TEST_F(Conversion, AMovieDroppedOnTheRealDialogConverts)
{
    const XTools x = FindXTools();
    if (x.xvfb.empty())
        GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh installs them)";
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    MakeMovie(folder / "clip.mp4", "160x120", 1, true);

    XServer server(x.xvfb);
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    const std::vector<std::string> environment =
        EnvironmentWith({"DISPLAY=" + server.display(), "QT_QPA_PLATFORM=xcb"});
    Child reelwright({(ProgramFolder() / "Reelwright").string()}, environment);
    Child source({(ProgramFolder() / "drag_source").string(), (folder / "clip.mp4").string()}, environment);
    const auto dialog = Xdotool(x.xdotool, server.display(), {"search", "--sync", "--onlyvisible", "--name", "^Reelwright$"});
    const auto from = Xdotool(x.xdotool, server.display(), {"search", "--sync", "--name", "^drag source$"});
    ASSERT_TRUE(dialog && from);
    const std::string dialogWindow = dialog->substr(0, dialog->find('\n'));
    const auto target = PlaceOf(x.xdotool, server.display(), dialogWindow);
    const auto start = PlaceOf(x.xdotool, server.display(), from->substr(0, from->find('\n')));
    ASSERT_TRUE(target && start);

    // Pressed on the source, moved in steps to the middle of the dialog, let go.
    const int fromX = start->x + start->width / 2;
    const int fromY = start->y + start->height / 2;
    const int toX = target->x + target->width / 2;
    const int toY = target->y + target->height / 2;
    ASSERT_TRUE(Xdotool(x.xdotool, server.display(),
                        {"mousemove", QString::number(fromX), QString::number(fromY), "sleep", "0.2", "mousedown", "1",
                         "sleep", "0.2"}));
    for (int step = 1; step <= 20; ++step)
        ASSERT_TRUE(Xdotool(x.xdotool, server.display(),
                            {"mousemove", QString::number(fromX + (toX - fromX) * step / 20),
                             QString::number(fromY + (toY - fromY) * step / 20), "sleep", "0.02"}));
    ASSERT_TRUE(Xdotool(x.xdotool, server.display(), {"sleep", "0.2", "mouseup", "1"}));

    // The focus is still on Convert.
    ASSERT_TRUE(Xdotool(x.xdotool, server.display(),
                        {"windowfocus", "--sync", QString::fromStdString(dialogWindow), "key", "Return"}));
    const auto end = std::chrono::steady_clock::now() + kHangGuard;
    while (!fs::exists(folder / "clip.mox") && std::chrono::steady_clock::now() < end)
        ::usleep(10000);
    reelwright.End(SIGKILL);
    ExpectMoxOfFrames(folder / "clip.mox", folder / "temp", "clip", true);
}

// Open With in a file manager: Reelwright MOVIE starts with the path in the
// box (a relative one made absolute, a name that is no UTF-8 with its own
// bytes), and Enter converts it.
TEST_F(Conversion, TheMovieOnTheCommandLineIsInThePathBox)
{
    const XTools x = FindXTools();
    if (x.xvfb.empty())
        GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh installs them)";
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    const std::string base = "open with \xFF";
    MakeMovie(folder / "made.mp4", "160x120", 1, true);
    fs::rename(folder / "made.mp4", folder / (base + ".mp4"));
    struct Row {
        const char* name;
        fs::path argument;
        fs::path currentFolder;
    };
    const Row rows[] = {
        {"absolute", folder / (base + ".mp4"), root.path() / "cwd"},
        {"relative", fs::path("movies") / (base + ".mp4"), root.path()},
    };
    XServer server(x.xvfb);
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    for (const Row& row : rows) {
        fs::remove(folder / (base + ".mox"));
        ASSERT_EQ(::chdir(row.currentFolder.c_str()), 0);
        Child reelwright({(ProgramFolder() / "Reelwright").string(), row.argument.string()},
                         EnvironmentWith({"DISPLAY=" + server.display(), "QT_QPA_PLATFORM=xcb"}));
        ASSERT_EQ(::chdir((root.path() / "cwd").c_str()), 0);
        // The focus starts on Convert.
        ASSERT_TRUE(Xdotool(x.xdotool, server.display(),
                            {"search", "--sync", "--onlyvisible", "--name", "^Reelwright$", "windowfocus", "--sync", "%1", "key",
                             "Return"}))
            << row.name;
        const auto end = std::chrono::steady_clock::now() + kHangGuard;
        while (!fs::exists(folder / (base + ".mox")) && std::chrono::steady_clock::now() < end)
            ::usleep(10000);
        reelwright.End(SIGKILL);
        ExpectMoxOfFrames(folder / (base + ".mox"), folder / "temp", base, true);
    }
}

// Browse in the real Reelwright, by the keyboard: the folder typed into the
// Open dialog, the movie picked from its list although its name is no
// UTF-8, and Enter in the path box converts that very file.
TEST_F(Conversion, AMovieWhoseNameIsNoUtf8IsBrowsedForAndConverts)
{
    const XTools x = FindXTools();
    if (x.xvfb.empty())
        GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh installs them)";
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    const std::string base = "browsed \xE9";
    MakeMovie(folder / "made.mp4", "160x120", 1, true);
    fs::rename(folder / "made.mp4", folder / (base + ".mp4"));

    XServer server(x.xvfb);
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    Child reelwright({(ProgramFolder() / "Reelwright").string()},
                     EnvironmentWith({"DISPLAY=" + server.display(), "QT_QPA_PLATFORM=xcb"}));
    // The focus starts on Convert; Browse is three Tabs on.
    ASSERT_TRUE(Xdotool(x.xdotool, server.display(),
                        {"search", "--sync", "--onlyvisible", "--name", "^Reelwright$", "windowfocus", "--sync", "%1", "key", "--delay",
                         "50", "Tab", "Tab", "Tab", "space"}));
    // The Open dialog starts in the name box: the folder typed there is
    // opened, and the one movie in it is picked from the list.
    // Typed only once the dialog has the keyboard: mapped is not enough, and
    // a key that comes before the focus is lost ("/tmp/..." became "tmp/...").
    ASSERT_TRUE(Xdotool(x.xdotool, server.display(),
                        {"search", "--sync", "--onlyvisible", "--name", "^Open$", "windowfocus", "--sync", "%1"}));
    ASSERT_TRUE(Xdotool(x.xdotool, server.display(),
                        {"type", "--delay", "2", QFile::decodeName(folder.c_str())}));
    ASSERT_TRUE(Xdotool(x.xdotool, server.display(),
                        {"key", "--delay", "100", "Return", "shift+Tab", "Home", "Return"}));
    // Back on Browse: Enter in the path box, one back, presses Convert.
    ASSERT_TRUE(Xdotool(x.xdotool, server.display(), {"sleep", "0.5", "key", "--delay", "100", "shift+Tab", "Return"}));

    const auto end = std::chrono::steady_clock::now() + kHangGuard;
    while (!fs::exists(folder / (base + ".mox")) && std::chrono::steady_clock::now() < end)
        ::usleep(10000);
    reelwright.End(SIGKILL);
    ExpectMoxOfFrames(folder / (base + ".mox"), folder / "temp", base, true);
}

TEST_F(Conversion, ASecondJobClearsTheFirstJobsFilesOfThatBaseName)
{
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    MakeMovie(folder / "clip.mp4", "160x120", 1, true);
    ASSERT_EQ(Convert((folder / "clip.mp4").string(), true).size(), 1u);
    ASSERT_TRUE(fs::exists(folder / "temp" / "clip.wav"));
    WriteFile(folder / "temp" / "clip00999.png", "stale");
    WriteFile(folder / "temp" / "clip123456.png", "stale");
    // The user's own pictures, whose names merely begin with the base name.
    const char* const theUsers[] = {"other00001.png", "clip-poster.png", "clipart.png", "clip 2 holiday.png"};
    for (const char* name : theUsers)
        WriteFile(folder / "temp" / name, "the user's own");

    const std::vector<Box> boxes = Convert((folder / "clip.mp4").string(), false);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Finished());
    EXPECT_FALSE(fs::exists(folder / "temp" / "clip.wav"));
    EXPECT_FALSE(fs::exists(folder / "temp" / "clip00999.png"));
    EXPECT_FALSE(fs::exists(folder / "temp" / "clip123456.png"));
    for (const char* name : theUsers)
        EXPECT_EQ(ReadAll(folder / "temp" / name), "the user's own") << name;
    ExpectMoxOfFrames(folder / "clip.mox", folder / "temp", "clip", false);
}

struct ReplacedMoxCase {
    const char* name;
    // Makes what lies at movies/clip.mox before the job, and says where the
    // new .mox must end up, below the movie folder.
    const char* (*prepare)(const fs::path& folder);
    fs::perms mode;  // of the new .mox
};

void PrintTo(const ReplacedMoxCase& c, std::ostream* out)
{
    *out << c.name;
}

const ReplacedMoxCase kReplacedMoxes[] = {
    // The link stays; the file it points to is replaced.
    {"link",
     [](const fs::path& folder) {
         fs::create_directory(folder / "device");
         WriteFile(folder / "device" / "clip.mox", "the earlier one");
         fs::create_symlink("device/clip.mox", folder / "clip.mox");
         return "device/clip.mox";
     },
     fs::perms(0644)},
    {"link_to_nothing_yet",
     [](const fs::path& folder) {
         fs::create_directory(folder / "device");
         fs::create_symlink(folder / "device" / "clip.mox", folder / "clip.mox");
         return "device/clip.mox";
     },
     fs::perms(0644)},
    // The new file keeps the earlier one's protection.
    {"private",
     [](const fs::path& folder) {
         WriteFile(folder / "clip.mox", "the earlier one");
         fs::permissions(folder / "clip.mox", fs::perms(0600));
         return "clip.mox";
     },
     fs::perms(0600)},
    {"readable_by_all",
     [](const fs::path& folder) {
         WriteFile(folder / "clip.mox", "the earlier one");
         fs::permissions(folder / "clip.mox", fs::perms(0664));
         return "clip.mox";
     },
     fs::perms(0664)},
    // A first .mox gets the umask's (022 here).
    {"first", [](const fs::path&) { return "clip.mox"; }, fs::perms(0644)},
};

class ReplacedMox : public Conversion, public testing::WithParamInterface<ReplacedMoxCase> {};

TEST_P(ReplacedMox, KeepsTheLinkAndTheProtection)
{
    const ReplacedMoxCase& c = GetParam();
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    MakeMovie(folder / "clip.mp4", "160x120", 1, true);
    const fs::path written = folder / c.prepare(folder);
    const bool wasLink = fs::is_symlink(folder / "clip.mox");
    const fs::path linkTarget = wasLink ? fs::read_symlink(folder / "clip.mox") : fs::path();

    const mode_t umask = ::umask(022);
    const std::vector<Box> boxes = Convert((folder / "clip.mp4").string(), true);
    ::umask(umask);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Finished()) << boxes[0].jobLog;
    EXPECT_EQ(fs::is_symlink(folder / "clip.mox"), wasLink);
    if (wasLink) {
        EXPECT_EQ(fs::read_symlink(folder / "clip.mox"), linkTarget);
    }
    ExpectMoxOfFrames(written, folder / "temp", "clip", true);
    EXPECT_EQ(fs::status(written).permissions(), c.mode);
    EXPECT_FALSE(fs::exists(written.string() + ".part"));
    EXPECT_FALSE(fs::exists(folder / "clip.mox.part"));
}

INSTANTIATE_TEST_SUITE_P(Conversion, ReplacedMox, testing::ValuesIn(kReplacedMoxes),
                         [](const auto& info) { return std::string(info.param.name); });

// A name from an old camera or another system's disk, dropped on the dialog
// or given on the command line, reaches the tools with its own bytes.
TEST_F(Conversion, AMovieWhoseNameIsNoUtf8Converts)
{
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    const std::string base = "clip\xFF \x83\x80";
    MakeMovie(folder / "made.mp4", "160x120", 1, true);  // ffmpeg is given the name as text
    fs::rename(folder / "made.mp4", folder / (base + ".mp4"));

    const std::vector<Box> boxes = Convert((folder / (base + ".mp4")).string(), true);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Finished()) << boxes[0].jobLog;
    ExpectMoxOfFrames(folder / (base + ".mox"), folder / "temp", base, true);
}

TEST_F(Conversion, AMoxThatCannotBePutInPlaceIsReported)
{
    const fs::path folder = root.path() / "movies";
    fs::create_directories(folder / "clip.mox" / "inside");  // no file can take its place
    MakeMovie(folder / "clip.mp4", "160x120", 1, true);

    const std::vector<Box> boxes = Convert((folder / "clip.mp4").string(), true);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_TRUE(boxes[0].text.starts_with("The converter step (Framepack) could not put the .mox in its place: \""
                                          + (folder / "clip.mox").string() + "\": "))
        << boxes[0].text;
    EXPECT_NE(boxes[0].jobLog.find("Framepack /video"), std::string::npos) << boxes[0].jobLog;
    EXPECT_TRUE(fs::is_directory(folder / "clip.mox" / "inside"));
    EXPECT_FALSE(fs::exists(folder / "clip.mox.part")) << "the new .mox is not left beside it";
}

TEST_F(Conversion, RefusesPathsBeforeAnythingHappens)
{
    fs::create_directories(root.path() / "movies");
    struct Row {
        std::string path;
        const char* lead;  // the message before the quoted path
    };
    const Row rows[] = {
        {"", "Invalid movie path.\n"},
        {"clip.mp4", "Invalid movie path.\n"},
        {"~/movies/clip.mp4", "Movie file not found: "},
        {(root.path() / "movies" / "missing.mp4").string(), "Movie file not found: "},
        {(root.path() / "movies" / "clip.mp4").string() + " ", "Movie file not found: "},
        {(root.path() / "movies").string() + "/", "No movie file in the movie path: "},
        {(root.path() / "movies" / ".mp4").string(), "No movie file in the movie path: "},
        {(root.path() / "movies").string(), "The movie path is not a file: "},
    };
    MakeMovie(root.path() / "movies" / "clip.mp4", "160x120", 1, true);
    for (const Row& row : rows) {
        const std::vector<Box> boxes = Convert(row.path, true);
        ASSERT_EQ(boxes.size(), 1u) << row.path;
        EXPECT_EQ(boxes[0].title, "Error") << row.path;
        // The path as the program saw it, a blank at its end or a ~ visible.
        EXPECT_EQ(boxes[0].text, row.lead + std::string("\"") + row.path + "\"") << row.path;
        EXPECT_EQ(boxes[0].jobLog, "") << row.path;
    }
    EXPECT_EQ(Everything(root.path()), (std::set<std::string>{"cwd", "movies", "movies/clip.mp4"}));
}

}  // namespace
