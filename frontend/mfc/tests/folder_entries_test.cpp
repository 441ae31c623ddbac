// What the Open dialog lists and how it reads what is typed into it: every
// name whatever its bytes, the patterns of the file types, and typed paths.
#include "cstring_native.h"
#include "folder_entries.h"
#include "front_end_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// A name's bytes as the listing gives them back, with what it says of them.
std::map<std::string, bool> ListedFolders(const mfc::FolderListing& listing)
{
    // Keyed by bytes, so a comparison doesn't depend on the order of the listing, and names that
    // are not valid UTF-8 are compared exactly.
    std::map<std::string, bool> listed;
    for (const mfc::FolderEntry& entry : listing.entries)
        listed[mfc::toNativeBytes(entry.name)] = entry.isFolder;
    return listed;
}

TEST(ReadFolder, ListsEveryNameByItsBytesAndLeavesOutHiddenOnes)
{
    TempDir root;
    const std::string latin1 = "caf\xe9";            // a name from a disk written in Latin-1
    // The "[" and the "r" are the second bytes of two-byte letters (0x81 0x5B and 0x83 0x72), so
    // plain ASCII characters can be halves of a letter here.
    const std::string shiftJis = "\x83\x80\x81[\x83r.mp4";  // "ムービ" in Shift_JIS
    // 0xE6 opens a letter of three bytes, but after 0x98 comes the dot instead of the third.
    const std::string cut = "clip\xe6\x98.mp4";        // UTF-8 cut off in the middle of a letter
    fs::create_directory(root / latin1);
    WriteFile(root / shiftJis, "12345");
    WriteFile(root / cut);
    WriteFile(root / "映画.mp4");
    WriteFile(root / ".hidden.mp4");
    fs::create_directory(root / ".config");
    // A link is judged by what it leads to, so this one must be listed as a folder.
    fs::create_directory_symlink(root / latin1, root / "to folder");
    // Its target is never created. The link must still be listed, as something that is not a
    // folder.
    fs::create_symlink(root / "gone.mp4", root / "dangling.mp4");

    const mfc::FolderListing listing = mfc::ReadFolder(mfc::fromNativeBytes(root.path().native()));

    EXPECT_EQ(listing.error, 0);
    // Eight names were made and six are expected: the two that begin with a dot are left out, the
    // file as well as the folder.
    const std::map<std::string, bool> expected = {
        {latin1, true}, {shiftJis, false}, {cut, false}, {"映画.mp4", false}, {"to folder", true}, {"dangling.mp4", false},
    };
    EXPECT_EQ(ListedFolders(listing), expected);
    const auto sized = std::find_if(listing.entries.begin(), listing.entries.end(),
                                    [&](const auto& entry) { return mfc::toNativeBytes(entry.name) == shiftJis; });
    // Stops the test here if the name is missing, since the next line would otherwise read through
    // the end iterator.
    ASSERT_NE(sized, listing.entries.end());
    // The five bytes of "12345" written above.
    EXPECT_EQ(sized->size, 5u);
}

TEST(ReadFolder, AFolderThatCannotBeReadGivesItsError)
{
    TempDir root;
    WriteFile(root / "file");
    // A path that doesn't exist and one that exists but is no folder must be told apart by their
    // errno values, each with no entries.
    const struct {
        const char* name;
        fs::path path;
        int error;
    } cases[] = {
        {"missing", root / "missing", ENOENT},
        {"a file", root / "file", ENOTDIR},
    };
    for (const auto& c : cases) {
        const mfc::FolderListing listing = mfc::ReadFolder(mfc::fromNativeBytes(c.path.native()));
        EXPECT_EQ(listing.error, c.error) << c.name;
        EXPECT_TRUE(listing.entries.empty()) << c.name;
    }
}

TEST(MatchesPatterns, TakesEachPatternOfTheListWhateverTheCase)
{
    // A pattern has to cover the whole name, so "*.mp4" refuses "clip.mp4.part". Spaces around a
    // pattern in the list don't count, "*.*" also takes a name without a dot, and an empty list
    // takes nothing. The unit 0xDCE9 is a lone low surrogate, 0xDC00 + 0xE9, which valid UTF-16
    // never contains.
    const struct {
        const char16_t* name;
        const char16_t* patterns;
        bool matches;
    } cases[] = {
        {u"clip.mp4", u"*.mp4", true},
        {u"CLIP.MP4", u"*.mp4", true},
        {u"clip.mp4.part", u"*.mp4", false},
        {u"clip.avi", u"*.mp4;*.avi", true},
        {u"clip.avi", u"*.mp4; *.avi ", true},
        {u"clip.mpeg", u"*.mpg", false},
        {u"notes", u"*.*", true},
        {u"notes", u"*", true},
        {u"\xDCE9t\xDCE9.mp4", u"*.mp4", true},  // bytes that are no UTF-8
        {u"映画.MPG", u"*.mpg", true},
        {u"clip.mp4", u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mfc::MatchesPatterns(c.name, c.patterns), c.matches)
            << mfc::toNativeBytes(c.name) << " against " << mfc::toNativeBytes(c.patterns);
}

TEST(JoinedPath, ReadsATypedPathFromTheFolderShown)
{
    // A typed path that begins with a slash replaces the base. Doubled slashes, "." and a trailing
    // slash disappear, and ".." takes away one folder but stops at the root: from "/home",
    // "../../.." reaches "/" at the first step and stays there.
    const struct {
        const char16_t* base;
        const char16_t* typed;
        const char16_t* path;
    } cases[] = {
        {u"/home/user", u"clip.mp4", u"/home/user/clip.mp4"},
        {u"/home/user", u"movies/", u"/home/user/movies"},
        {u"/home/user", u"/tmp//movies/./clip.mp4", u"/tmp/movies/clip.mp4"},
        {u"/home/user", u"../other/clip.mp4", u"/home/other/clip.mp4"},
        {u"/home", u"../../..", u"/"},
        {u"/", u"..", u"/"},
        {u"/home/\xDCE9", u"clip.mp4", u"/home/\xDCE9/clip.mp4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mfc::JoinedPath(c.base, c.typed), CString(c.path)) << mfc::toNativeBytes(c.typed);
    EXPECT_EQ(mfc::ParentFolder(u"/home/user"), CString(u"/home"));
    // The root is its own parent, so going up repeatedly ends there and never gives an empty path.
    EXPECT_EQ(mfc::ParentFolder(u"/"), CString(u"/"));
}

} // namespace
