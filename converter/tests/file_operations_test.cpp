// The file operations: sizes, whole reads, writes at a place or the end,
// and the sharing rules between handles.
#include "file_operations.h"
#include "win_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Copies by the string's length and not up to a terminator, so expected contents may hold zero
// bytes.
std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

// A handle of the layer, closed at the end of the scope.
struct HeldHandle {
    HANDLE handle;
    explicit HeldHandle(HANDLE h) : handle(h) {}
    ~HeldHandle()
    {
        // A failed open leaves nothing to close, so a test may build the holder first and check
        // the handle afterwards.
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    // A copy would close the same handle a second time.
    HeldHandle(const HeldHandle&) = delete;
    HeldHandle& operator=(const HeldHandle&) = delete;
};

// Share mode 0 admits no other handle while this one is open. OPEN_ALWAYS creates a missing file
// but keeps the contents of an existing one, which the tests that write into "abc" depend on.
HANDLE openWriter(const fs::path& path)
{
    return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Admits other readers but no writer, and fails on a missing file instead of creating it.
HANDLE openReader(const fs::path& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

TEST(FileOperations, SizeAndWholeRead)
{
    TempDir dir;
    writeFileBytes(dir / "empty", {});
    writeFileBytes(dir / "five", bytesOf("12345"));
    fs::create_directory(dir / "folder");

    // Zero is the answer for a missing file, an empty one and a folder alike, so a caller can't
    // tell them apart by size.
    EXPECT_EQ(getFileSize((dir / "missing").c_str()), 0u);
    EXPECT_EQ(getFileSize((dir / "empty").c_str()), 0u);
    EXPECT_EQ(getFileSize((dir / "five").c_str()), 5u);
    EXPECT_EQ(getFileSize((dir / "folder").c_str()), 0u);

    char buffer[8] = {};
    EXPECT_EQ(readWholeFile((dir / "missing").c_str(), buffer, sizeof buffer), 0u);
    EXPECT_EQ(readWholeFile((dir / "empty").c_str(), buffer, sizeof buffer), 0u);
    EXPECT_EQ(readWholeFile((dir / "five").c_str(), buffer, 4), 0u);  // larger than the buffer
    EXPECT_EQ(readWholeFile((dir / "five").c_str(), buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "12345");
}

TEST(FileOperations, FilesOfFourGibibytesOrMoreAreRefused)
{
    TempDir dir;
    // The low 32 bits of these sizes are 0 and 7. Cut to 32 bits, the first file would pass for
    // empty and the second for a 7-byte file that fits the 16-byte buffer below.
    for (const std::uint64_t size : {std::uint64_t{1} << 32, (std::uint64_t{1} << 32) + 7}) {
        const fs::path big = dir / "big";
        {
            const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);  // sparse: no real space taken
            ::close(fd);
        }
        char buffer[16];
        EXPECT_EQ(getFileSize(big.c_str()), 0u) << size;
        EXPECT_EQ(readWholeFile(big.c_str(), buffer, sizeof buffer), 0u) << size;
        HeldHandle reader(openReader(big));
        ASSERT_NE(reader.handle, INVALID_HANDLE_VALUE);
        // Without a place for the high half the size can't be told, so the call fails; with one,
        // it returns the low half (0 or 7) and stores 1 as the high half.
        EXPECT_EQ(GetFileSize(reader.handle, nullptr), INVALID_FILE_SIZE);
        DWORD high = 0;
        EXPECT_EQ(GetFileSize(reader.handle, &high), static_cast<DWORD>(size));
        EXPECT_EQ(high, 1u);
    }
}

TEST(FileOperations, WritesAppendCreateAndPlace)
{
    TempDir dir;
    const fs::path out = dir / "out.mox";
    const std::string a = "first", b = "second";
    EXPECT_TRUE(writeFileAt(out.c_str(), kEndOfFile, a.data(), static_cast<std::uint32_t>(a.size())));
    EXPECT_TRUE(writeFileAt(out.c_str(), kEndOfFile, b.data(), static_cast<std::uint32_t>(b.size())));
    EXPECT_EQ(readFileBytes(out), bytesOf("firstsecond"));

    // Offsets 2 and 3 hold "rs", which "XY" replaces; the nine other bytes stay.
    EXPECT_TRUE(writeFileAt(out.c_str(), 2, "XY", 2));  // in place, nothing cut
    EXPECT_EQ(readFileBytes(out), bytesOf("fiXYtsecond"));
    EXPECT_TRUE(writeFileAt(out.c_str(), 13, "!", 1));  // past the end: a gap of zeros
    // The length is given because the literal holds zeros, at offsets 11 and 12, where a plain
    // conversion to a string would stop.
    EXPECT_EQ(readFileBytes(out), bytesOf(std::string("fiXYtsecond\0\0!", 14)));

    const fs::path created = dir / "created";
    // Zero bytes to write still means the file is created.
    EXPECT_TRUE(writeFileAt(created.c_str(), kEndOfFile, "", 0));
    EXPECT_TRUE(fs::exists(created));
    EXPECT_EQ(fs::file_size(created), 0u);
}

TEST(FileOperations, WriteFailuresAreReported)
{
    TempDir dir;
    fs::create_directory(dir / "folder");
    EXPECT_FALSE(writeFileAt((dir / "missing" / "out.mox").c_str(), kEndOfFile, "x", 1));
    // Checked straight after the call, since a later library call could overwrite errno.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(writeFileAt((dir / "folder").c_str(), kEndOfFile, "x", 1));

    // /dev/full takes the open and refuses every byte, as a full disk does.
    if (fs::exists("/dev/full")) {
        // Both ways of placing a write, at an offset and at the end, must report a failure that
        // comes after a successful open.
        for (const std::uint32_t position : {std::uint32_t{0}, kEndOfFile}) {
            EXPECT_FALSE(writeFileAt("/dev/full", position, "x", 1)) << position;
            EXPECT_EQ(errno, ENOSPC) << position;
        }
    }
}

// A move to the end is carried out by the write that follows it; every other
// call on the handle must still see the position where it would have been.
TEST(FileOperations, MovesToTheEndHoldForEveryLaterCall)
{
    TempDir dir;
    const fs::path path = dir / "f";
    ASSERT_TRUE(writeFileAt(path.c_str(), 0, "abc", 3));
    {
        HeldHandle writer(openWriter(path));
        ASSERT_NE(writer.handle, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        // The end is at 3, so "de" lands at 3 and "f" at 5 without a move of its own, giving
        // "abcdef" and position 6.
        ASSERT_TRUE(SetFilePointerEx(writer.handle, LARGE_INTEGER{0}, nullptr, FILE_END));
        ASSERT_TRUE(WriteFile(writer.handle, "de", 2, &written, nullptr));
        ASSERT_TRUE(WriteFile(writer.handle, "f", 1, &written, nullptr));
        // Starts at a value no position can have, so a call that leaves it unset is noticed.
        LARGE_INTEGER at{-1};
        ASSERT_TRUE(SetFilePointerEx(writer.handle, LARGE_INTEGER{0}, &at, FILE_CURRENT));
        EXPECT_EQ(at.QuadPart, 6);
        EXPECT_EQ(GetFileSize(writer.handle, nullptr), 6u);  // a writer's size follows its writes

        // Going to the start first makes the next move matter: two back from the end is 4, while
        // two back from 0 would lie before the file.
        ASSERT_TRUE(SetFilePointerEx(writer.handle, LARGE_INTEGER{0}, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetFilePointerEx(writer.handle, LARGE_INTEGER{0}, nullptr, FILE_END));
        ASSERT_TRUE(SetFilePointerEx(writer.handle, LARGE_INTEGER{-2}, &at, FILE_CURRENT));
        EXPECT_EQ(at.QuadPart, 4);
        // Replaces the "e" at offset 4, giving "abcdXf".
        ASSERT_TRUE(WriteFile(writer.handle, "X", 1, &written, nullptr));

        ASSERT_TRUE(SetFilePointerEx(writer.handle, LARGE_INTEGER{0}, nullptr, FILE_END));
        ASSERT_TRUE(SetFilePointerEx(writer.handle, LARGE_INTEGER{1}, nullptr, FILE_BEGIN));
        // Lands at offset 1 over the "b"; had the move to the end still been pending, it would
        // have been appended.
        ASSERT_TRUE(WriteFile(writer.handle, "Y", 1, &written, nullptr));  // the later move holds
    }
    EXPECT_EQ(readFileBytes(path), bytesOf("aYcdXf"));

    // The writer's scope must have ended by now, as an open writer would make this open fail.
    HeldHandle reader(openReader(path));
    ASSERT_NE(reader.handle, INVALID_HANDLE_VALUE);
    char buffer[8] = {};
    // Set to a nonzero value to show that a read at the end succeeds and stores a count of 0.
    DWORD read = 99;
    ASSERT_TRUE(SetFilePointerEx(reader.handle, LARGE_INTEGER{0}, nullptr, FILE_END));
    ASSERT_TRUE(ReadFile(reader.handle, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 0u);
    ASSERT_TRUE(SetFilePointerEx(reader.handle, LARGE_INTEGER{-2}, nullptr, FILE_END));
    ASSERT_TRUE(ReadFile(reader.handle, buffer, sizeof buffer, &read, nullptr));
    // Eight bytes are asked for from offset 4 of 6, so only two arrive and the count bounds the
    // string.
    EXPECT_EQ(std::string(buffer, read), "Xf");
}

TEST(FileOperations, AWriterSharesWithNobody)
{
    TempDir dir;
    const fs::path file = dir / "shared.mox";
    writeFileBytes(file, bytesOf("abc"));
    {
        HeldHandle writer(openWriter(file));
        ASSERT_NE(writer.handle, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(writeFileAt(file.c_str(), kEndOfFile, "x", 1));
        // The file holds three bytes, but a refused open also reads as size 0.
        EXPECT_EQ(getFileSize(file.c_str()), 0u);
        char buffer[8];
        EXPECT_EQ(readWholeFile(file.c_str(), buffer, sizeof buffer), 0u);
        EXPECT_FALSE(DeleteFileA(file.c_str()));
        EXPECT_TRUE(fs::exists(file));
    }
    {
        HeldHandle reader(openReader(file));
        ASSERT_NE(reader.handle, INVALID_HANDLE_VALUE);
        // The reader shares reading only, so appending is refused although the size can still be
        // read.
        EXPECT_FALSE(writeFileAt(file.c_str(), kEndOfFile, "x", 1));
        EXPECT_EQ(getFileSize(file.c_str()), 3u);  // readers share
        EXPECT_EQ(openWriter(file), INVALID_HANDLE_VALUE);
    }
    EXPECT_TRUE(writeFileAt(file.c_str(), kEndOfFile, "d", 1));
    // Both holders are gone, so the append works; a single "d" after "abc" also shows that the
    // refused writes left nothing behind.
    EXPECT_EQ(readFileBytes(file), bytesOf("abcd"));
    EXPECT_TRUE(DeleteFileA(file.c_str()));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(DeleteFileA(file.c_str()));
}

TEST(FileOperations, HandlesAreClosedOnEveryPath)
{
    TempDir dir;
    const fs::path file = dir / "f";
    writeFileBytes(file, bytesOf("0123456789"));
    char buffer[4];
    // A leaked descriptor would keep a lock and make the last write fail.
    for (int i = 0; i < 3; ++i) {
        getFileSize(file.c_str());
        readWholeFile(file.c_str(), buffer, sizeof buffer);  // too small: fails after opening
        writeFileAt(file.c_str(), kEndOfFile, "x", 1);
    }
    // POSIX open returns the lowest free descriptor, so getting the same number before and after
    // the calls shows that they left none open.
    const int before = ::open("/dev/null", O_RDONLY);
    ::close(before);
    getFileSize(file.c_str());
    readWholeFile(file.c_str(), buffer, sizeof buffer);
    const int after = ::open("/dev/null", O_RDONLY);
    ::close(after);
    EXPECT_EQ(before, after);
    EXPECT_TRUE(writeFileAt(file.c_str(), kEndOfFile, "!", 1));
    // Ten bytes at first, three "x" from the loop and the final "!".
    EXPECT_EQ(fs::file_size(file), 14u);
}
