// The values the job derives from the movie path and its own location.
#include "job_paths.h"

#include "front_end_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how a movie path and the program's own path are cut into a job's folders, base name and
// file names. Each table row holds one movie path and the values expected from it. The
// parameterized test passes the path to JobPathsOf, hands the result to SoundTrackPath,
// FirstFramePath and OutputPath, and compares what comes back. Two plain tests cover which paths
// HoldsFolder refuses and where ProgramFolderOf cuts.
struct DerivationCase {
    const char* name;
    const char16_t* moviePath;
    const char16_t* baseName;
    const char16_t* movieFolder;
    const char16_t* workFolder;
    const char16_t* soundTrack;
    const char16_t* firstFrame;
    const char16_t* output;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the row's name instead of
// the struct's raw bytes.
void PrintTo(const DerivationCase& c, std::ostream* out)
{
    *out << c.name;
}

// The folder ends before the last '/', and the extension is cut at the last '.' after it:
// "/a.b/c.d/my.clip.mp4" gives "/a.b/c.d" and "my.clip", so the first frame is
// "/a.b/c.d/temp/my.clip00001.png". The sound track and frames go in temp, the output beside the
// movie.
const DerivationCase kDerivations[] = {
    {"plain", u"/movies/clip.mp4", u"clip", u"/movies", u"/movies/temp", u"/movies/temp/clip.wav",
     u"/movies/temp/clip00001.png", u"/movies/clip.mox"},
    // The root: "/" is appended to the empty folder, and the joining '/' doubles it.
    {"root", u"/clip.mp4", u"clip", u"/", u"//temp", u"//temp/clip.wav", u"//temp/clip00001.png", u"//clip.mox"},
    // A '.' in a folder's name is no extension of a movie without one.
    {"dot_in_folder", u"/my.movies/clip", u"clip", u"/my.movies", u"/my.movies/temp", u"/my.movies/temp/clip.wav",
     u"/my.movies/temp/clip00001.png", u"/my.movies/clip.mox"},
    {"version_folder", u"/movies/v1.2/clip", u"clip", u"/movies/v1.2", u"/movies/v1.2/temp",
     u"/movies/v1.2/temp/clip.wav", u"/movies/v1.2/temp/clip00001.png", u"/movies/v1.2/clip.mox"},
    {"dots_in_folder_and_name", u"/a.b/c.d/my.clip.mp4", u"my.clip", u"/a.b/c.d", u"/a.b/c.d/temp",
     u"/a.b/c.d/temp/my.clip.wav", u"/a.b/c.d/temp/my.clip00001.png", u"/a.b/c.d/my.clip.mox"},
    // A hidden-style name keeps only what its last '.' leaves.
    {"dot_folder_only_extension", u"/x.y/.mp4", u"", u"/x.y", u"/x.y/temp", u"/x.y/temp/.wav",
     u"/x.y/temp/00001.png", u"/x.y/.mox"},
    {"only_last_extension", u"/movies/my.clip.mp4", u"my.clip", u"/movies", u"/movies/temp",
     u"/movies/temp/my.clip.wav", u"/movies/temp/my.clip00001.png", u"/movies/my.clip.mox"},
    // A relative folder of one level holds no '/': one is appended.
    {"relative", u"movies/clip.mp4", u"clip", u"movies/", u"movies//temp", u"movies//temp/clip.wav",
     u"movies//temp/clip00001.png", u"movies//clip.mox"},
    {"deep_relative", u"a/b/clip.avi", u"clip", u"a/b", u"a/b/temp", u"a/b/temp/clip.wav",
     u"a/b/temp/clip00001.png", u"a/b/clip.mox"},
    {"no_extension", u"/movies/clip", u"clip", u"/movies", u"/movies/temp", u"/movies/temp/clip.wav",
     u"/movies/temp/clip00001.png", u"/movies/clip.mox"},
    // Paths that name no movie file come out with an empty base name.
    {"ends_in_slash", u"/movies/", u"", u"/movies", u"/movies/temp", u"/movies/temp/.wav",
     u"/movies/temp/00001.png", u"/movies/.mox"},
    {"only_extension", u"/movies/.mp4", u"", u"/movies", u"/movies/temp", u"/movies/temp/.wav",
     u"/movies/temp/00001.png", u"/movies/.mox"},
    {"blanks_and_shell", u"/a b/$(x) `y`;&/it's.mp4", u"it's", u"/a b/$(x) `y`;&", u"/a b/$(x) `y`;&/temp",
     u"/a b/$(x) `y`;&/temp/it's.wav", u"/a b/$(x) `y`;&/temp/it's00001.png", u"/a b/$(x) `y`;&/it's.mox"},
    {"non_ascii", u"/映画/夏の日.mp4", u"夏の日", u"/映画", u"/映画/temp", u"/映画/temp/夏の日.wav",
     u"/映画/temp/夏の日00001.png", u"/映画/夏の日.mox"},
};

class Derivation : public testing::TestWithParam<DerivationCase> {};

TEST_P(Derivation, GivesEveryValueAndFileName)
{
    const DerivationCase& c = GetParam();
    // A row whose path holds no '/' ends here, because the expected values below assume a folder
    // part.
    ASSERT_TRUE(HoldsFolder(c.moviePath));
    const JobPaths paths = JobPathsOf(u"/opt/reelwright/Reelwright", c.moviePath);
    // Depends on the first argument alone, so the same value holds for every row.
    EXPECT_EQ(paths.programFolder, u"/opt/reelwright");
    // The movie path must come through unchanged, blanks, shell characters and non-ASCII letters
    // included.
    EXPECT_EQ(paths.moviePath, c.moviePath);
    EXPECT_EQ(paths.baseName, c.baseName);
    EXPECT_EQ(paths.movieFolder, c.movieFolder);
    EXPECT_EQ(paths.workFolder, c.workFolder);
    EXPECT_EQ(SoundTrackPath(paths), c.soundTrack);
    EXPECT_EQ(FirstFramePath(paths), c.firstFrame);
    EXPECT_EQ(OutputPath(paths), c.output);
}

// The generator names each test after its row, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(MoviePaths, Derivation, testing::ValuesIn(kDerivations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Validation, RefusesPathsWithoutSlash)
{
    // Only '/' counts as a separator, so the path with backslashes is refused like a bare file
    // name.
    for (const char16_t* path : {u"", u"clip.mp4", u"C:\\movies\\clip.mp4", u" "})
        EXPECT_FALSE(HoldsFolder(path)) << testing::PrintToString(CString(path));
    // A lone slash is enough, even though it names no movie file.
    EXPECT_TRUE(HoldsFolder(u"/"));
}

TEST(ProgramFolder, IsCutBeforeTheLastSlash)
{
    EXPECT_EQ(ProgramFolderOf(u"/usr/lib/reelwright/Reelwright"), u"/usr/lib/reelwright");
    // The cut drops the slash itself, leaving an empty folder here, whereas the movie folder of
    // "/clip.mp4" is "/".
    EXPECT_EQ(ProgramFolderOf(u"/Reelwright"), u"");
    EXPECT_EQ(ProgramFolderOf(u"/a.b/c d/Reelwright"), u"/a.b/c d");
    // Any length: no buffer of 256 units cuts it.
    const CString deep = CString(u"/") + CString(std::u16string(400, u'x'));
    // The expected folder is 401 units long, the slash and 400 letters.
    EXPECT_EQ(ProgramFolderOf(deep + u"/Reelwright"), deep);
}

}  // namespace
