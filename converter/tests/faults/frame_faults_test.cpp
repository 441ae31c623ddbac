// Files that change under the converter, made to happen at a set moment: the
// run is driven in this process, and its console stream changes the files
// right after a frame's "Converting" line, which the converter writes after
// it has taken the frame's size and before it reads the frame. A frame that
// vanishes, shrinks or grows then, or an output that another program takes
// over then, ends the run with status 1 and a message; the records written
// before stay, and an old output is kept when no frame was converted.
#include "converter_run.h"
#include "fault_support.h"
#include "console.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kRecordSize = 12288;

struct InProcessRun {
    int status;
    std::string out;
    std::string err;
};

// One conversion in this process; change runs right after trigger is written.
InProcessRun convert(const CommandLine& commandLine, const std::string& trigger, std::function<void()> change)
{
    TriggeredStream stream(trigger, std::move(change));
    testing::internal::CaptureStderr();
    int status = 0;
    {
        Console console(stream.file());
        status = runConverter(commandLine, console);
    }
    return {status, stream.written(), testing::internal::GetCapturedStderr()};
}

void truncateTo(const fs::path& path, double share)
{
    fs::resize_file(path, static_cast<std::uintmax_t>(static_cast<double>(fs::file_size(path)) * share));
}

}  // namespace

TEST(FrameFaults, AFileThatChangesBetweenItsSizeAndItsReadStopsTheRun)
{
    using Held = std::vector<std::unique_ptr<HeldFile>>;
    struct Case {
        const char* what;
        int frame;  // the frame after whose "Converting" line the change comes
        std::function<void(const fs::path& frame, const fs::path& output, Held& held)> change;
        const char* failure;
        const char* reason;
        bool aboutOutput = false;  // the message names the output rather than the frame
    };
    const Case cases[] = {
        {"the first frame vanishes", 1, [](const fs::path& f, const fs::path&, Held&) { fs::remove(f); },
         "cannot convert the first frame", "could not be read whole"},
        {"the first frame shrinks", 1, [](const fs::path& f, const fs::path&, Held&) { truncateTo(f, 0.5); },
         "cannot convert the first frame", "changed while it was read"},
        {"a later frame vanishes", 2, [](const fs::path& f, const fs::path&, Held&) { fs::remove(f); },
         "cannot convert frame", "could not be read whole"},
        {"a later frame shrinks", 3, [](const fs::path& f, const fs::path&, Held&) { truncateTo(f, 0.5); },
         "cannot convert frame", "changed while it was read"},
        {"a later frame is emptied", 2, [](const fs::path& f, const fs::path&, Held&) { truncateTo(f, 0); },
         "cannot convert frame", "could not be read whole"},
        {"a later frame grows", 2,
         [](const fs::path& f, const fs::path&, Held&) {
             auto bytes = readFileBytes(f);
             bytes.resize(bytes.size() + 100, 0);
             writeFileBytes(f, bytes);
         },
         "cannot convert frame", "could not be read whole"},
        {"another writer takes the output", 2,
         [](const fs::path&, const fs::path& output, Held& held) {
             held.push_back(std::make_unique<HeldFile>(output, HeldFile::By::WriterHere));
         },
         "cannot write to the output file", "in use by another program", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFrames(dir.path(), "clip", 4);
        CommandLine commandLine;
        commandLine.inputPath = (dir / "clip0001.png").string();
        commandLine.outputPath = (dir / "reference.mox").string();
        ASSERT_EQ(convert(commandLine, {}, {}).status, kStatusDone);
        const std::vector<std::uint8_t> reference = readFileBytes(dir / "reference.mox");
        ASSERT_EQ(reference.size(), 4 * kRecordSize);

        const std::vector<std::uint8_t> old(1000, 0x33);
        const fs::path output = dir / "clip.mox";
        writeFileBytes(output, old);
        commandLine.outputPath = output.string();
        const fs::path frame = dir / ("clip000" + std::to_string(c.frame) + ".png");
        const std::string converting = "Converting " + frame.string() + "\n";
        Held held;
        const InProcessRun run =
            convert(commandLine, converting, [&] { c.change(frame, output, held); });
        held.clear();

        EXPECT_EQ(run.status, kStatusFailed);
        EXPECT_NE(run.err.find(c.failure), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.aboutOutput ? output.string() : frame.string()), std::string::npos) << run.err;
        // The run stops at that frame.
        EXPECT_TRUE(run.out.ends_with(converting)) << run.out;
        const std::vector<std::uint8_t> expected =
            c.frame == 1 ? old
                         : std::vector<std::uint8_t>(reference.begin(),
                                                     reference.begin() + (c.frame - 1) * kRecordSize);
        EXPECT_EQ(readFileBytes(output), expected);
    }
}

TEST(FrameFaults, AnInputThatIsANamedPipeIsTakenAsEmptyWithoutWaiting)
{
    struct Case {
        const char* what;
        const char* pipe;
        bool video;
        int status;
        std::size_t outputSize;
    };
    const Case cases[] = {
        {"the first frame is a named pipe", "clip0001.png", false, 1, 0},
        {"a later frame is a named pipe", "clip0002.png", false, 0, kRecordSize},
        {"the sound file is a named pipe", "clip.wav", true, 0, 3 * (kRecordSize + 2048)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFrames(dir.path(), "clip", 3);
        fs::remove(dir / c.pipe);
        ASSERT_EQ(::mkfifo((dir / c.pipe).c_str(), 0644), 0);
        // Nobody ever writes to the pipe: opening it to wait for a writer
        // would hang the run, which the watchdog turns into status 124.
        std::vector<std::string> arguments{"--kill-after=10", "120", framepackPath().string(), "clip0001.png"};
        if (c.video)
            arguments.push_back("/video");
        const RunResult result = runProgram("/usr/bin/timeout", arguments, dir.path());
        EXPECT_EQ(result.status, c.status) << result.err;
        const fs::path output = dir / "clip.mox";
        EXPECT_EQ(fs::exists(output) ? fs::file_size(output) : 0, c.outputSize);
    }
}
