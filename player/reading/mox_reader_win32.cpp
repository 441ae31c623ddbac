// The reader's system side on Windows: C run-time descriptors over the
// system's handles, positioned reads that leave no position behind, and the
// file's identity by volume serial number and file index.
#include "file_access.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// Paths are UTF-8, as Moxplay's arguments on Windows are; the system takes
// them by their wide names.
std::wstring widened(const std::string& path)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
    return wide;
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

FileKey keyOfPath(const std::string& path)
{
    // Opened for no access: only the file's facts are asked for, so a
    // program that holds the file without sharing it is not disturbed.
    const HANDLE named = CreateFileW(widened(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return {};
    const FileKey key = keyOf(named);
    CloseHandle(named);
    return key;
}

HANDLE systemHandleOf(int fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

bool isFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(widened(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

void closeFileDescriptor(int fd)
{
    ::_close(fd);
}

bool readFully(int fd, std::uint64_t offset, std::uint8_t* out, std::size_t count)
{
    const HANDLE file = systemHandleOf(fd);
    while (count > 0) {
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

std::variant<OpenedFile, std::string> openRegularFile(const std::string& path)
{
    // Windows refuses to open a folder as it refuses a file without
    // permission; the folder is named as such.
    if (isFolder(path))
        return path + ": is a folder, not a .mox file";
    FileHandle handle(::_wopen(widened(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
    if (handle.get() < 0)
        return path + ": cannot open it: " + std::strerror(errno);
    const HANDLE file = systemHandleOf(handle.get());
    if (GetFileType(file) != FILE_TYPE_DISK)
        return path + ": is not a regular file (a named pipe, a device or a socket), not a .mox file";
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        return path + ": cannot open it: " + std::strerror(EIO);
    return OpenedFile{std::move(handle), static_cast<std::uint64_t>(size.QuadPart)};
}

bool isOpenFile(const std::string& path, const FileHandle& open)
{
    const FileKey opened = keyOf(systemHandleOf(open.get()));
    const FileKey named = keyOfPath(path);
    return opened.known && named.known && opened.volume == named.volume && opened.index == named.index;
}

bool MoxFile::stillNamed() const
{
    const FileKey open = keyOf(systemHandleOf(handle_.get()));
    return open.known && open.links > 0 && isOpenFile(path_, handle_);
}
