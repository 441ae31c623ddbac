// The checks that turn a job away before it touches anything.
#include "job_checks.h"

#include "front_end_test_support.h"
#include "file_system.h"

#include <gtest/gtest.h>

#include <string>

namespace fs = std::filesystem;

namespace {

// Builds a throwaway tree with a movie folder and a tools folder, then asks RefusalOf about the
// job that JobPathsOf derives from a program path and a movie path; an empty answer lets the job
// pass. Googletest constructs the fixture anew for each test, so a test may delete or spoil a tool
// without touching the next one. Refusals are compared whole, so their wording and the quoted path
// are part of what is held.
class JobChecks : public testing::Test {
protected:
    JobChecks()
    {
        fs::create_directories(tools());
        // A folder with a movie's name: it exists, so only a look at the kind of file can turn it
        // away.
        fs::create_directories(root.path() / "movies" / "clip.d.mp4");
        WriteFile(root.path() / "movies" / "clip.mp4");
        fs::create_symlink(root.path() / "movies" / "clip.mp4", root.path() / "movies" / "link.mp4");
        AddTool("ffmpeg");
        AddTool("Framepack");
    }

    fs::path tools() const { return root.path() / "bin"; }

    // The given permissions replace those the file has, so a second call with the same name
    // changes an existing tool's mode.
    void AddTool(const std::string& name, fs::perms perms = fs::perms::owner_all)
    {
        WriteFile(tools() / name, "#!/bin/true\n");
        fs::permissions(tools() / name, perms);
    }

    // Reelwright itself is not created in tools(): its path merely tells where ffmpeg and
    // Framepack are looked for.
    CString RefusalFor(const std::string& movie) const
    {
        return RefusalOf(JobPathsOf(PathFromNative((tools() / "Reelwright").string()),
                                    PathFromNative((root.path() / movie).string())));
    }

    TempDir root;
};

TEST_F(JobChecks, LetAMovieFileWithBothToolsPass)
{
    EXPECT_EQ(RefusalFor("movies/clip.mp4"), u"");
    // A link to a movie counts as the file it points to.
    EXPECT_EQ(RefusalFor("movies/link.mp4"), u"");
}

TEST_F(JobChecks, TurnAwayPathsThatNameNoMovieFile)
{
    struct Row {
        const char* movie;
        const char16_t* refusal;
    };
    // Each names the path as the program saw it, so that a blank at its end
    // or a ~ that nothing expanded shows.
    for (const Row& row : {Row{"movies/", u"No movie file in the movie path"},
                           Row{"movies/.mp4", u"No movie file in the movie path"},
                           Row{"movies/missing.mp4", u"Movie file not found"},
                           Row{"movies/clip.mp4 ", u"Movie file not found"},
                           Row{"~/movies/clip.mp4", u"Movie file not found"},
                           Row{"movies/clip.d.mp4", u"The movie path is not a file"}})
        EXPECT_EQ(RefusalFor(row.movie),
                  row.refusal + CString(u": \"") + PathFromNative((root.path() / row.movie).string()) + u"\"")
            << row.movie;
}

TEST_F(JobChecks, NameAMissingFfmpeg)
{
    fs::remove(tools() / "ffmpeg");
    EXPECT_EQ(RefusalFor("movies/clip.mp4"),
              u"ffmpeg not found or not executable: \"" + PathFromNative((tools() / "ffmpeg").string()) + u"\"");
}

TEST_F(JobChecks, NameAFramepackThatCannotRun)
{
    // Read and write without execute: the file is there, yet gets the same message as a missing
    // one.
    AddTool("Framepack", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(RefusalFor("movies/clip.mp4"),
              u"Framepack not found or not executable: \"" + PathFromNative((tools() / "Framepack").string()) + u"\"");
}

}  // namespace
