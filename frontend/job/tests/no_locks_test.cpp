// A work folder on a disk that takes no locks (disk_without_locks.cpp): the
// job cannot tell whether another job works on the name, says so in its
// log, and converts all the same; the lock file it made goes with it.
#include "conversion_support.h"
#include "cstring_native.h"
#include "work_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The application object of the dialogs, as Reelwright has one.
CWinApp theApp;

namespace {

TEST(WorkLock, OnADiskWithoutLocksIsNoClaimAndItsFileGoesWithIt)
{
    TempDir work;
    const CString folder = mfc::fromNativeBytes(work.path().native());
    {
        const WorkLock lock = WorkLock::Take(folder, u"clip");
        EXPECT_EQ(lock.outcome(), WorkLock::Outcome::NoLocks);
        EXPECT_TRUE(fs::exists(work / ".clip.lock"));
        // Nothing can be told, so a second job is not turned away either.
        EXPECT_EQ(WorkLock::Take(folder, u"clip").outcome(), WorkLock::Outcome::NoLocks);
    }
    EXPECT_FALSE(fs::exists(work / ".clip.lock"));
}

TEST_F(Conversion, AWorkFolderWithoutLocksIsNotedInTheLogAndTheJobGoesOn)
{
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    MakeMovie(folder / "clip.mp4", "160x120", 1, true);

    const std::vector<Box> boxes = Convert((folder / "clip.mp4").string(), true);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Finished()) << jobLog;
    const std::string note = "The work folder's file system takes no locks: another job on this name would not be "
                             "turned away: \"" + (folder / "temp").string() + "\"";
    EXPECT_NE(jobLog.find(note), std::string::npos) << jobLog;
    ExpectMoxOfFrames(folder / "clip.mox", folder / "temp", "clip", true);
    EXPECT_FALSE(fs::exists(folder / "temp" / ".clip.lock"));
}

} // namespace
