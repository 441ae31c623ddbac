// Putting the new .mox in place: on the disk before the rename and the
// rename on the disk after it, the earlier file's protection kept, links
// followed to the file they point at.
//
// The order of the system calls is what a power cut would show, and no test
// can cut the power: this program puts its own fsync and rename in front of
// the system's and writes down what reaches them.
#include "file_system.h"

#include "front_end_test_support.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Only while a test looks; the calls of the test framework itself pass.
struct CallLog {
    bool recording = false;
    std::vector<std::string> calls;
};

CallLog& Calls()
{
    static CallLog log;
    return log;
}

std::string PathOfDescriptor(int fd)
{
    std::error_code error;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd)
{
    if (Calls().recording)
        Calls().calls.push_back("fsync " + PathOfDescriptor(fd));
    return Next<int (*)(int)>("fsync")(fd);
}

extern "C" int fdatasync(int fd)
{
    if (Calls().recording)
        Calls().calls.push_back("fsync " + PathOfDescriptor(fd));
    return Next<int (*)(int)>("fdatasync")(fd);
}

extern "C" int rename(const char* from, const char* to)
{
    if (Calls().recording)
        Calls().calls.push_back(std::string("rename ") + from + " " + to);
    return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

namespace {

TEST(MoveFileOver, WritesTheFileToDiskBeforeTheRenameAndTheFolderAfter)
{
    TempDir root;
    const fs::path folder = fs::canonical(root.path());
    WriteFile(folder / "clip.mox", "the earlier one");
    WriteFile(folder / "clip.mox.part", "the new one");

    Calls() = {true, {}};
    const int error = MoveFileOver(PathFromNative((folder / "clip.mox.part").string()),
                                   PathFromNative((folder / "clip.mox").string()));
    Calls().recording = false;

    EXPECT_EQ(error, 0);
    EXPECT_EQ(Calls().calls, (std::vector<std::string>{
                                 "fsync " + (folder / "clip.mox.part").string(),
                                 "rename " + (folder / "clip.mox.part").string() + " " + (folder / "clip.mox").string(),
                                 "fsync " + folder.string(),
                             }));
    const std::vector<std::uint8_t> bytes = readFileBytes(folder / "clip.mox");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "the new one");
}

TEST(MoveFileOver, KeepsTheEarlierFilesPermissionBits)
{
    TempDir root;
    struct Row {
        const char* name;
        bool earlier;
        fs::perms earlierMode;
        fs::perms expected;
    };
    const Row rows[] = {
        {"private", true, fs::perms(0600), fs::perms(0600)},
        {"group", true, fs::perms(0640), fs::perms(0640)},
        {"first", false, fs::perms(0), fs::perms(0604)},  // its own
    };
    for (const Row& row : rows) {
        const fs::path target = root.path() / (std::string(row.name) + ".mox");
        const fs::path part = root.path() / (std::string(row.name) + ".mox.part");
        if (row.earlier) {
            WriteFile(target, "the earlier one");
            fs::permissions(target, row.earlierMode);
        }
        WriteFile(part, "the new one");
        fs::permissions(part, fs::perms(0604));
        ASSERT_EQ(MoveFileOver(PathFromNative(part.string()), PathFromNative(target.string())), 0) << row.name;
        EXPECT_EQ(fs::status(target).permissions(), row.expected) << row.name;
    }
}

TEST(FinalTargetOf, FollowsEveryLinkToTheFileAtTheEnd)
{
    TempDir root;
    const fs::path folder = root.path();
    fs::create_directories(folder / "device" / "sub");
    WriteFile(folder / "device" / "sub" / "clip.mox");
    fs::create_symlink("device/sub/clip.mox", folder / "relative.mox");
    fs::create_symlink(folder / "relative.mox", folder / "chain.mox");
    fs::create_symlink("device/missing.mox", folder / "dangling.mox");
    WriteFile(folder / "plain.mox");
    struct Row {
        const char* name;
        std::string expected;
    };
    const Row rows[] = {
        {"relative.mox", (folder / "device/sub/clip.mox").string()},
        {"chain.mox", (folder / "device/sub/clip.mox").string()},
        {"dangling.mox", (folder / "device/missing.mox").string()},
        {"plain.mox", (folder / "plain.mox").string()},
        {"absent.mox", (folder / "absent.mox").string()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FinalTargetOf(PathFromNative((folder / row.name).string())), PathFromNative(row.expected))
            << row.name;
}

}  // namespace
