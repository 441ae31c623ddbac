#include "file_operations.h"

#include "win_file.h"

namespace {

// Closes the handle on every path.
class QueryHandle {
public:
    explicit QueryHandle(HANDLE h) : h_(h) {}
    ~QueryHandle()
    {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
    }
    QueryHandle(const QueryHandle&) = delete;
    QueryHandle& operator=(const QueryHandle&) = delete;

    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

}  // namespace

FileIdentity identityOf(const char* path)
{
    // Opened for no access at all: that asks only for the file's facts, so
    // it neither waits for nor disturbs a program that holds the file
    // without sharing it. Folders open only with backup semantics.
    QueryHandle file(openPath(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS));
    if (file.get() == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION facts{};
    if (!GetFileInformationByHandle(file.get(), &facts))
        return {};
    return {true, facts.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(facts.nFileIndexHigh) << 32) | facts.nFileIndexLow,
            (static_cast<std::uint64_t>(facts.nFileSizeHigh) << 32) | facts.nFileSizeLow};
}
