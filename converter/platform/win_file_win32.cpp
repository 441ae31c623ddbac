// On Windows the file services are the system's own; what is ours is the
// reason of a failure in the terms the rest of the converter uses.
#include "win_file.h"

#include <cerrno>
#include <string>

namespace {

// Set once, before the run begins; CP_ACP is what the A calls would take.
UINT codePageOfPaths = CP_ACP;

std::wstring widePath(const char* path)
{
    const int size = static_cast<int>(std::char_traits<char>::length(path));
    if (size == 0)
        return {};
    const int length = MultiByteToWideChar(codePageOfPaths, 0, path, size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePageOfPaths, 0, path, size, wide.data(), length);
    return wide;
}

bool isFolder(const char* path)
{
    if (path == nullptr)
        return false;
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

int lastFileError(const char* path)
{
    const DWORD error = GetLastError();
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        // Opening, writing or deleting a folder fails as a file without
        // permission would.
        return isFolder(path) ? EISDIR : EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EWOULDBLOCK;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    default:
        return EIO;
    }
}

void setPathCodePage(UINT codePage)
{
    codePageOfPaths = codePage;
}

UINT pathCodePage()
{
    return codePageOfPaths;
}

// The A calls, but by the wide name: the same file for a path of the ANSI
// code page, and any file for one in UTF-8.
HANDLE openPath(const char* path, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition,
                DWORD flagsAndAttributes)
{
    if (codePageOfPaths == CP_ACP)
        return CreateFileA(path, desiredAccess, shareMode, nullptr, creationDisposition, flagsAndAttributes, nullptr);
    return CreateFileW(widePath(path).c_str(), desiredAccess, shareMode, nullptr, creationDisposition,
                       flagsAndAttributes, nullptr);
}

BOOL deletePath(const char* path)
{
    if (codePageOfPaths == CP_ACP)
        return DeleteFileA(path);
    return DeleteFileW(widePath(path).c_str());
}
