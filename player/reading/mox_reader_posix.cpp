// The reader's system side on Linux: descriptors, positioned reads, and
// the file's identity by device and inode.
#include "file_access.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void closeFileDescriptor(int fd)
{
    ::close(fd);
}

// pread takes its own offset and leaves the descriptor's position alone, so reads may come in any
// order.
bool readFully(int fd, std::uint64_t offset, std::uint8_t* out, std::size_t count)
{
    while (count > 0) {
        const ssize_t got = ::pread(fd, out, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // pread sets no errno at the end of the file, so a stale one is cleared for callers
            // that report it.
            if (got == 0)
                errno = 0;
            return false;
        }
        out += got;
        offset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

std::variant<OpenedFile, std::string> openRegularFile(const std::string& path)
{
    // Without O_NONBLOCK a named pipe would wait here for a writer that may
    // never come.
    FileHandle handle(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (handle.get() < 0)
        return path + ": cannot open it: " + std::strerror(errno);
    struct stat status {};
    if (::fstat(handle.get(), &status) != 0)
        return path + ": cannot open it: " + std::strerror(errno);
    // Linux opens a folder read-only without complaint, so the type is checked on the descriptor;
    // returning early closes it through handle.
    if (S_ISDIR(status.st_mode))
        return path + ": is a folder, not a .mox file";
    if (!S_ISREG(status.st_mode))
        return path + ": is not a regular file (a named pipe, a device or a socket), not a .mox file";
    return OpenedFile{std::move(handle), static_cast<std::uint64_t>(status.st_size)};
}

bool isOpenFile(const std::string& path, const FileHandle& open)
{
    // Inode numbers are unique only within one device, so both must match; stat follows links to
    // the target.
    struct stat named {}, opened {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(open.get(), &opened) == 0
           && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

bool MoxFile::stillNamed() const
{
    struct stat open {};
    // A deleted file has no links left; one moved elsewhere still has, and fails on the path
    // instead.
    return ::fstat(handle_.get(), &open) == 0 && open.st_nlink > 0 && isOpenFile(path_, handle_);
}
