// Framepack's output in trouble: a disk that fills up during the run, a
// folder that is missing or read-only, an output path that is a folder, and
// an output file that another program holds open. Every such run ends with
// status 1 and a message that names the output file and the reason; what was
// written before the fault stays whole, no block is left cut short, and
// nothing else is touched.
#include "fault_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 8;
constexpr std::size_t kRecordSize = 12288;
constexpr std::size_t kSoundBlockSize = 2048;

// How many "Converting" lines the run wrote.
std::size_t convertingLines(const std::string& out)
{
    std::size_t count = 0;
    for (std::size_t at = out.find("Converting "); at != std::string::npos; at = out.find("Converting ", at + 1))
        ++count;
    return count;
}

void expectFailureNamed(const RunResult& result, const std::string& path, const std::string& reason)
{
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("Framepack: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(path), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(reason), std::string::npos) << result.err;
}

class OutputFaults : public testing::Test {
protected:
    void SetUp() override
    {
        writeFrames(dir.path(), "clip", kFrames);
        writeSineWave(dir / "clip.wav", 2.0);
    }

    RunResult run(bool video, const fs::path& output) const
    {
        std::vector<std::string> arguments{"clip0001.png", output.string(), "clip.wav"};
        if (video)
            arguments.insert(arguments.begin(), "/video");
        return runFramepack(arguments, dir.path());
    }

    TempDir dir;
};

}  // namespace

TEST_F(OutputFaults, AFullDiskStopsTheRunAndKeepsTheRecordsBeforeIt)
{
    struct Case {
        const char* what;
        std::uint64_t diskBytes;
        bool video;
        std::size_t leastWholeFrames;  // frames that fit before the disk is full
    };
    const Case cases[] = {
        {"pictures only, room for five records", 64 << 10, false, 5},
        {"video, room for four records with their sound", 64 << 10, true, 4},
        {"no room even for the first record", 8 << 10, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDisk disk(c.diskBytes);
        if (!disk.mounted())
            GTEST_SKIP() << "full-disk cases not run: cannot mount a small tmpfs here (" << disk.whyNot() << ")";
        const std::size_t frameBytes = kRecordSize + (c.video ? kSoundBlockSize : 0);

        const RunResult reference = run(c.video, dir / "reference.mox");
        ASSERT_EQ(reference.status, 0) << reference.err;
        const std::vector<std::uint8_t> whole = readFileBytes(dir / "reference.mox");
        ASSERT_EQ(whole.size(), kFrames * frameBytes);

        const fs::path output = disk / "clip.mox";
        const RunResult result = run(c.video, output);
        expectFailureNamed(result, output.string(), "No space left on device");

        const std::vector<std::uint8_t> written = readFileBytes(output);
        ASSERT_LT(written.size(), whole.size());
        const std::size_t wholeFrames = written.size() / frameBytes;
        EXPECT_GE(wholeFrames, c.leastWholeFrames);
        // The append that met the full disk leaves nothing of itself: the
        // file ends with a whole frame, or in video mode possibly with a
        // frame's whole picture record whose sound block found no room.
        const std::size_t tail = written.size() % frameBytes;
        EXPECT_TRUE(tail == 0 || (c.video && tail == kRecordSize)) << written.size() << " bytes";
        EXPECT_TRUE(std::equal(written.begin(), written.end(), whole.begin()))
            << "what was written before the disk filled up differs from a run with room";
        // The run stops at the frame it could not write.
        EXPECT_EQ(convertingLines(result.out), wholeFrames + 1) << result.out;
    }
}

TEST(OutputRefusals, AnOutputThatCannotBeWrittenIsRefusedAndNothingIsTouched)
{
    struct Case {
        const char* what;
        const char* output;
        // Sets the scene in the folder; what it returns is held until the run is over.
        std::function<std::shared_ptr<void>(const fs::path& folder)> prepare;
        const char* reason;
    };
    const auto oldOutput = [](const fs::path& folder) {
        writeFileBytes(folder / "clip.mox", std::vector<std::uint8_t>(5000, 0x5A));
    };
    const auto heldBy = [oldOutput](HeldFile::By by) {
        return [oldOutput, by](const fs::path& folder) -> std::shared_ptr<void> {
            oldOutput(folder);
            return std::make_shared<HeldFile>(folder / "clip.mox", by);
        };
    };
    const Case cases[] = {
        {"the output folder is missing", "missing/clip.mox", [](const fs::path&) { return nullptr; },
         "No such file or directory"},
        {"the output path is a folder", "clip.mox",
         [](const fs::path& folder) {
             fs::create_directory(folder / "clip.mox");
             writeFileBytes(folder / "clip.mox" / "keep.txt", {'k', 'e', 'e', 'p'});
             return nullptr;
         },
         "Is a directory"},
        {"another writer in this process holds the old output", "clip.mox", heldBy(HeldFile::By::WriterHere),
         "in use by another program"},
        {"a reader holds the old output", "clip.mox", heldBy(HeldFile::By::ReaderHere),
         "in use by another program"},
        {"a writer in another process holds the old output", "clip.mox",
         heldBy(HeldFile::By::WriterElsewhere), "in use by another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        writeFrames(folder.path(), "clip", 2);
        const std::shared_ptr<void> held = c.prepare(folder.path());
        const auto before = snapshotOf(folder.path());

        const RunResult result = runFramepack({"clip0001.png", c.output}, folder.path());
        expectFailureNamed(result, c.output, c.reason);
        EXPECT_EQ(snapshotOf(folder.path()), before);
    }
}

TEST_F(OutputFaults, AReadOnlyOutputFolderIsRefusedAndItsOldOutputKept)
{
    for (const bool withOldOutput : {false, true}) {
        SCOPED_TRACE(withOldOutput ? "with an old output" : "without an old output");
        ScratchDisk disk(64 << 10);
        if (!disk.mounted())
            GTEST_SKIP() << "read-only folder cases not run: cannot mount a tmpfs here (" << disk.whyNot() << ")";
        if (withOldOutput)
            writeFileBytes(disk / "clip.mox", std::vector<std::uint8_t>(3000, 0xA5));
        // Permission bits do not stop root; a read-only mount does.
        ASSERT_TRUE(disk.makeReadOnly());
        const auto before = snapshotOf(dir.path());
        const auto diskBefore = snapshotOf(disk.path());

        const fs::path output = disk / "clip.mox";
        const RunResult result = run(false, output);
        expectFailureNamed(result, output.string(), "Read-only file system");
        EXPECT_EQ(snapshotOf(dir.path()), before);
        EXPECT_EQ(snapshotOf(disk.path()), diskBefore);
    }
}
