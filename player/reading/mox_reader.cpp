#include "mox_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileHandle::~FileHandle()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int FileHandle::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool readFully(int fd, std::uint64_t offset, std::uint8_t* out, std::size_t count)
{
    while (count > 0) {
        const ssize_t got = ::pread(fd, out, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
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

namespace {

std::string reasonOf(int error)
{
    return error == 0 ? std::string("the file has become shorter") : std::string(std::strerror(error));
}

// Whether the name now leads to another file than the one open.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::variant<MoxFile, std::string> MoxFile::open(const std::string& path, std::optional<Layout> layout)
{
    // Without O_NONBLOCK a named pipe would wait here for a writer that may
    // never come.
    FileHandle handle(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (handle.get() < 0)
        return path + ": cannot open it: " + std::strerror(errno);
    struct stat status {};
    if (::fstat(handle.get(), &status) != 0)
        return path + ": cannot open it: " + std::strerror(errno);
    if (S_ISDIR(status.st_mode))
        return path + ": is a folder, not a .mox file";
    if (!S_ISREG(status.st_mode))
        return path + ": is not a regular file (a named pipe, a device or a socket), not a .mox file";

    const auto size = static_cast<std::uint64_t>(status.st_size);
    int readError = 0;
    const int fd = handle.get();
    const ReadAt readAt = [fd, &readError](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        if (readFully(fd, offset, out, count))
            return true;
        readError = errno;
        return false;
    };
    const LayoutVerdict verdict = layout ? forceLayout(size, *layout) : detectLayout(size, readAt);
    if (!verdict.facts) {
        if (readError != 0)
            return path + ": cannot read it: " + std::strerror(readError);
        return path + ": " + verdict.problem;
    }
    return MoxFile(path, std::move(handle), size, *verdict.facts);
}

MoxFile::MoxFile(std::string path, FileHandle handle, std::uint64_t size, LayoutFacts facts)
    : path_(std::move(path)), handle_(std::move(handle)), size_(size), facts_(facts)
{
}

bool MoxFile::readRecordPart(std::uint64_t offset, std::uint8_t* out, std::size_t count)
{
    if (readFully(handle_.get(), offset, out, count))
        return true;
    problem_ = path_ + ": cannot read frame " + std::to_string(offset / recordSizeOf(facts_.layout) + 1)
               + ": " + reasonOf(errno);
    return false;
}

bool MoxFile::readPicture(std::uint64_t index, PictureBytes& out)
{
    if (index >= facts_.frames) {
        problem_ = path_ + ": has no frame " + std::to_string(index + 1);
        return false;
    }
    return readRecordPart(index * recordSizeOf(facts_.layout), out.data(), out.size());
}

bool MoxFile::readSound(std::uint64_t index, SoundBytes& out)
{
    if (!hasSound() || index >= facts_.frames) {
        problem_ = path_ + ": has no sound for frame " + std::to_string(index + 1);
        return false;
    }
    return readRecordPart(index * kVideoRecordSize + kFrameRecordSize, out.data(), out.size());
}

bool MoxFile::stillNamed() const
{
    struct stat open {}, named {};
    if (::fstat(handle_.get(), &open) != 0 || open.st_nlink == 0)
        return false;
    return ::stat(path_.c_str(), &named) == 0 && sameFile(open, named);
}
