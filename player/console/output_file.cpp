#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

OutputFile::OutputFile(std::string path) : path_(std::move(path))
{
    handle_ = FileHandle(::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (handle_.get() < 0)
        fail("cannot create it");
}

bool OutputFile::fail(const char* what)
{
    if (problem_.empty())
        problem_ = path_ + ": " + what + ": " + std::strerror(errno);
    return false;
}

bool OutputFile::write(const std::uint8_t* bytes, std::size_t count)
{
    if (!writeAt(end_, bytes, count))
        return false;
    end_ += count;
    return true;
}

bool OutputFile::writeAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t count)
{
    if (!ok())
        return false;
    while (count > 0) {
        const ssize_t done = ::pwrite(handle_.get(), bytes, count, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = ENOSPC;
            return fail("cannot write it");
        }
        bytes += done;
        offset += static_cast<std::uint64_t>(done);
        count -= static_cast<std::size_t>(done);
    }
    return true;
}

bool OutputFile::close()
{
    if (handle_.get() < 0)
        return ok();
    if (::close(handle_.release()) != 0)
        return fail("cannot finish writing it");
    return ok();
}
