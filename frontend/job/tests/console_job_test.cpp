// Reelwright --convert, as a script starts it: the real program with no
// display, its progress read from standard error, its exit status, its
// files; a part of a movie, checked in the .mox.
#include "conversion_support.h"

#include "fault_support.h"
#include "job_settings.h"
#include "job_space.h"
#include "mox_format.h"
#include "settings_store.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The application object, as the program has one.
CWinApp theApp;

namespace {

// Reelwright --convert started with no display at all: no DISPLAY, no
// WAYLAND_DISPLAY and no QT_QPA_PLATFORM, standard error read as it comes.
class ConsoleRun {
public:
    explicit ConsoleRun(const std::vector<std::string>& arguments)
    {
        int errors[2];
        // Both ends close on exec, so the program keeps only the copy that dup2 puts on its
        // standard error. The parent closes its write end after the fork; with that end left open,
        // NextLine would never see the end of the output.
        EXPECT_EQ(::pipe2(errors, O_CLOEXEC), 0);
        const std::string program = (ProgramFolder() / "Reelwright").string();
        std::vector<std::string> all{program, "--convert"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(errors[1], STDERR_FILENO);
            // Cleared in the child only, so the test process keeps its own environment. The rest
            // is inherited, including the XDG_CONFIG_HOME that Conversion::SetUp sets.
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                ::unsetenv(name);
            // argv points into the strings of all, which stay in place until execv replaces the
            // process. If execv fails, _exit leaves at once with 127, and Wait reports that
            // number.
            std::vector<char*> argv;
            for (std::string& argument : all)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(errors[1]);
        errors_ = errors[0];
    }
    ~ConsoleRun()
    {
        // An empty status_ means the child is not yet reaped, so its number cannot have passed to
        // another process. The test on pid_ matters after a failed fork: kill with -1 would signal
        // every process it is allowed to.
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        ::close(errors_);
    }
    ConsoleRun(const ConsoleRun&) = delete;
    ConsoleRun& operator=(const ConsoleRun&) = delete;

    pid_t pid() const { return pid_; }

    // The next whole line of standard error; none at its end.
    std::optional<std::string> NextLine()
    {
        // Lines already buffered are served before the next read, which may block. One read can
        // bring several lines or part of one: after "a", a newline and "b", the first call returns
        // "a", and "b" waits in pending_ for its newline.
        for (;;) {
            if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                lines_.push_back(line);
                return line;
            }
            char buffer[4096];
            const ssize_t n = ::read(errors_, buffer, sizeof buffer);
            // A read error counts as the end too. A last piece without a newline is not returned
            // as a line; it stays in pending_, and Wait adds it to all_.
            if (n <= 0)
                return std::nullopt;
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Reads standard error to its end, then the exit status (-1: no exit of its own).
    int Wait()
    {
        // Draining first keeps the program from blocking on a full pipe while waitpid waits for
        // it. The end comes only when each process holding the write end has closed it, tools that
        // inherited it included.
        while (NextLine()) {
        }
        // Filled here and nowhere else, so all() is empty until Wait has run. Joined() includes
        // the lines a test took with NextLine beforehand.
        all_ = Joined() + pending_;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        // A process ended by a signal gives -1, which keeps it apart from one that caught the
        // signal and chose its own status, such as 130.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return *status_;
    }

    const std::vector<std::string>& lines() const { return lines_; }
    const std::string& all() const { return all_; }

private:
    std::string Joined() const
    {
        std::string text;
        for (const std::string& line : lines_)
            text += line + "\n";
        return text;
    }

    pid_t pid_ = -1;
    int errors_ = -1;
    std::string pending_;
    std::vector<std::string> lines_;
    std::string all_;
    std::optional<int> status_;
};

// Every line through Python's own JSON reader: a list of the objects, each
// as "key=value" lines, or what it could not read.
struct Parsed {
    bool ok = false;
    std::string text;
};
// Each line is parsed on its own, so an object spread over two lines, or a blank line, raises an
// exception, makes the exit code nonzero and leaves its traceback in text. The object
// {"step":"x","frame":3} prints as " frame=3 step=x": keys sorted, each after a space.
Parsed ParsedByPython(const std::vector<std::string>& lines, const fs::path& folder)
{
    const fs::path input = folder / "lines.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Python opens it.
    std::ofstream(input) << [&] {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }();
    QProcess python;
    python.setStandardInputFile(QFile::decodeName(input.c_str()));
    python.start("python3", {"-c", "import json, sys\n"
                                   "for line in sys.stdin:\n"
                                   "    o = json.loads(line)\n"
                                   "    print(''.join(f' {k}={o[k]}' for k in sorted(o)))\n"});
    if (!python.waitForStarted(-1))
        return {false, "python3 did not start"};
    python.waitForFinished(-1);
    fs::remove(input);
    return {python.exitCode() == 0,
            python.readAllStandardOutput().toStdString() + python.readAllStandardError().toStdString()};
}

// A plain text search, not a parse: the key in quotes can also match a value that is exactly that
// word. A quoted word inside a message does not match, as JSON writes its closing quote with a
// backslash before it.
std::vector<std::string> JsonLinesWith(const std::vector<std::string>& lines, const std::string& key)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find("\"" + key + "\"") != std::string::npos)
            found.push_back(line);
    return found;
}

// Each source becomes an input of its own, in the order given, and reaches ffmpeg as one argument
// with no shell between, so the quotes and commas of a filter stay as written. A fatal failure
// here returns from this function only; the calling test goes on.
void MakeMovieWith(const fs::path& path, const std::vector<std::string>& lavfi)
{
    QStringList arguments = {"-hide_banner", "-loglevel", "error"};
    for (const std::string& source : lavfi)
        arguments << "-f" << "lavfi" << "-i" << QString::fromStdString(source);
    arguments << "-pix_fmt" << "yuv420p" << "-shortest" << QFile::decodeName(path.c_str());
    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.start(QFile::decodeName((ProgramFolder() / "ffmpeg").c_str()), arguments);
    ASSERT_TRUE(ffmpeg.waitForFinished(-1));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

// Whether any process's command line names the path.
bool AnyProcessNames(const std::string& path)
{
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit))
            continue;
        // The arguments are separated by zero bytes, so they are read as binary and a path is
        // found inside whichever argument holds it. A process that ended since the listing reads
        // as empty and does not match.
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        const std::string cmdline{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (cmdline.find(path) != std::string::npos)
            return true;
    }
    return false;
}

const std::string kEarlierMox = "an earlier .mox";

using Console = Conversion;

// two.mp4 is never made, so the middle movie is refused while the ones around it convert. One
// refusal is enough for exit status 1 and does not stop the rest.
TEST_F(Console, JsonLinesEachParseAndEndEveryMovieWithItsResult)
{
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    MakeMovie(folder / "one.mp4", "160x120", 2, true);
    MakeMovie(folder / "three.mp4", "160x120", 2, false);

    ConsoleRun run({"--json", (folder / "one.mp4").string(), (folder / "two.mp4").string(),
                    (folder / "three.mp4").string()});
    EXPECT_EQ(run.Wait(), 1) << run.all();

    const Parsed parsed = ParsedByPython(run.lines(), root.path());
    ASSERT_TRUE(parsed.ok) << parsed.text << "\n" << run.all();
    const std::vector<std::string> ends = JsonLinesWith(run.lines(), "result");
    ASSERT_EQ(ends.size(), 3u) << run.all();
    EXPECT_EQ(ends[0], "{\"movie\":\"" + (folder / "one.mp4").string()
                           + "\",\"result\":\"converted\",\"message\":\"\",\"output\":\""
                           + (folder / "one.mox").string() + "\"}");
    EXPECT_EQ(ends[1], "{\"movie\":\"" + (folder / "two.mp4").string()
                           + "\",\"result\":\"refused\",\"message\":\"Movie file not found: \\\""
                           + (folder / "two.mp4").string() + "\\\"\",\"output\":\"\"}");
    EXPECT_NE(ends[2].find("\"result\":\"converted\""), std::string::npos) << ends[2];
    // The space before the key and the = after it keep frame from matching frames.
    for (const char* key : {"movie", "step", "frame", "frames", "elapsed_s", "left_s"})
        EXPECT_NE(parsed.text.find(std::string(" ") + key + "="), std::string::npos) << key << "\n" << parsed.text;
    // The steps as the job window names them.
    EXPECT_NE(run.all().find("\\u30d1\\u30c3\\u30af(Packing)"), std::string::npos) << run.all();
    ExpectMoxOfFrames(folder / "one.mox", folder / "temp", "one", true);
    // three.mp4 has no audio, yet with sound on each of its frames must still be followed by a
    // sound block.
    ExpectMoxOfFrames(folder / "three.mox", folder / "temp", "three", true);
    EXPECT_FALSE(fs::exists(folder / "two.mox"));
}

TEST_F(Console, WithoutJsonWritesAStepALineAndTheResult)
{
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    MakeMovie(folder / "clip.mp4", "160x120", 2, true);

    ConsoleRun run({"--no-sound", (folder / "clip.mp4").string()});
    EXPECT_EQ(run.Wait(), 0) << run.all();

    const std::string movie = (folder / "clip.mp4").string();
    // Comparing the full list also proves that no other step is announced, and that each step
    // shows once however many frames it works through.
    EXPECT_EQ(run.lines(), (std::vector<std::string>{movie + ": 後片付け(Clean-up)", movie + ": フレーム(Frames)",
                                                     movie + ": パック(Packing)",
                                                     movie + ": converted -> " + (folder / "clip.mox").string()}));
    ExpectMoxOfFrames(folder / "clip.mox", folder / "temp", "clip", false);
}

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* says;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UsageCase; without it a failing case would be printed as raw bytes.
void PrintTo(const UsageCase& c, std::ostream* out)
{
    *out << c.name;
}

// The movies named here need not exist: a missing movie ends with status 1, so the 2 expected of
// each case shows that the arguments themselves were refused.
const UsageCase kUsages[] = {
    {"no_movie", {}, "No movie given"},
    {"unknown_option", {"--fast", "/m/a.mp4"}, "Unknown option: \"--fast\""},
    {"start_without_a_time", {"/m/a.mp4", "--start"}, "--start needs a time"},
    {"length_not_a_time", {"--length", "1m", "/m/a.mp4"}, "Not a time for --length: \"1m\""},
    {"length_zero", {"--length=0", "/m/a.mp4"}, "--length must be longer than 0"},
    {"settings_missing", {"--settings", "/nonexistent/reelwright.conf", "/m/a.mp4"},
     "cannot read the settings file \"/nonexistent/reelwright.conf\""},
};

class ConsoleUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(ConsoleUsage, EndsWithStatusTwoAndTheUsage)
{
    const UsageCase& c = GetParam();
    ConsoleRun run(c.arguments);
    EXPECT_EQ(run.Wait(), 2);
    EXPECT_NE(run.all().find(c.says), std::string::npos) << run.all();
    EXPECT_NE(run.all().find("Usage: Reelwright --convert"), std::string::npos) << run.all();
}

INSTANTIATE_TEST_SUITE_P(Console, ConsoleUsage, testing::ValuesIn(kUsages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Console, SigtermCancelsAsCancelDoesAndEndsWith130)
{
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    MakeMovie(folder / "first.mp4", "160x120", 2, true);
    MakeMovie(folder / "second.mp4", "320x240", 30, true);
    WriteFile(folder / "second.mox", kEarlierMox);

    ConsoleRun run({"--json", (folder / "first.mp4").string(), (folder / "second.mp4").string()});
    // Once the second movie's tools run.
    bool splitting = false;
    // Blocks until the next line comes. If the program ends before the awaited step, NextLine
    // returns none and splitting stays false, so the test fails instead of hanging.
    while (const auto line = run.NextLine()) {
        if (line->find("second.mp4") != std::string::npos && line->find("\\u97f3\\u58f0") != std::string::npos) {
            splitting = true;
            break;
        }
    }
    ASSERT_TRUE(splitting) << run.all();
    ASSERT_TRUE(AnyProcessNames((folder / "second.mp4").string())) << "ffmpeg runs on the second movie";
    ::kill(run.pid(), SIGTERM);
    // Wait goes on reading where the loop stopped, and lines() then holds the lines from both. The
    // 130 is an exit of the program's own; death by SIGTERM would give -1.
    EXPECT_EQ(run.Wait(), 130) << run.all();

    const std::vector<std::string> ends = JsonLinesWith(run.lines(), "result");
    ASSERT_EQ(ends.size(), 2u) << run.all();
    EXPECT_NE(ends[0].find("\"result\":\"converted\""), std::string::npos) << ends[0];
    EXPECT_NE(ends[1].find("\"result\":\"cancelled\""), std::string::npos) << ends[1];
    ExpectMoxOfFrames(folder / "first.mox", folder / "temp", "first", true);
    EXPECT_EQ(ReadAll(folder / "second.mox"), kEarlierMox);
    EXPECT_FALSE(fs::exists(folder / "second.mox.part"));
    EXPECT_FALSE(AnyProcessNames((folder / "second.mp4").string())) << "a tool outlived the cancel";
}

TEST_F(Console, MakesTheDialogsMoxByteForByte)
{
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    MakeMovie(folder / "clip.mp4", "200x120", 2, true);
    // Settings away from the defaults, saved as the Settings dialog saves them.
    JobSettings settings;
    settings.framing = Framing::Fill;
    settings.levels = PictureLevels::OrderedDither;
    settings.loudness = Loudness::ForSmallSpeaker;
    ASSERT_TRUE(WriteSettingsFile(SettingsText(settings)));

    // The dialog's file is the reference. It is removed before each console run, so that a run
    // that wrote nothing cannot pass by leaving it there.
    const std::vector<Box> boxes = Convert((folder / "clip.mp4").string(), true);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(boxes[0].text, Finished());
    const std::string dialogs = ReadAll(folder / "clip.mox");
    fs::remove(folder / "clip.mox");

    ConsoleRun saved({(folder / "clip.mp4").string()});
    ASSERT_EQ(saved.Wait(), 0) << saved.all();
    EXPECT_TRUE(ReadAll(folder / "clip.mox") == dialogs) << "with the saved settings";
    fs::remove(folder / "clip.mox");

    const fs::path elsewhere = root.path() / "other.conf";
    // Moved, not copied: the usual place now has no settings, so equal bytes can only come through
    // --settings.
    fs::rename(configHome.path() / "moxtools" / "reelwright.conf", elsewhere);
    ConsoleRun given({"--settings", elsewhere.string(), (folder / "clip.mp4").string()});
    ASSERT_EQ(given.Wait(), 0) << given.all();
    EXPECT_TRUE(ReadAll(folder / "clip.mox") == dialogs) << "with --settings";
}

// --- a part of a movie -----------------------------------------------------------

// The first record from which the frame is bright, and the first sound block
// that is loud: a flash and a beep at one instant of the movie.
int FirstBrightFrame(const std::string& mox)
{
    // Only whole records are looked at, so an empty file gives -1. That also fails the caller's
    // check, being 16 away from the expected 15.
    for (std::size_t record = 0; (record + 1) * kVideoRecordSize <= mox.size(); ++record) {
        const auto* words = reinterpret_cast<const unsigned char*>(mox.data() + record * kVideoRecordSize);
        // The middle pixel, most significant byte first; white is all ones.
        const std::size_t middle = (32 * kFrameWidth + 48) * 2;
        if (words[middle] > 0x80)
            return static_cast<int>(record);
    }
    return -1;
}

int FirstLoudBlock(const std::string& mox)
{
    for (std::size_t record = 0; (record + 1) * kVideoRecordSize <= mox.size(); ++record) {
        const auto* block = reinterpret_cast<const unsigned char*>(mox.data() + record * kVideoRecordSize + kFrameRecordSize);
        for (std::uint32_t i = 0; i < kSoundBlockSamples; ++i) {
            // Samples have the low byte first, the reverse of the pixels: the bytes 0x34 0x02 make
            // 0x0234, or 564.
            const int word = block[2 * i] | (block[2 * i + 1] << 8);
            if (std::abs(word - static_cast<int>(kSilence)) > 200)
                return static_cast<int>(record);
        }
    }
    return -1;
}

TEST_F(Console, APartKeepsFrameAndSoundOfOneInstantTogether)
{
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    // Black with a white flash, silence with a beep: both at 1.5 s of a 4 s movie.
    MakeMovieWith(folder / "beep.mp4",
                  {"color=c=black:s=160x120:r=30:d=4,drawbox=c=white:t=fill:enable='between(t,1.5,1.6)'",
                   "aevalsrc=exprs='if(between(t,1.5,1.6),0.9*sin(2*PI*1000*t),0)':s=48000:d=4"});

    // The part runs from 1 s to 3 s, so the flash at 1.5 s falls 0.5 s into it. At 30 records a
    // second that is record 15, and the two seconds make 60 records.
    ConsoleRun run({"--start", "1", "--length", "0:02", (folder / "beep.mp4").string()});
    ASSERT_EQ(run.Wait(), 0) << run.all();

    const std::string mox = ReadAll(folder / "beep.mox");
    ASSERT_EQ(mox.size() % kVideoRecordSize, 0u);
    EXPECT_EQ(mox.size() / kVideoRecordSize, 60u) << "two seconds of frames";
    // Half a second into the part: record 15, give or take one.
    EXPECT_NEAR(FirstLoudBlock(mox), 15, 1);
    EXPECT_NEAR(FirstBrightFrame(mox), 15, 1);
    // With frames numbered from 1, a 61st picture would mean that frames were written past the end
    // of the part.
    EXPECT_FALSE(fs::exists(folder / "temp" / "beep00061.png"));
}

// --- work files ------------------------------------------------------------------

// With the setting, a job that ended well takes its own frames and sound
// track by the clean-up's rule, and the work folder once nothing else is in it.
TEST_F(Console, RemovesItsWorkFilesAfterAGoodJobWhenSetTo)
{
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    MakeMovie(folder / "one.mp4", "160x120", 2, true);
    MakeMovie(folder / "two.mp4", "160x120", 2, true);
    JobSettings settings;
    settings.removeWorkFiles = true;
    const fs::path removing = root.path() / "removing.conf";
    std::ofstream(removing) << SettingsText(settings);

    // Another movie's frames keep the folder.
    ConsoleRun keeping({(folder / "two.mp4").string()});
    ASSERT_EQ(keeping.Wait(), 0) << keeping.all();
    ConsoleRun first({"--settings", removing.string(), (folder / "one.mp4").string()});
    ASSERT_EQ(first.Wait(), 0) << first.all();
    EXPECT_TRUE(FramesOf(folder / "temp", "one").empty());
    EXPECT_FALSE(fs::exists(folder / "temp" / "one.wav"));
    EXPECT_EQ(FramesOf(folder / "temp", "two").size(), 60u);
    // MakeMovie writes 25 frames a second, 50 for this movie; the conversion brings them to 30 a
    // second, hence 60 records.
    EXPECT_EQ(fs::file_size(folder / "one.mox"), 60u * kVideoRecordSize);

    ConsoleRun second({"--settings", removing.string(), (folder / "two.mp4").string()});
    ASSERT_EQ(second.Wait(), 0) << second.all();
    // An exact list: with the last frames gone, temp itself must be missing too.
    EXPECT_EQ(Everything(folder), (std::set<std::string>{"one.mp4", "one.mox", "two.mp4", "two.mox"}));
}

// --- room on the disks -------------------------------------------------------------

TEST_F(Console, RefusesAJobTheDiskHasNoRoomForAndWritesNothing)
{
    ScratchDisk disk(2 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << "a small disk needs a disk of its own, and mounting one is not allowed here: " << disk.whyNot();
    const fs::path folder = disk.path();
    MakeMovie(folder / "clip.mp4", "160x120", 20, true);
    WriteFile(folder / "clip.mox", kEarlierMox);
    const auto before = snapshotOf(folder);

    ConsoleRun run({"--json", (folder / "clip.mp4").string()});
    EXPECT_EQ(run.Wait(), 1) << run.all();

    const std::vector<std::string> ends = JsonLinesWith(run.lines(), "result");
    ASSERT_EQ(ends.size(), 1u) << run.all();
    // 20 s: 602 frames of at most 20480 bytes (12328960), 614400 samples,
    // the header and a second more in 4 KiB blocks (647168), and 602
    // records of 14336 bytes (8630272): 21606400 bytes; a couple of
    // megabytes free.
    const std::string refusal = "\"message\":\"The disk of \\\"" + folder.string() + "\\\" has ";
    EXPECT_NE(ends[0].find("\"result\":\"refused\""), std::string::npos) << ends[0];
    EXPECT_NE(ends[0].find(refusal), std::string::npos) << ends[0];
    // Decimal megabytes: 21606400 / 1000000 gives 21.6, where units of 2^20 bytes would give 20.6.
    EXPECT_NE(ends[0].find(" free; this job needs about 21.6 MB (frames 12.3 MB, sound 0.6 MB, .mox 8.6 MB)"),
              std::string::npos)
        << ends[0];
    EXPECT_TRUE(snapshotOf(folder) == before) << "nothing written, no work folder made";
}

// The bound per frame holds for the frames that compress worst: noise, at
// the widest shape the default framing keeps.
TEST_F(Console, NoFrameIsLargerThanItsBound)
{
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    MakeMovieWith(folder / "noise.mp4", {"nullsrc=s=512x128:r=30:d=1,geq=random(1)*255:128:random(2)*255"});

    ConsoleRun run({"--no-sound", (folder / "noise.mp4").string()});
    ASSERT_EQ(run.Wait(), 0) << run.all();

    const std::uint64_t bound = FrameBound(FrameWidthOf(PictureSize{512, 128}, JobSettings{}));
    const std::vector<fs::path> frames = FramesOf(folder / "temp", "noise");
    ASSERT_GE(frames.size(), 30u);
    // The silent .mox estimate divided by 12288, the size of a frame record, is the number of
    // frames the estimate allows for; ffmpeg must not write more.
    EXPECT_LE(frames.size(), SpaceNeedOf(1.0, 96, false).mox / 12288);
    for (const fs::path& frame : frames) {
        struct stat status {};
        ASSERT_EQ(::stat(frame.c_str(), &status), 0);
        // st_blocks counts units of 512 bytes, so this is the room taken on the disk and not the
        // file's length: 40 units are 20480 bytes.
        EXPECT_LE(static_cast<std::uint64_t>(status.st_blocks) * 512, bound) << frame;
        EXPECT_GT(fs::file_size(frame), bound / 2) << "noise that does not compress: " << frame;
    }
}

}  // namespace
