#include "win_file_posix.h"

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

struct FileObject {
    int fd;
    // A reading handle holds its shared lock until the close, which keeps
    // every writer of this layer out: the file keeps the size it had at the
    // open, and GetFileSize needs no further system call. Writing handles
    // have none kept.
    std::optional<std::uint64_t> sizeAtOpen;
    // A move to the end that waits for the next write, which then appends
    // in the same system call.
    bool atEndOnWrite = false;
};

namespace {

constexpr std::int64_t kLargestFile = 0xFFFFFFFFll;  // 4 GiB - 1

class ErrnoKeeper {
public:
    ErrnoKeeper() : saved_(errno) {}
    ~ErrnoKeeper() { errno = saved_; }
    ErrnoKeeper(const ErrnoKeeper&) = delete;
    ErrnoKeeper& operator=(const ErrnoKeeper&) = delete;

private:
    int saved_;
};

int openFlagsFor(DWORD access, DWORD disposition)
{
    // Without O_NONBLOCK, opening a named pipe waits for the other end, which
    // may never come: a pipe is then taken as the empty file it looks like.
    // Regular files ignore the flag.
    int flags = O_CLOEXEC | O_NONBLOCK;
    const bool reads = (access & GENERIC_READ) != 0;
    const bool writes = (access & GENERIC_WRITE) != 0;
    flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    default: break;  // OPEN_EXISTING
    }
    return flags;
}

// A handle that lets nobody share it takes an exclusive lock; one that
// shares reading takes a shared lock, which an exclusive holder refuses.
int lockFor(DWORD access, DWORD shareMode)
{
    const bool writes = (access & GENERIC_WRITE) != 0;
    const bool sharesWith = (shareMode & (FILE_SHARE_READ | FILE_SHARE_WRITE)) != 0;
    return (writes || !sharesWith) ? LOCK_EX : LOCK_SH;
}

// Closes a descriptor that will not become a handle, leaving err in errno.
HANDLE refuseOpen(int fd, int err)
{
    ::close(fd);
    errno = err;
    return INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES*,
                   DWORD creationDisposition, DWORD, HANDLE)
{
    const int fd = ::open(fileName, openFlagsFor(desiredAccess, creationDisposition), 0666);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    if (::flock(fd, lockFor(desiredAccess, shareMode) | LOCK_NB) != 0)
        return refuseOpen(fd, errno);
    if ((desiredAccess & GENERIC_WRITE) != 0)
        return new FileObject{fd, std::nullopt};

    // A folder opens for reading only; writers were already refused by open.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return refuseOpen(fd, errno);
    if (S_ISDIR(st.st_mode))
        return refuseOpen(fd, EISDIR);
    return new FileObject{fd, static_cast<std::uint64_t>(st.st_size)};
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh)
{
    if (file == INVALID_HANDLE_VALUE)
        return INVALID_FILE_SIZE;
    std::uint64_t size = 0;
    if (file->sizeAtOpen) {
        size = *file->sizeAtOpen;
    } else {
        struct stat st {};
        if (::fstat(file->fd, &st) != 0)
            return INVALID_FILE_SIZE;
        size = static_cast<std::uint64_t>(st.st_size);
    }
    if (fileSizeHigh != nullptr) {
        *fileSizeHigh = static_cast<DWORD>(size >> 32);
    } else if (size > static_cast<std::uint64_t>(kLargestFile)) {
        errno = EFBIG;
        return INVALID_FILE_SIZE;
    }
    return static_cast<DWORD>(size);
}

namespace {

// Carries out a move to the end that is still waiting for a write.
bool settlePosition(HANDLE file)
{
    if (!file->atEndOnWrite)
        return true;
    file->atEndOnWrite = false;
    return ::lseek(file->fd, 0, SEEK_END) >= 0;
}

// One write at the file position; a move to the end still waiting is done
// by the same call, which leaves the position after the appended bytes.
ssize_t writeOnce(HANDLE file, const unsigned char* at, std::size_t length)
{
    if (!file->atEndOnWrite)
        return ::write(file->fd, at, length);
    iovec piece{const_cast<unsigned char*>(at), length};
    const ssize_t n = ::pwritev2(file->fd, &piece, 1, -1, RWF_APPEND);
    if (n >= 0) {
        file->atEndOnWrite = false;
        return n;
    }
    if (errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL)
        return n;
    // A kernel or file without appending writes: move, then write.
    if (!settlePosition(file))
        return -1;
    return ::write(file->fd, at, length);
}

}  // namespace

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, OVERLAPPED*)
{
    *bytesRead = 0;
    if (!settlePosition(file))
        return FALSE;
    auto* at = static_cast<unsigned char*>(buffer);
    DWORD done = 0;
    while (done < bytesToRead) {
        const ssize_t n = ::read(file->fd, at + done, bytesToRead - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *bytesRead = done;
            return FALSE;
        }
        if (n == 0)
            break;  // end of file
        done += static_cast<DWORD>(n);
    }
    *bytesRead = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               OVERLAPPED*)
{
    const auto* at = static_cast<const unsigned char*>(buffer);
    DWORD done = 0;
    while (done < bytesToWrite) {
        const ssize_t n = writeOnce(file, at + done, bytesToWrite - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *bytesWritten = done;
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    *bytesWritten = done;
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distanceToMove, PLARGE_INTEGER newFilePointer,
                      DWORD moveMethod)
{
    // The usual move before an append: the end of a file nobody else may
    // write stays where it is until the write, which goes there itself.
    if (moveMethod == FILE_END && distanceToMove.QuadPart == 0 && newFilePointer == nullptr) {
        file->atEndOnWrite = true;
        return TRUE;
    }
    if (moveMethod == FILE_CURRENT && !settlePosition(file))
        return FALSE;
    file->atEndOnWrite = false;
    const int whence = moveMethod == FILE_END ? SEEK_END : moveMethod == FILE_CURRENT ? SEEK_CUR
                                                                                        : SEEK_SET;
    const off_t at = ::lseek(file->fd, static_cast<off_t>(distanceToMove.QuadPart), whence);
    if (at < 0)
        return FALSE;
    if (newFilePointer != nullptr)
        newFilePointer->QuadPart = at;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE file)
{
    if (!settlePosition(file))
        return FALSE;
    const off_t at = ::lseek(file->fd, 0, SEEK_CUR);
    return at >= 0 && ::ftruncate(file->fd, at) == 0 ? TRUE : FALSE;
}

BOOL CloseHandle(HANDLE object)
{
    if (object == nullptr || object == INVALID_HANDLE_VALUE)
        return FALSE;
    ErrnoKeeper keep;
    const int rc = ::close(object->fd);
    delete object;
    return rc == 0 ? TRUE : FALSE;
}

HANDLE openPath(const char* path, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition,
                DWORD flagsAndAttributes)
{
    return CreateFileA(path, desiredAccess, shareMode, nullptr, creationDisposition, flagsAndAttributes, nullptr);
}

BOOL deletePath(const char* path)
{
    return DeleteFileA(path);
}

BOOL DeleteFileA(LPCSTR fileName)
{
    // A file that another handle holds is not deleted. Files we may not
    // open for reading can still be removed when nobody can hold them.
    const int fd = ::open(fileName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0) {
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        const int err = errno;
        ::close(fd);
        if (held) {
            errno = err;
            return FALSE;
        }
    }
    return ::unlink(fileName) == 0 ? TRUE : FALSE;
}

int lastFileError(const char*)
{
    return errno;
}
