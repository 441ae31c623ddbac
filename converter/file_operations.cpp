#include "file_operations.h"

#include "win_file.h"

#include <cerrno>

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
    return openPath(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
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
    // Windows' LARGE_INTEGER is a union whose first member is the low half:
    // only a named QuadPart takes the whole 64-bit distance.
    LARGE_INTEGER back{};
    back.QuadPart = -static_cast<std::int64_t>(written);
    if (SetFilePointerEx(file.get(), back, nullptr, FILE_CURRENT))
        SetEndOfFile(file.get());
    errno = reason;
}

// A failed call's reason, kept in errno as the header promises.
template <typename Result>
Result failWith(const char* path, Result result)
{
    errno = lastFileError(path);
    return result;
}

}  // namespace

std::uint32_t getFileSize(const char* path)
{
    FileHandle file(openForReading(path));
    if (!file.valid())
        return failWith(path, 0u);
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
    FileHandle file(openPath(path, GENERIC_WRITE, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL));
    if (!file.valid())
        return failWith(path, false);
    const bool atEnd = position == kEndOfFile;
    LARGE_INTEGER distance{};
    distance.QuadPart = atEnd ? 0 : static_cast<std::int64_t>(position);
    if (!SetFilePointerEx(file.get(), distance, nullptr, atEnd ? FILE_END : FILE_BEGIN))
        return failWith(path, false);

    constexpr std::uint32_t kLargestPiece = 2147483647u;
    const auto* next = static_cast<const unsigned char*>(data);
    std::uint32_t left = size;
    while (left > 0) {
        const DWORD pieceLength = left < kLargestPiece ? left : kLargestPiece;
        DWORD written = 0;
        if (!WriteFile(file.get(), next, pieceLength, &written, nullptr) || written != pieceLength) {
            errno = lastFileError(path);
            if (atEnd)
                cutBack(file, size - left + written);
            return false;
        }
        left -= pieceLength;
        next += pieceLength;
    }
    return true;
}

bool isSameFile(const FileIdentity& one, const FileIdentity& other)
{
    return one.exists && other.exists && one.device == other.device && one.index == other.index;
}
