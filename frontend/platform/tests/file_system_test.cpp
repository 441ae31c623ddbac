// The file services: clean-up that takes the base name literally and never
// reaches past the work folder, the work folder's creation, the program's
// own path and the tool checks.
#include "file_system.h"

#include "front_end_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <unistd.h>
#include <string>

namespace fs = std::filesystem;

namespace {

std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

DeleteCommand CleanupOf(const fs::path& folder, const std::string& base, const char16_t* suffix, int leastDigits)
{
    return {u"", PathFromNative(folder.string()), PathFromNative(base), suffix, leastDigits};
}

struct CleanupCase {
    const char* name;
    std::string baseName;
    // A name that the base name, read as a pattern or split by a shell,
    // would take with it; "" when there is none.
    std::string lookalike;
};

void PrintTo(const CleanupCase& c, std::ostream* out)
{
    *out << c.name;
}

const CleanupCase kCleanups[] = {
    {"plain", "clip", "clap00001.png"},
    {"star", "a*b", "axyzb00001.png"},
    {"question_mark", "a?b", "acb00001.png"},
    {"bracket", "[ab]", "a00001.png"},
    {"dollar", "$(touch x)", "x00001.png"},
    {"quotes", "it's \"q\"", "its q00001.png"},
    {"blanks", "two words", "two00001.png"},
    {"non_ascii", "夏の日", "夏00001.png"},
    {"dash", "-rf", "rf00001.png"},
};

class Cleanup : public testing::TestWithParam<CleanupCase> {};

TEST_P(Cleanup, TakesOnlyThisBaseNamesSoundTrackAndFrames)
{
    const std::string& base = GetParam().baseName;
    TempDir root;
    const fs::path work = root.path() / "temp";
    const fs::path elsewhere = root.path() / "elsewhere";
    fs::create_directories(work / "sub");
    fs::create_directories(work / (base + "00003.png"));
    fs::create_directories(elsewhere);

    const std::string doomedFiles[] = {base + "00001.png", base + "00002.png", base + "123456.png"};
    // The user's own pictures that begin with the base name stay: only a
    // frame's number may follow it.
    std::set<std::string> kept = {base + "00003.png",      base + "00001.png.bak", "x" + base + "00001.png",
                                  base + "00001.jpg",      base + "-x.wav",        base + ".wav.bak",
                                  "other.wav",             "other00001.png",       "sub",
                                  base + ".png",           base + "-poster.png",   base + "art.png",
                                  base + " 2 holiday.png", base + "0001.png",      base + "-other00001.png",
                                  base + "00001a.png"};
    if (!GetParam().lookalike.empty())
        kept.insert(GetParam().lookalike);
    for (const std::string& name : doomedFiles)
        WriteFile(work / name);
    WriteFile(work / (base + ".wav"));
    for (const std::string& name : kept)
        if (!fs::exists(work / name))
            WriteFile(work / name);
    WriteFile(work / "sub" / (base + "00001.png"));
    WriteFile(elsewhere / (base + "00001.png"), "target");
    // Links go as links; what they point at stays.
    fs::create_symlink(elsewhere / (base + "00001.png"), work / (base + "00004.png"));
    fs::create_directory_symlink(elsewhere, work / (base + "00005.png"));

    EXPECT_EQ(DeleteFiles(CleanupOf(work, base, u".wav", 0)), 1);
    EXPECT_EQ(DeleteFiles(CleanupOf(work, base, u".png", 5)), 5);

    EXPECT_EQ(NamesIn(work), kept);
    EXPECT_TRUE(fs::exists(work / "sub" / (base + "00001.png")));
    EXPECT_EQ(NamesIn(elsewhere), std::set<std::string>{base + "00001.png"});
}

INSTANTIATE_TEST_SUITE_P(BaseNames, Cleanup, testing::ValuesIn(kCleanups),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CleanupEdges, AMissingFolderDeletesNothing)
{
    TempDir root;
    EXPECT_EQ(DeleteFiles(CleanupOf(root.path() / "missing", "clip", u".png", 5)), 0);
}

TEST(CleanupEdges, TheSuffixMayNotOverlapThePrefix)
{
    TempDir root;
    WriteFile(root.path() / "clip00001.png");
    EXPECT_EQ(DeleteFiles(CleanupOf(root.path(), "clip0000", u"1.png", 1)), 0);
    EXPECT_EQ(DeleteFiles(CleanupOf(root.path(), "clip", u".png", 5)), 1);
}

TEST(CreateDirectory, MakesTheLastLevelOnly)
{
    TempDir root;
    const fs::path work = root.path() / "movies" / "temp";
    EXPECT_FALSE(CreateDirectory(PathFromNative(work.string())));
    EXPECT_FALSE(fs::exists(root.path() / "movies"));

    fs::create_directory(root.path() / "movies");
    EXPECT_TRUE(CreateDirectory(PathFromNative(work.string())));
    EXPECT_TRUE(fs::is_directory(work));
    WriteFile(work / "kept.png");
    EXPECT_FALSE(CreateDirectory(PathFromNative(work.string())));
    EXPECT_TRUE(fs::exists(work / "kept.png"));
}

TEST(ModuleFileName, IsThisProgramsFile)
{
    const CString path = GetModuleFileName();
    EXPECT_EQ(NativePath(path), fs::canonical("/proc/self/exe").string());
    EXPECT_TRUE(IsExecutableFile(path));
}

// A name that is no UTF-8 comes back byte for byte, and names the file.
TEST(NativePaths, KeepEveryByteOfANameThatIsNoUtf8)
{
    const std::string names[] = {
        std::string("clip\xFF.mp4"),               // Latin-1 ÿ
        std::string("\x83\x80\x81\x5B.mp4"),       // Shift_JIS ムー
        std::string("cut \xE6\x98.mp4"),             // a character cut short
        std::string("\xED\xA0\x80.mp4"),             // an encoded surrogate
        std::string("\xC0\xAF.mp4"),                 // an overlong '/'
        std::string("\xF4\x90\x80\x80.mp4"),         // past U+10FFFF
        std::string("\xE6\x98\xA0\xFF\xF0\x9F\x8E\xAC.mp4"),  // good, bad, good
    };
    TempDir root;
    for (const std::string& name : names) {
        const std::string path = (root.path() / name).string();
        WriteFile(path);
        const CString text = PathFromNative(path);
        EXPECT_EQ(NativePath(text), path);
        EXPECT_TRUE(IsRegularFile(text)) << path;
    }
    // What is UTF-8 reads as its characters, what is not does not hide them.
    EXPECT_EQ(PathFromNative("\xE6\x98\xA0\xFF"), CString(u"映\xDCFF"));
}

TEST(NativePaths, AreUtf8)
{
    EXPECT_EQ(NativePath(u"/映画/a b.mp4"), "/\xE6\x98\xA0\xE7\x94\xBB/a b.mp4");
    EXPECT_EQ(PathFromNative("/\xE6\x98\xA0\xE7\x94\xBB"), u"/映画");
}

TEST(ToolChecks, WantRegularExecutableFiles)
{
    TempDir root;
    const fs::path runnable = root.path() / "runnable";
    const fs::path plain = root.path() / "plain";
    WriteFile(runnable, "#!/bin/true\n");
    WriteFile(plain);
    fs::permissions(runnable, fs::perms::owner_all);
    fs::create_symlink(runnable, root.path() / "link");
    fs::create_directory(root.path() / "folder");

    struct Row {
        const char* name;
        bool regular;
        bool executable;
    };
    for (const Row& row : {Row{"runnable", true, true}, Row{"link", true, true}, Row{"plain", true, false},
                           Row{"folder", false, false}, Row{"missing", false, false}}) {
        const CString path = PathFromNative((root.path() / row.name).string());
        EXPECT_EQ(IsRegularFile(path), row.regular) << row.name;
        EXPECT_EQ(IsExecutableFile(path), row.executable) << row.name;
    }
}

// The work folder of a first job is not there yet: its file system is the
// one of the movie folder above it, whose limit still holds.
TEST(NameFitsIn, MeasuresAFolderNotMadeYetOnTheFileSystemAbove)
{
    TempDir root;
    errno = 0;
    const long longest = ::pathconf(root.path().c_str(), _PC_NAME_MAX);
    if (longest < 0)
        GTEST_SKIP() << "the temporary folder's file system sets no limit on names";
    const auto limit = static_cast<std::size_t>(longest);
    struct Row {
        const char* name;
        fs::path folder;
        std::size_t length;
        bool fits;
    };
    const Row rows[] = {
        {"there, at the limit", root.path(), limit, true},
        {"there, past it", root.path(), limit + 1, false},
        {"one level not made, at the limit", root.path() / "temp", limit, true},
        {"one level not made, past it", root.path() / "temp", limit + 1, false},
        {"two levels not made, past it", root.path() / "a" / "temp", limit + 1, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NameFitsIn(PathFromNative(row.folder.string()), PathFromNative(std::string(row.length, 'n'))),
                  row.fits)
            << row.name;
    EXPECT_FALSE(fs::exists(root.path() / "temp")) << "the check makes nothing";
}

}  // namespace
