#include "file_operations.h"

#include "win_file.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// Closes the handle on every path.
class FileHandle {
public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    ~FileHandle()
    {
        if (valid())
            CloseHandle(h_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

HANDLE openForReading(const char* path)
{
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The 32-bit size of an open file; 0 for a file of 4 GiB or more, with
// EFBIG in errno.
std::uint32_t sizeOf(const FileHandle& file)
{
    DWORD high = 0;
    const DWORD low = GetFileSize(file.get(), &high);
    if (high == 0)
        return low;
    errno = EFBIG;
    return 0;
}

// An append that failed halfway (a full disk) takes back what it wrote, so
// that the file ends with the last whole block appended before it.
void cutBack(const FileHandle& file, std::uint32_t written)
{
    if (written == 0)
        return;
    const int reason = errno;
    const LARGE_INTEGER back{-static_cast<std::int64_t>(written)};
    if (SetFilePointerEx(file.get(), back, nullptr, FILE_CURRENT))
        SetEndOfFile(file.get());
    errno = reason;
}

}  // namespace

std::uint32_t getFileSize(const char* path)
{
    FileHandle file(openForReading(path));
    if (!file.valid())
        return 0;
    // An empty file leaves no reason behind, so that it can be told apart.
    errno = 0;
    return sizeOf(file);
}

std::uint32_t readWholeFile(const char* path, void* buffer, std::uint32_t capacity)
{
    FileHandle file(openForReading(path));
    if (!file.valid())
        return 0;
    const std::uint32_t size = sizeOf(file);
    if (size > capacity)
        return 0;
    DWORD bytesRead = 0;
    if (!ReadFile(file.get(), buffer, size, &bytesRead, nullptr))
        return 0;
    return bytesRead == size ? bytesRead : 0;
}

bool writeFileAt(const char* path, std::uint32_t position, const void* data, std::uint32_t size)
{
    FileHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return false;
    const bool atEnd = position == kEndOfFile;
    const LARGE_INTEGER distance{atEnd ? 0 : static_cast<std::int64_t>(position)};
    if (!SetFilePointerEx(file.get(), distance, nullptr, atEnd ? FILE_END : FILE_BEGIN))
        return false;

    constexpr std::uint32_t kLargestPiece = 2147483647u;
    const auto* next = static_cast<const unsigned char*>(data);
    std::uint32_t left = size;
    while (left > 0) {
        const DWORD pieceLength = left < kLargestPiece ? left : kLargestPiece;
        DWORD written = 0;
        if (!WriteFile(file.get(), next, pieceLength, &written, nullptr) || written != pieceLength) {
            if (atEnd)
                cutBack(file, size - left + written);
            return false;
        }
        left -= pieceLength;
        next += pieceLength;
    }
    return true;
}

FileIdentity identityOf(const char* path)
{
    struct stat st {};
    if (::stat(path, &st) != 0)
        return {};
    return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size)};
}

bool isSameFile(const FileIdentity& one, const FileIdentity& other)
{
    return one.exists && other.exists && one.device == other.device && one.index == other.index;
}
