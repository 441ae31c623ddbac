// The reader on Windows: the same records read where they lie, through the
// system's own positioned reads. What does not depend on the system reads
// as in mox_reader.cpp.
#include "mox_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::_close(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileHandle::~FileHandle()
{
    if (fd_ >= 0)
        ::_close(fd_);
}

int FileHandle::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool readFully(int fd, std::uint64_t offset, std::uint8_t* out, std::size_t count)
{
    const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    while (count > 0) {
        // A read at a given place, which leaves no position behind.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const DWORD piece = count < 0x40000000u ? static_cast<DWORD>(count) : 0x40000000u;
        DWORD got = 0;
        if (!ReadFile(file, out, piece, &got, &at)) {
            errno = GetLastError() == ERROR_HANDLE_EOF ? 0 : EIO;
            return false;
        }
        if (got == 0) {
            errno = 0;
            return false;
        }
        out += got;
        offset += got;
        count -= got;
    }
    return true;
}

namespace {

std::string reasonOf(int error)
{
    return error == 0 ? std::string("the file has become shorter") : std::string(std::strerror(error));
}

struct FileKey {
    bool known = false;
    DWORD volume = 0;
    std::uint64_t index = 0;
    DWORD links = 0;
};

FileKey keyOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION facts{};
    if (!GetFileInformationByHandle(file, &facts))
        return {};
    return {true, facts.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(facts.nFileIndexHigh) << 32) | facts.nFileIndexLow,
            facts.nNumberOfLinks};
}

bool isFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::variant<MoxFile, std::string> MoxFile::open(const std::string& path, std::optional<Layout> layout)
{
    // Windows refuses to open a folder as it refuses a file without
    // permission; the folder is named as such.
    if (isFolder(path))
        return path + ": is a folder, not a .mox file";
    FileHandle handle(::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
    if (handle.get() < 0)
        return path + ": cannot open it: " + std::strerror(errno);
    const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(handle.get()));
    if (GetFileType(file) != FILE_TYPE_DISK)
        return path + ": is not a regular file (a named pipe, a device or a socket), not a .mox file";
    LARGE_INTEGER fileSize{};
    if (!GetFileSizeEx(file, &fileSize))
        return path + ": cannot open it: " + std::strerror(EIO);

    const auto size = static_cast<std::uint64_t>(fileSize.QuadPart);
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
    const FileKey open = keyOf(reinterpret_cast<HANDLE>(::_get_osfhandle(handle_.get())));
    if (!open.known || open.links == 0)
        return false;
    // Opened for no access: only the file's facts are asked for.
    const HANDLE named = CreateFileA(path_.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    const FileKey now = keyOf(named);
    CloseHandle(named);
    return now.known && now.volume == open.volume && now.index == open.index;
}
