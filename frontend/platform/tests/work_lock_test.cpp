// A job's claim on its base name: clashing claims are refused, others not;
// a claim goes with its holder, and a lock file a killed job left behind
// refuses nobody.
#include "work_lock.h"

#include "file_system.h"
#include "front_end_test_support.h"
#include "other_user.h"

#include <gtest/gtest.h>


#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

CString Native(const fs::path& path)
{
    return PathFromNative(path.string());
}

struct ClaimCase {
    const char16_t* held;
    const char16_t* wanted;
    WorkLock::Outcome outcome;
};

TEST(WorkLock, RefusesANameThatClashesWithAHeldOne)
{
    const ClaimCase cases[] = {
        {u"clip", u"clip", WorkLock::Outcome::Held},
        {u"clip", u"clip1", WorkLock::Outcome::Held},   // clip*.png takes clip1's frames
        {u"clip1", u"clip", WorkLock::Outcome::Held},   // clip1*.png takes clip10000.png on
        {u"clip", u"cli", WorkLock::Outcome::Held},
        {u"clip", u"other", WorkLock::Outcome::Taken},
        {u"clip", u"lip", WorkLock::Outcome::Taken},    // only prefixes clash
        {u"夏の日", u"夏の日 [1]", WorkLock::Outcome::Held},
        {u"a*", u"ab", WorkLock::Outcome::Taken},       // names are taken literally
    };
    for (const ClaimCase& c : cases) {
        TempDir folder;
        const WorkLock held = WorkLock::Take(Native(folder.path()), c.held);
        ASSERT_EQ(held.outcome(), WorkLock::Outcome::Taken);
        EXPECT_EQ(WorkLock::Take(Native(folder.path()), c.wanted).outcome(), c.outcome)
            << testing::PrintToString(CString(c.held)) << " held, " << testing::PrintToString(CString(c.wanted));
    }
}

TEST(WorkLock, GoesWithItsHolderAndTakesItsFileAlong)
{
    TempDir folder;
    {
        const WorkLock held = WorkLock::Take(Native(folder.path()), u"clip");
        ASSERT_EQ(held.outcome(), WorkLock::Outcome::Taken);
        EXPECT_TRUE(fs::exists(folder.path() / ".clip.lock"));
    }
    EXPECT_FALSE(fs::exists(folder.path() / ".clip.lock"));
    EXPECT_EQ(WorkLock::Take(Native(folder.path()), u"clip").outcome(), WorkLock::Outcome::Taken);
}

TEST(WorkLock, ALockFileThatNobodyHoldsRefusesNobody)
{
    TempDir folder;
    WriteFile(folder.path() / ".clip.lock", "");  // left by a job that was killed
    WriteFile(folder.path() / ".clip1.lock", "");
    const WorkLock taken = WorkLock::Take(Native(folder.path()), u"clip");
    EXPECT_EQ(taken.outcome(), WorkLock::Outcome::Taken);
}

TEST(WorkLock, AFolderWhereNothingCanBeMadeIsNoClaim)
{
    TempDir folder;
    EXPECT_EQ(WorkLock::Take(Native(folder.path() / "missing"), u"clip").outcome(), WorkLock::Outcome::NotLockable);
}

// Another user's leftover: a lock file this user can neither open for
// writing nor remove. Root opens anything, so the claim is taken as
// "nobody" in a process of its own (setpriv), in a shared folder (sticky,
// as /tmp) where root left the file.
TEST(WorkLock, ALockFileOfAnotherUserIsNamedAsSuch)
{
    if (const char* folder = std::getenv("MOX_FOREIGN_LOCK_FOLDER")) {
        // The run as nobody.
        EXPECT_EQ(WorkLock::Take(PathFromNative(folder), u"clip").outcome(), WorkLock::Outcome::NotOurs);
        EXPECT_EQ(WorkLock::Take(PathFromNative(folder), u"other").outcome(), WorkLock::Outcome::Taken);
        return;
    }
    if (::getuid() != 0)
        GTEST_SKIP() << "a file of another user needs root to make";
    TempDir folder;
    fs::permissions(folder.path(), fs::perms::all | fs::perms::sticky_bit);
    WriteFile(folder.path() / ".clip.lock", "");
    fs::permissions(folder.path() / ".clip.lock", fs::perms(0644));
    const OtherUserRun run = RunThisTestAsNobody({}, {{"MOX_FOREIGN_LOCK_FOLDER", folder.path().string()}});
    EXPECT_TRUE(run.exitedNormally) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(folder.path() / ".clip.lock")) << "another user's file stays";
}

}  // namespace
