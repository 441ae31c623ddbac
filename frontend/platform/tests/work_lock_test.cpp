// A job's claim on its base name: clashing claims are refused, others not;
// a claim goes with its holder, and a lock file a killed job left behind
// refuses nobody.
#include "work_lock.h"

#include "file_system.h"
#include "front_end_test_support.h"

#include <gtest/gtest.h>

#include <optional>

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

}  // namespace
