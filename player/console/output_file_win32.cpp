// The output file on Windows: the same writes at given places, through the
// system's own positioned writes.
#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

OutputFile::OutputFile(std::string path) : path_(std::move(path))
{
    handle_ = FileHandle(::_open(path_.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                                 _S_IREAD | _S_IWRITE));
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
    const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(handle_.get()));
    while (count > 0) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const DWORD piece = count < 0x40000000u ? static_cast<DWORD>(count) : 0x40000000u;
        DWORD done = 0;
        if (!WriteFile(file, bytes, piece, &done, &at) || done == 0) {
            const DWORD error = GetLastError();
            errno = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL || done == 0 ? ENOSPC : EIO;
            return fail("cannot write it");
        }
        bytes += done;
        offset += done;
        count -= done;
    }
    return true;
}

bool OutputFile::close()
{
    if (handle_.get() < 0)
        return ok();
    if (::_close(handle_.release()) != 0)
        return fail("cannot finish writing it");
    return ok();
}
