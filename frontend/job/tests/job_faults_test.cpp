// A job that goes wrong halfway: ffmpeg killed while it works, a movie that
// is no movie, a movie folder nothing can be written to. Each ends with an
// error message naming the step that failed, never with the completion
// message, and the .mox an earlier job left is still there afterwards.
#include "conversion_support.h"

#include "fault_support.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// The application object, as the program has one: its name captions the
// messages that bring no caption of their own.
CWinApp theApp;

namespace {

const std::string kEarlierMox = "an earlier job's output";

// Says how much a replaced .mox holds rather than all of it.
testing::AssertionResult HoldsTheEarlierMox(const fs::path& mox)
{
    if (!fs::exists(mox))
        return testing::AssertionFailure() << mox << " is gone";
    if (const std::string bytes = ReadAll(mox); bytes != kEarlierMox)
        return testing::AssertionFailure() << mox << " was replaced: it holds " << bytes.size() << " bytes";
    return testing::AssertionSuccess();
}

// The parent's process id from /proc/<pid>/stat; the command name before it
// may hold blanks and parentheses, so the fields are read after the last ')'.
std::optional<pid_t> ParentOf(const fs::path& process)
{
    const std::string stat = ReadAll(process / "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size())
        return std::nullopt;
    // ") S 1234 ...": the state, then the parent.
    return static_cast<pid_t>(std::atol(stat.c_str() + close + 4));
}

std::vector<std::string> ArgumentsOf(const fs::path& process)
{
    const std::string line = ReadAll(process / "cmdline");
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start < line.size();) {
        const std::size_t end = line.find('\0', start);
        arguments.push_back(line.substr(start, end - start));
        start = end == std::string::npos ? line.size() : end + 1;
    }
    return arguments;
}

// While the job runs, watches this process's children for the program
// started with the given argument and kills it, once the file to wait for
// (if any) exists: at that moment the step is surely under way.
class Killer {
public:
    Killer(fs::path program, std::string argument, std::optional<fs::path> waitFor)
        : program_(std::move(program)), argument_(std::move(argument)), waitFor_(std::move(waitFor))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(2);
    }

    bool killed() const { return killed_; }

private:
    void Look()
    {
        if (waitFor_ && !fs::exists(*waitFor_))
            return;
        const pid_t self = ::getpid();
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos || ParentOf(entry.path()) != self)
                continue;
            const std::vector<std::string> arguments = ArgumentsOf(entry.path());
            if (arguments.empty() || arguments.front() != program_.string()
                || std::find(arguments.begin(), arguments.end(), argument_) == arguments.end())
                continue;
            killed_ = ::kill(static_cast<pid_t>(std::stol(name)), SIGKILL) == 0;
            if (killed_)
                timer_.stop();
        }
    }

    fs::path program_;
    std::string argument_;
    std::optional<fs::path> waitFor_;
    QTimer timer_;
    bool killed_ = false;
};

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

// One failed job: exactly one box, an error naming the step, and that step
// the last the job window shows: nothing ran after it.
void ExpectFailedStep(const std::vector<Box>& boxes, const std::string& message, const std::string& stepMark)
{
    ASSERT_EQ(boxes.size(), 1u) << "one message, and never the completion message";
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, message) << boxes[0].jobLog;
    EXPECT_NE(LastCommandOf(boxes[0].jobLog).find(stepMark), std::string::npos) << boxes[0].jobLog;
}

constexpr const char* kFramesFailed = "The frames step (ffmpeg) failed.";
constexpr const char* kFramesMark = "-f image2";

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
    Killer killer(ProgramFolder() / "ffmpeg", (work / c.argument).string(), waitFor);
    const std::vector<Box> boxes = Convert((folder / "clip.mp4").string(), true);

    ASSERT_TRUE(killer.killed()) << "ffmpeg ended before the test could kill it";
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
    const char* message;
    const char* stepMark;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out)
{
    *out << c.name;
}

const ReadOnlyCase kReadOnly[] = {
    // The work folder cannot be made: ffmpeg has nowhere to write.
    {"no_work_folder", [](const fs::path&, const fs::path&) {}, kFramesFailed, kFramesMark},
    // The clean-up cannot take an earlier job's frames and sound track.
    {"earlier_work_files",
     [](const fs::path& folder, const fs::path&) {
         fs::create_directory(folder / "temp");
         WriteFile(folder / "temp" / "clip.wav", "an earlier sound track");
         WriteFile(folder / "temp" / "clip00001.png", "an earlier frame");
     },
     kFramesFailed, kFramesMark},
    // The work folder lies on another disk: only the .mox cannot be written.
    {"work_folder_elsewhere",
     [](const fs::path& folder, const fs::path& elsewhere) {
         fs::create_directory_symlink(elsewhere, folder / "temp");
     },
     "The converter step (Framepack) failed.", "Framepack /video"},
};

class ReadOnlyMovieFolder : public Conversion, public testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyMovieFolder, FailsAStepAndKeepsTheEarlierMox)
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

    ExpectFailedStep(boxes, c.message, c.stepMark);
    EXPECT_TRUE(HoldsTheEarlierMox(folder / "clip.mox"));
    EXPECT_EQ(Everything(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, ReadOnlyMovieFolder, testing::ValuesIn(kReadOnly),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
