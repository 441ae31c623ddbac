// A job that goes wrong halfway: ffmpeg killed while it works, a movie that
// is no movie, a movie folder nothing can be written to, a damaged frame, a
// full disk, a job cancelled in any step, Reelwright itself killed, two jobs
// on one name at once. None ends with the completion message, and the .mox
// an earlier job left is still there afterwards, byte for byte.
#include "conversion_support.h"

#include "event_wait.h"

#include "fault_support.h"
#include "process_tree.h"
#include "x_display.h"
#include "tool_process.h"
#include "work_lock.h"
#include "file_system.h"


#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// The application object, as the program has one: its name captions the
// messages that bring no caption of their own.
CWinApp theApp;

namespace {

const std::string kEarlierMox = "an earlier job's output";
constexpr const char* kFramesMark = "-f image2";
constexpr const char* kConverterMark = "Framepack /video";

// Says how much a replaced .mox holds rather than all of it.
testing::AssertionResult HoldsTheEarlierMox(const fs::path& mox)
{
    if (!fs::exists(mox))
        return testing::AssertionFailure() << mox << " is gone";
    if (const std::string bytes = ReadAll(mox); bytes != kEarlierMox)
        return testing::AssertionFailure() << mox << " was replaced: it holds " << bytes.size() << " bytes";
    return testing::AssertionSuccess();
}

// While a job runs, watches the tools this process started: once the one
// started as the program with the given argument is there and the condition
// holds, it freezes the tool (SIGSTOP) if asked to, and then acts on it,
// once, on the thread of the dialogs. The watching runs on a thread of its
// own, so that it sees a short-lived tool however busy the dialogs are; a
// frozen tool cannot end before the action reaches it.
class Watcher {
public:
    enum class Freeze { No, Yes };

    Watcher(fs::path program, std::string argument, Freeze freeze, std::function<void(pid_t)> act,
            std::function<bool()> ready = [] { return true; })
        : act_(std::move(act)),
          thread_([this, program = std::move(program), argument = std::move(argument), freeze,
                   ready = std::move(ready)] { Watch(program, argument, freeze, ready); })
    {
    }
    ~Watcher()
    {
        done_ = true;
        thread_.join();
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    bool acted() const { return acted_; }

private:
    void Watch(const fs::path& program, const std::string& argument, Freeze freeze, const std::function<bool()>& ready)
    {
        while (!done_) {
            if (ready()) {
                if (const auto tool = FindDescendant(::getpid(), program.string(), argument)) {
                    if (freeze == Freeze::Yes)
                        ::kill(tool->pid, SIGSTOP);
                    QMetaObject::invokeMethod(&context_, [this, pid = tool->pid] {
                        acted_ = true;
                        act_(pid);
                    }, Qt::QueuedConnection);
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    std::function<void(pid_t)> act_;
    QObject context_;  // an action still queued when the watcher goes is dropped with it
    std::atomic<bool> done_ = false;
    std::atomic<bool> acted_ = false;
    std::thread thread_;
};

void Kill(pid_t pid)
{
    ::kill(pid, SIGKILL);
}

// The last command line the job window logged.
std::string LastCommandOf(const std::string& log)
{
    std::size_t start = log.starts_with("> ") ? 0 : std::string::npos;
    for (std::size_t at = log.find("\n> "); at != std::string::npos; at = log.find("\n> ", at + 1))
        start = at + 1;
    if (start == std::string::npos)
        return {};
    return log.substr(start, log.find('\n', start) - start);
}

// Whether the log shows Framepack's command line: the converter step ran.
bool RanTheConverter(const std::string& log)
{
    return log.find("/Framepack ") != std::string::npos && LastCommandOf(log).find("/Framepack ") != std::string::npos;
}

// One failed job: exactly one box, an error naming the step, the step in
// the log, and no step after it: an ffmpeg step that failed leaves the
// converter unstarted.
void ExpectFailedStep(const std::vector<Box>& boxes, const std::string& message, const std::string& stepMark)
{
    ASSERT_EQ(boxes.size(), 1u) << "one message, and never the completion message";
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, message) << boxes[0].jobLog;
    EXPECT_NE(boxes[0].jobLog.find(stepMark), std::string::npos) << boxes[0].jobLog;
    EXPECT_EQ(RanTheConverter(boxes[0].jobLog), stepMark == kConverterMark) << boxes[0].jobLog;
}

constexpr const char* kFramesFailed = "The frames step (ffmpeg) failed.";
constexpr const char* kConverterFailed = "The converter step (Framepack) failed.";

struct KillCase {
    const char* name;
    const char* argument;  // the step's output in the work folder, as ffmpeg is given it
    const char* waitFor;   // kill once this file is in the work folder; nullptr: at once
    const char* message;
    const char* stepMark;
};

void PrintTo(const KillCase& c, std::ostream* out)
{
    *out << c.name;
}

// The sound step is killed as soon as it is seen, the frames step once it
// has written its first frame; a job that went on would pack a cut-off track
// or a cut-off movie over the earlier .mox and call it finished.
const KillCase kKills[] = {
    {"sound_step", "clip.wav", nullptr, "The sound step (ffmpeg) failed.", "-acodec pcm_u8"},
    {"frames_step", "clip%05d.png", "clip00001.png", kFramesFailed, kFramesMark},
};

class FfmpegKilled : public Conversion, public testing::WithParamInterface<KillCase> {};

TEST_P(FfmpegKilled, IsAFailedStep)
{
    const KillCase& c = GetParam();
    const fs::path folder = root.path() / "movies";
    const fs::path work = folder / "temp";
    fs::create_directory(folder);
    MakeMovie(folder / "clip.mp4", "160x120", 3, true);
    WriteFile(folder / "clip.mox", kEarlierMox);

    std::optional<fs::path> waitFor;
    if (c.waitFor != nullptr)
        waitFor = work / c.waitFor;
    Watcher killer(ProgramFolder() / "ffmpeg", (work / c.argument).string(), Watcher::Freeze::Yes, Kill,
                   [&] { return !waitFor || fs::exists(*waitFor); });
    const std::vector<Box> boxes = Convert((folder / "clip.mp4").string(), true);

    ASSERT_TRUE(killer.acted()) << "ffmpeg ended before the test could kill it";
    ExpectFailedStep(boxes, c.message, c.stepMark);
    EXPECT_TRUE(HoldsTheEarlierMox(folder / "clip.mox"));
}

INSTANTIATE_TEST_SUITE_P(Faults, FfmpegKilled, testing::ValuesIn(kKills),
                         [](const auto& info) { return std::string(info.param.name); });

std::string RandomBytes(std::size_t count)
{
    std::mt19937 generator(20240607);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(count, '\0');
    for (char& b : bytes)
        b = static_cast<char>(byte(generator));
    return bytes;
}

struct NotAMovieCase {
    const char* name;
    void (*make)(const fs::path& movie);
    bool withSound;
};

void PrintTo(const NotAMovieCase& c, std::ostream* out)
{
    *out << c.name;
}

const NotAMovieCase kNotMovies[] = {
    {"random_bytes", [](const fs::path& movie) { WriteFile(movie, RandomBytes(64 * 1024)); }, true},
    {"random_bytes_without_sound", [](const fs::path& movie) { WriteFile(movie, RandomBytes(64 * 1024)); },
     false},
    {"text", [](const fs::path& movie) { WriteFile(movie, "this is no movie"); }, true},
    {"empty", [](const fs::path& movie) { WriteFile(movie, ""); }, true},
    // The index of an .mp4 comes at its end: the first half is no movie.
    {"first_half_of_a_movie",
     [](const fs::path& movie) {
         MakeMovie(movie, "160x120", 1, true);
         fs::resize_file(movie, fs::file_size(movie) / 2);
     },
     true},
};

class NotAMovie : public Conversion, public testing::WithParamInterface<NotAMovieCase> {};

TEST_P(NotAMovie, FailsTheFramesStepAndTouchesNothingElse)
{
    const NotAMovieCase& c = GetParam();
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    c.make(folder / "clip.mp4");
    WriteFile(folder / "clip.mox", kEarlierMox);

    const std::vector<Box> boxes = Convert((folder / "clip.mp4").string(), c.withSound);

    ExpectFailedStep(boxes, kFramesFailed, kFramesMark);
    EXPECT_TRUE(HoldsTheEarlierMox(folder / "clip.mox"));
    EXPECT_EQ(Everything(root.path()),
              (std::set<std::string>{"cwd", "movies", "movies/clip.mp4", "movies/clip.mox", "movies/temp"}));
}

INSTANTIATE_TEST_SUITE_P(Faults, NotAMovie, testing::ValuesIn(kNotMovies),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReadOnlyCase {
    const char* name;
    // Fills the movie folder before it turns read-only; elsewhere is a
    // writable folder outside it.
    void (*prepare)(const fs::path& folder, const fs::path& elsewhere);
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out)
{
    *out << c.name;
}

const ReadOnlyCase kReadOnly[] = {
    // The work folder cannot be made: ffmpeg would have nowhere to write.
    {"no_work_folder", [](const fs::path&, const fs::path&) {}},
    // The clean-up could not take an earlier job's frames and sound track.
    {"earlier_work_files",
     [](const fs::path& folder, const fs::path&) {
         fs::create_directory(folder / "temp");
         WriteFile(folder / "temp" / "clip.wav", "an earlier sound track");
         WriteFile(folder / "temp" / "clip00001.png", "an earlier frame");
     }},
    // The work folder lies on another disk: only the .mox could not be written.
    {"work_folder_elsewhere",
     [](const fs::path& folder, const fs::path& elsewhere) {
         fs::create_directory_symlink(elsewhere, folder / "temp");
     }},
};

class ReadOnlyMovieFolder : public Conversion, public testing::WithParamInterface<ReadOnlyCase> {};

// Even for root: a read-only disk is refused before any tool runs.
TEST_P(ReadOnlyMovieFolder, IsRefusedAndKeepsTheEarlierMox)
{
    const ReadOnlyCase& c = GetParam();
    ScratchDisk disk(8 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << "a read-only movie folder needs a disk of its own, and mounting one is not allowed here: "
                     << disk.whyNot();
    const fs::path folder = disk.path();
    const fs::path elsewhere = root.path() / "work";
    fs::create_directory(elsewhere);
    MakeMovie(folder / "clip.mp4", "160x120", 1, true);
    WriteFile(folder / "clip.mox", kEarlierMox);
    c.prepare(folder, elsewhere);
    const std::set<std::string> before = Everything(folder);
    ASSERT_TRUE(disk.makeReadOnly()) << "remounting the disk read-only";

    const std::vector<Box> boxes = Convert((folder / "clip.mp4").string(), true);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The movie folder cannot be written to: \"" + folder.string() + "\": Read-only file system");
    EXPECT_EQ(boxes[0].jobLog, "");
    EXPECT_TRUE(HoldsTheEarlierMox(folder / "clip.mox"));
    EXPECT_EQ(Everything(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, ReadOnlyMovieFolder, testing::ValuesIn(kReadOnly),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the sound step ------------------------------------------------------------

// An .avi whose sound track is PCM under a format tag no decoder knows
// (0x3412): ffmpeg lists the audio stream, writes the frames, and cannot
// decode the sound.
void MakeMovieWithUndecodableSound(const fs::path& path)
{
    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.start(QFile::decodeName((ProgramFolder() / "ffmpeg").c_str()),
                 {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                  "testsrc2=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i", "sine=duration=1", "-c:v",
                  "mpeg4", "-c:a", "pcm_s16le", QFile::decodeName(path.c_str())});
    ASSERT_TRUE(ffmpeg.waitForFinished(-1));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    std::string bytes = ReadAll(path);
    // The audio stream's header, then its format (WAVEFORMATEX), whose
    // first two bytes are the tag.
    const std::size_t audio = bytes.find("auds");
    ASSERT_NE(audio, std::string::npos);
    const std::size_t format = bytes.find("strf", audio);
    ASSERT_NE(format, std::string::npos);
    ASSERT_EQ(bytes.substr(format + 8, 2), std::string("\x01\x00", 2)) << "PCM";
    bytes.replace(format + 8, 2, std::string("\x12\x34", 2));
    WriteFile(path, bytes);
}

TEST_F(Conversion, SoundThatCannotBeDecodedFailsTheJob)
{
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    MakeMovieWithUndecodableSound(folder / "clip.avi");
    WriteFile(folder / "clip.mox", kEarlierMox);

    const std::vector<Box> boxes = Convert((folder / "clip.avi").string(), true);

    ExpectFailedStep(boxes, "The sound step (ffmpeg) failed.", "-acodec pcm_u8");
    EXPECT_NE(boxes[0].jobLog.find("Decoder (codec none) not found"), std::string::npos) << boxes[0].jobLog;
    EXPECT_TRUE(HoldsTheEarlierMox(folder / "clip.mox"));
    // Without sound the movie converts: only the sound step failed.
    const std::vector<Box> silent = Convert((folder / "clip.avi").string(), false);
    ASSERT_EQ(silent.size(), 1u);
    EXPECT_EQ(silent[0].text, Finished()) << silent[0].jobLog;
}

// --- the claim on the base name ------------------------------------------------

struct ReleaseCase {
    const char* name;
    bool movie;  // a real movie: the job finishes; otherwise it fails
    const char* message;
};

void PrintTo(const ReleaseCase& c, std::ostream* out)
{
    *out << c.name;
}

const ReleaseCase kReleases[] = {
    {"completion_message", true, "コンバートが終了しました(Converte finished)"},
    {"failed_jobs_log", false, "The frames step (ffmpeg) failed."},
};

class ClaimWhileAMessageShows : public Conversion, public testing::WithParamInterface<ReleaseCase> {};

// Once the last tool has ended nothing runs: a second window may start a
// job on the name while the first one's message is still open.
TEST_P(ClaimWhileAMessageShows, IsGone)
{
    const ReleaseCase& c = GetParam();
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    if (c.movie)
        MakeMovie(folder / "clip.mp4", "160x120", 1, true);
    else
        WriteFile(folder / "clip.mp4", "this is no movie");
    std::vector<WorkLock::Outcome> seen;
    whileABoxShows = [&] {
        seen.push_back(WorkLock::Take(PathFromNative((folder / "temp").string()), u"clip").outcome());
    };

    const std::vector<Box> boxes = Convert((folder / "clip.mp4").string(), true);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message) << boxes[0].jobLog;
    EXPECT_EQ(seen, std::vector<WorkLock::Outcome>{WorkLock::Outcome::Taken});
}

INSTANTIATE_TEST_SUITE_P(Job, ClaimWhileAMessageShows, testing::ValuesIn(kReleases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- jobs that cannot succeed ---------------------------------------------------

struct RefusedCase {
    const char* name;
    const char* movie;  // in the movie folder
    // Makes the movie folder so that the job cannot succeed; returns the
    // refusal the user reads.
    std::string (*prepare)(const fs::path& folder);
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

// 83 characters of three bytes: clip.mox's name fits in 255 bytes, the
// frames' (and the .mox.part's) does not.
std::string LongJapaneseName()
{
    std::string name;
    for (int i = 0; i < 83; ++i)
        name += "あ";
    return name;
}

const RefusedCase kRefused[] = {
    {"movie_folder_not_writable", "clip.mp4",
     [](const fs::path& folder) {
         fs::permissions(folder, fs::perms(0555));
         return "The movie folder cannot be written to: \"" + folder.string() + "\": Permission denied";
     }},
    {"work_folder_is_a_file", "clip.mp4",
     [](const fs::path& folder) {
         WriteFile(folder / "temp", "a file named temp");
         return "The work folder \"temp\" is a file, not a folder: \"" + (folder / "temp").string() + "\"";
     }},
    {"work_folder_not_writable", "clip.mp4",
     [](const fs::path& folder) {
         fs::create_directory(folder / "temp");
         WriteFile(folder / "temp" / "clip00001.png", "an earlier frame");
         fs::permissions(folder / "temp", fs::perms(0555));
         return "The work folder cannot be written to: \"" + (folder / "temp").string() + "\": Permission denied";
     }},
    {"frame_names_too_long", nullptr,
     [](const fs::path& folder) {
         return "The movie's name is too long for the frames' names on this file system: \""
                + (folder / "temp" / (LongJapaneseName() + "00001.png")).string() + "\"";
     }},
    {"write_protected_mox", "clip.mp4",
     [](const fs::path& folder) {
         WriteFile(folder / "clip.mox", kEarlierMox);
         fs::permissions(folder / "clip.mox", fs::perms(0444));
         return "The .mox file is write-protected: \"" + (folder / "clip.mox").string() + "\": Permission denied";
     }},
    {"write_protected_mox_behind_a_link", "clip.mp4",
     [](const fs::path& folder) {
         fs::create_directory(folder / "device");
         WriteFile(folder / "device" / "clip.mox", kEarlierMox);
         fs::permissions(folder / "device" / "clip.mox", fs::perms(0444));
         fs::create_symlink("device/clip.mox", folder / "clip.mox");
         return "The .mox file is write-protected: \"" + (folder / "clip.mox").string() + "\": Permission denied";
     }},
};

class Refused : public Conversion, public testing::WithParamInterface<RefusedCase> {};

// As a user without root, who is the one these faults meet.
TEST_P(Refused, BeforeAnyToolRunsNamingThePathAndTheCause)
{
    if (RanAgainAsUserWithoutRoot())
        return;
    const RefusedCase& c = GetParam();
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    const std::string movie = c.movie != nullptr ? c.movie : LongJapaneseName() + ".mp4";
    MakeMovie(folder / movie, "160x120", 1, true);
    const std::string refusal = c.prepare(folder);
    const std::set<std::string> before = Everything(root.path());

    const std::vector<Box> boxes = Convert((folder / movie).string(), true);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, refusal);
    EXPECT_EQ(boxes[0].jobLog, "") << "no job window, no tool";
    EXPECT_EQ(Everything(root.path()), before);
    if (fs::exists(folder / "clip.mox")) {
        EXPECT_TRUE(HoldsTheEarlierMox(folder / "clip.mox"));
    }
    // The temporary folder goes with everything in it.
    for (const fs::path& made : {folder, folder / "temp"})
        if (fs::is_directory(made))
            fs::permissions(made, fs::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(Job, Refused, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// --- cancel -----------------------------------------------------------------

bool ClickCancel()
{
    QWidget* window = QApplication::activeModalWidget();
    auto* cancel = window != nullptr ? window->findChild<QPushButton*>("cancel") : nullptr;
    if (cancel == nullptr || !cancel->isEnabled())
        return false;
    cancel->click();
    return true;
}

struct CancelCase {
    const char* name;
    const char* program;   // beside the programs
    const char* argument;  // below the movie folder, as the tool is given it
    bool stuck;            // the tool ignores the request to end: killed after the grace time
};

void PrintTo(const CancelCase& c, std::ostream* out)
{
    *out << c.name;
}

// The tool is frozen the moment it is seen, so that its step cannot end
// before Cancel reaches it, and let go again after the click: it then takes
// the request to end. A stuck one stays frozen until the kill.
const CancelCase kCancels[] = {
    {"sound_step", "ffmpeg", "temp/clip.wav", false},
    {"frames_step", "ffmpeg", "temp/clip%05d.png", false},
    {"packing_step", "Framepack", "clip.mox.part", false},
    {"stuck_packing_step", "Framepack", "clip.mox.part", true},
};

class Cancelled : public Conversion, public testing::WithParamInterface<CancelCase> {};

TEST_P(Cancelled, StopsEveryToolAndKeepsTheEarlierMox)
{
    const CancelCase& c = GetParam();
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    MakeMovie(folder / "clip.mp4", "160x120", 60, true);
    WriteFile(folder / "clip.mox", kEarlierMox);

    bool clicked = false;
    bool askedFirst = false;
    Watcher canceller(ProgramFolder() / c.program, (folder / c.argument).string(), Watcher::Freeze::Yes,
                      [&](pid_t tool) {
        clicked = ClickCancel();
        // Still on the thread of the dialogs, whose event loop alone could
        // bring the kill after the grace: the frozen tool has been asked to
        // end (SIGTERM waits in it) and is still there.
        const auto frozen = ProcessOf(tool);
        askedFirst = frozen && frozen->state != 'Z' && SignalPending(tool, SIGTERM);
        if (!c.stuck)
            ::kill(tool, SIGCONT);
    });
    const std::vector<Box> boxes = Convert((folder / "clip.mp4").string(), true);

    ASSERT_TRUE(canceller.acted()) << "the step ended before the test could cancel it";
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(boxes.empty()) << "no completion message and no Error box: " << boxes.front().text;
    EXPECT_TRUE(jobLog.ends_with("中止しました(Cancelled)")) << jobLog;
    EXPECT_EQ(RanTheConverter(jobLog), std::string(c.program) == "Framepack") << jobLog;
    EXPECT_TRUE(askedFirst) << "the tool was not asked to end before it was killed";
    // A stuck tool takes no request: only the kill after the grace ends it.
    EXPECT_TRUE(DescendantsOf(::getpid()).empty()) << "a tool is left";
    EXPECT_TRUE(HoldsTheEarlierMox(folder / "clip.mox"));
    EXPECT_FALSE(fs::exists(folder / "clip.mox.part"));

    // The dialog is back, and the next job converts.
    const std::vector<Box> next = Convert((folder / "clip.mp4").string(), true);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].text, Finished()) << next[0].jobLog;
    ExpectMoxOfFrames(folder / "clip.mox", folder / "temp", "clip", true);
}

INSTANTIATE_TEST_SUITE_P(Job, Cancelled, testing::ValuesIn(kCancels),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the converter step failing halfway ----------------------------------------

TEST_F(Conversion, ADamagedFrameKeepsTheEarlierMox)
{
    const fs::path folder = root.path() / "movies";
    const fs::path work = folder / "temp";
    fs::create_directory(folder);
    MakeMovie(folder / "clip.mp4", "160x120", 10, true);
    WriteFile(folder / "clip.mox", kEarlierMox);

    // Framepack is frozen as it starts and a frame far ahead of it damaged.
    Watcher damager(ProgramFolder() / "Framepack", (folder / "clip.mox.part").string(), Watcher::Freeze::Yes,
                    [&](pid_t framepack) {
        const fs::path frame = work / "clip00250.png";
        fs::resize_file(frame, fs::file_size(frame) / 2);
        ::kill(framepack, SIGCONT);
    });
    const std::vector<Box> boxes = Convert((folder / "clip.mp4").string(), true);

    ASSERT_TRUE(damager.acted());
    ExpectFailedStep(boxes, kConverterFailed, kConverterMark);
    EXPECT_NE(boxes[0].jobLog.find("clip00250.png"), std::string::npos) << boxes[0].jobLog;
    EXPECT_TRUE(HoldsTheEarlierMox(folder / "clip.mox"));
    EXPECT_FALSE(fs::exists(folder / "clip.mox.part"));
}

TEST_F(Conversion, AFullDiskKeepsTheEarlierMox)
{
    // The movie folder is a small disk with room for the movie, the earlier
    // .mox and the new one when the job checks for room; the work folder
    // lies elsewhere. Another program fills the disk once Framepack starts.
    ScratchDisk disk(3 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << "a full disk needs a disk of its own, and mounting one is not allowed here: "
                     << disk.whyNot();
    const fs::path folder = disk.path();
    const fs::path elsewhere = root.path() / "work";
    fs::create_directory(elsewhere);
    fs::create_directory_symlink(elsewhere, folder / "temp");
    MakeMovie(folder / "clip.mp4", "160x120", 2, true);
    WriteFile(folder / "clip.mox", kEarlierMox);
    const fs::path filler = folder / "filler";
    Watcher filling(ProgramFolder() / "Framepack", (folder / "clip.mox.part").string(), Watcher::Freeze::Yes,
                    [&](pid_t framepack) {
        // All but 256 KiB of what is free: less than the new .mox's 870 KiB.
        const std::uintmax_t free = fs::space(folder).available;
        std::ofstream(filler, std::ios::binary) << std::string(free - (256 << 10), 'f');
        ::kill(framepack, SIGCONT);
    });

    const std::vector<Box> boxes = Convert((folder / "clip.mp4").string(), true);

    ASSERT_TRUE(filling.acted());
    fs::remove(filler);
    ExpectFailedStep(boxes, kConverterFailed, kConverterMark);
    EXPECT_NE(boxes[0].jobLog.find("No space left on device"), std::string::npos) << boxes[0].jobLog;
    EXPECT_TRUE(HoldsTheEarlierMox(folder / "clip.mox"));
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"clip.mp4", "clip.mox", "temp"})) << "the cut-off .mox is gone";
}

// --- two jobs on one name ------------------------------------------------------

struct ClashCase {
    const char* name;
    const char* second;  // the second dialog's movie, beside the first's clip.mp4
    bool refused;
};

void PrintTo(const ClashCase& c, std::ostream* out)
{
    *out << c.name;
}

// A second job whose clean-up would take the first's frames (or the other
// way round) is turned away; one on another name runs alongside.
const ClashCase kClashes[] = {
    {"same_movie", "clip.mp4", true},
    {"same_base_name", "clip.avi", true},
    {"name_that_begins_with_the_first", "clip1.mp4", true},
    {"name_the_first_begins_with", "cli.mp4", true},
    {"another_name", "other.mp4", false},
};

class TwoDialogs : public Conversion, public testing::WithParamInterface<ClashCase> {};

TEST_P(TwoDialogs, NeverShareAWorkFolderName)
{
    const ClashCase& c = GetParam();
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    MakeMovie(folder / "clip.mp4", "160x120", 4, true);
    if (!fs::exists(folder / c.second))
        MakeMovie(folder / c.second, "160x120", 2, true);
    CReelwrightDlg second;
    ASSERT_TRUE(second.Create(IDD_REELWRIGHT_DIALOG));

    // Once the first job writes its frames, Convert is pressed in the second dialog.
    std::vector<Box> secondBoxes;
    std::string secondLog;
    Watcher presser(ProgramFolder() / "ffmpeg", (folder / "temp" / "clip%05d.png").string(), Watcher::Freeze::No,
                    [&](pid_t) {
        secondBoxes = Convert(second, (folder / c.second).string(), true);
        secondLog = jobLog;
    }, [&] { return fs::exists(folder / "temp" / "clip00002.png"); });
    std::vector<Box> boxes = Convert((folder / "clip.mp4").string(), true);
    second.DestroyWindow();

    ASSERT_TRUE(presser.acted()) << "the first job ended before the second could start";
    // Either user may have answered a box: the two lists together.
    boxes.insert(boxes.end(), secondBoxes.begin(), secondBoxes.end());
    std::multiset<std::string> texts;
    for (const Box& box : boxes)
        texts.insert(box.text);
    const std::string refusal = "Another job is converting a movie of this name in the work folder: \""
                                + (folder / "temp" / fs::path(c.second).stem()).string() + "\"";
    if (c.refused) {
        EXPECT_EQ(texts, (std::multiset<std::string>{refusal, Finished()}));
        EXPECT_EQ(secondLog, "") << "the second job showed no job window";
    } else {
        EXPECT_EQ(texts, (std::multiset<std::string>{Finished(), Finished()}));
        ExpectMoxOfFrames(folder / "other.mox", folder / "temp", "other", true);
    }
    ExpectMoxOfFrames(folder / "clip.mox", folder / "temp", "clip", true);
}

INSTANTIATE_TEST_SUITE_P(Job, TwoDialogs, testing::ValuesIn(kClashes),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Reelwright killed ------------------------------------------------------

// The real Reelwright on a display of the test's own, driven by the keyboard
// as a user drives it, killed while Framepack writes: the earlier .mox stays
// where it is, the cut-off one lies beside it as clip.mox.part, Framepack
// dies with Reelwright, and the next job on the movie runs.
TEST_F(Conversion, AKilledReelwrightLeavesTheEarlierMoxInPlace)
{
    const XTools x = FindXTools();
    if (x.xvfb.empty())
        GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh installs them)";
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    MakeMovie(folder / "clip.mp4", "160x120", 60, true);
    WriteFile(folder / "clip.mox", kEarlierMox);
    const fs::path partial = folder / "clip.mox.part";

    XServer server(x.xvfb);
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    Child reelwright({(ProgramFolder() / "Reelwright").string()},
                     EnvironmentWith({"DISPLAY=" + server.display(), "QT_QPA_PLATFORM=xcb"}));
    ASSERT_GT(reelwright.pid(), 0);
    // The focus starts on Convert; two Tabs lead to the path box, and Enter
    // in it presses Convert.
    ASSERT_TRUE(Xdotool(x.xdotool, server.display(),
                        {"search", "--sync", "--onlyvisible", "--name", "^Reelwright$", "windowfocus", "--sync", "%1", "key", "--delay",
                         "50", "Tab", "Tab"}));
    ASSERT_TRUE(Xdotool(x.xdotool, server.display(),
                        {"type", "--delay", "2", QFile::decodeName((folder / "clip.mp4").c_str())}));
    ASSERT_TRUE(Xdotool(x.xdotool, server.display(), {"key", "Return"}));

    std::optional<ProcessInfo> framepack;
    const auto end = std::chrono::steady_clock::now() + kHangGuard;
    while (std::chrono::steady_clock::now() < end) {
        framepack = FindDescendant(reelwright.pid(), (ProgramFolder() / "Framepack").string(), partial.string());
        std::error_code error;
        if (framepack && fs::file_size(partial, error) > 0 && !error)
            break;
        framepack.reset();
        ::usleep(1000);
    }
    ASSERT_TRUE(framepack.has_value()) << "Framepack was never seen writing";
    reelwright.End(SIGKILL);

    const auto gone = std::chrono::steady_clock::now() + kHangGuard;
    while (ProcessOf(framepack->pid) && ProcessOf(framepack->pid)->state != 'Z' && std::chrono::steady_clock::now() < gone)
        ::usleep(1000);
    const auto left = ProcessOf(framepack->pid);
    EXPECT_TRUE(!left || left->state == 'Z') << "Framepack works on for a Reelwright that is gone";
    EXPECT_TRUE(HoldsTheEarlierMox(folder / "clip.mox"));
    EXPECT_TRUE(fs::is_regular_file(partial)) << "the cut-off .mox lies beside the output";

    // Nothing the killed job left refuses the next one.
    const std::vector<Box> next = Convert((folder / "clip.mp4").string(), true);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].text, Finished()) << next[0].jobLog;
    ExpectMoxOfFrames(folder / "clip.mox", folder / "temp", "clip", true);
    EXPECT_FALSE(fs::exists(partial));
}

}  // namespace
