// The output file's system side on Windows. Paths arrive in UTF-8, as the
// program's arguments do (program_arguments.h), and go to the system's wide calls;
// the bytes go through WriteFile, so nothing is translated on the way.
#include "output_file.h"
#include "output_target.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

std::wstring widened(const std::string& path)
{
    // The first call only measures and the second fills. The length is passed explicitly, so no
    // terminator is counted; callers that need one get it from c_str().
    const int length = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
    return wide;
}

std::string narrowed(const std::wstring& path)
{
    // Measured and then filled, as in widened().
    const int length = WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}

// The system's reason in the C library's words, which the messages use on
// every system.
int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    // createBeside() depends on this value: only EEXIST makes it try the next number.
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    case ERROR_INVALID_NAME:
        return EINVAL;
    default:
        return EIO;
    }
}

// Closes the handle on every path.
class SystemHandle {
public:
    explicit SystemHandle(HANDLE handle) : handle_(handle) {}
    ~SystemHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    SystemHandle(const SystemHandle&) = delete;
    SystemHandle& operator=(const SystemHandle&) = delete;

    HANDLE get() const { return handle_; }
    // Hands the handle to a new owner; the destructor then finds INVALID_HANDLE_VALUE and closes
    // nothing.
    HANDLE release()
    {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }

private:
    HANDLE handle_;
};

// Opened for no access: only the file's facts are asked for, so a program
// that holds it without sharing is not disturbed. Folders open only with
// backup semantics.
SystemHandle openForFacts(const std::string& path)
{
    // OPEN_EXISTING keeps the question from creating the file. The link, if there is one, is
    // followed, so the facts are those of its target.
    return SystemHandle(CreateFileW(widened(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// The C run time's descriptor over the handle, which it then owns.
FileHandle descriptorOf(SystemHandle& handle)
{
    if (handle.get() == INVALID_HANDLE_VALUE) {
        // Callers read errno, which CreateFileW does not set, so the system's error is translated
        // here.
        errno = errnoOf(GetLastError());
        return FileHandle();
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), 0);
    // Ownership moves only once the descriptor exists. If none could be made, SystemHandle still
    // closes the handle.
    if (fd >= 0)
        handle.release();
    return FileHandle(fd);
}

HANDLE systemHandleOf(const FileHandle& handle)
{
    // Borrowed from the descriptor, which goes on owning it: the result must not be closed.
    return reinterpret_cast<HANDLE>(::_get_osfhandle(handle.get()));
}

}  // namespace

OutputKind outputKindOf(const std::string& path)
{
    const SystemHandle file = openForFacts(path);
    // Covers a path that names nothing yet as well as one that cannot be opened; for the latter, a
    // later step reports the failure.
    if (file.get() == INVALID_HANDLE_VALUE)
        return OutputKind::File;
    // Pipes, consoles and devices such as NUL are not of the disk type. Folders are, so they need
    // the attribute check below.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return OutputKind::Stream;
    BY_HANDLE_FILE_INFORMATION facts{};
    if (GetFileInformationByHandle(file.get(), &facts) && (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return OutputKind::Folder;
    return OutputKind::File;
}

FileHandle duplicateStandardOutput()
{
    // A duplicate, so that commit() can close it without closing the program's own standard
    // output.
    FileHandle handle(::_dup(::_fileno(stdout)));
    if (handle.get() >= 0)
        ::_setmode(handle.get(), _O_BINARY);
    return handle;
}

FileHandle openStreamForWriting(const std::string& path)
{
    // OPEN_EXISTING, because a stream has to be there already; nothing is created under its name.
    SystemHandle stream(CreateFileW(widened(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
    return descriptorOf(stream);
}

bool isStandardOutput(const FileHandle& handle)
{
    // Volume serial number and both halves of the file index together identify a file. If either
    // handle gives no such facts, the answer is false.
    BY_HANDLE_FILE_INFORMATION opened{}, standardOutput{};
    return GetFileInformationByHandle(systemHandleOf(handle), &opened)
           && GetFileInformationByHandle(GetStdHandle(STD_OUTPUT_HANDLE), &standardOutput)
           && opened.dwVolumeSerialNumber == standardOutput.dwVolumeSerialNumber
           && opened.nFileIndexHigh == standardOutput.nFileIndexHigh
           && opened.nFileIndexLow == standardOutput.nFileIndexLow;
}

std::string finalPathOf(const std::string& path)
{
    // The system follows links on opening, and says where it ended up; a
    // name it took as it was given is kept as given.
    const SystemHandle target = openForFacts(path);
    if (target.get() == INVALID_HANDLE_VALUE)
        return path;
    // Without a buffer the call returns the size including the terminator; with one that fits, it
    // returns the length without it. For \\?\C:\a.wav that is 13, then 12, hence the comparison
    // with length - 1. Any other result keeps the path as given.
    const DWORD length = GetFinalPathNameByHandleW(target.get(), nullptr, 0, FILE_NAME_NORMALIZED);
    std::wstring resolved(length, L'\0');
    if (length == 0
        || GetFinalPathNameByHandleW(target.get(), resolved.data(), length, FILE_NAME_NORMALIZED) != length - 1)
        return path;
    resolved.resize(length - 1);
    // The system's own forms, \\?\C:\... and \\?\UNC\server\..., less their prefix.
    if (resolved.rfind(L"\\\\?\\UNC\\", 0) == 0)
        resolved.replace(0, 8, L"\\\\");
    else if (resolved.rfind(L"\\\\?\\", 0) == 0)
        resolved.erase(0, 4);
    // Tells a followed link from a name that was merely relative: in C:\music, "a.wav" expands to
    // C:\music\a.wav. If that equals the resolved name, ignoring case, there was no link to follow
    // and the user's own spelling is returned.
    const std::wstring given = widened(path);
    const DWORD fullLength = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    std::wstring full(fullLength, L'\0');
    if (fullLength != 0 && GetFullPathNameW(given.c_str(), fullLength, full.data(), nullptr) == fullLength - 1) {
        full.resize(fullLength - 1);
        if (CompareStringOrdinal(full.c_str(), -1, resolved.c_str(), -1, TRUE) == CSTR_EQUAL)
            return path;
    }
    return narrowed(resolved);
}

FileHandle createNewFile(const std::string& path)
{
    // CREATE_NEW checks and creates in one step, and a taken name comes back as EEXIST through
    // errnoOf(). Others may read the file while it is open, but not write or delete it, which is
    // why the destructor of OutputFile closes it before removing it.
    SystemHandle file(CreateFileW(widened(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    return descriptorOf(file);
}

std::ptrdiff_t writeSome(const FileHandle& handle, const std::uint8_t* bytes, std::size_t count)
{
    // WriteFile counts in 32 bits, so a call is capped at 0x40000000 bytes, 1 GiB. The caller's
    // loop sends the rest: 3 GiB take at least three calls.
    const DWORD piece = count < 0x40000000u ? static_cast<DWORD>(count) : 0x40000000u;
    DWORD done = 0;
    if (!WriteFile(systemHandleOf(handle), bytes, piece, &done, nullptr)) {
        errno = errnoOf(GetLastError());
        return -1;
    }
    // A successful call that wrote nothing sets no error, but OutputFile::write() treats 0 as a
    // failure and reads errno.
    if (done == 0)
        errno = ENOSPC;
    return static_cast<std::ptrdiff_t>(done);
}

bool closeWritten(FileHandle& handle)
{
    // Closing the descriptor also closes the system handle under it, which must happen before the
    // file can be renamed.
    return ::_close(handle.release()) == 0;
}

bool replaceWith(const std::string& newPath, const std::string& finalPath)
{
    // Without MOVEFILE_REPLACE_EXISTING an existing destination would make the move fail. Copying
    // is not allowed for, so the new file has to be on the destination's volume, as createBeside()
    // arranges. MOVEFILE_WRITE_THROUGH holds the return until the move has reached the disk.
    if (MoveFileExW(widened(newPath).c_str(), widened(finalPath).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    errno = errnoOf(GetLastError());
    return false;
}

void removeFile(const std::string& path)
{
    DeleteFileW(widened(path).c_str());
}

const char* pathSeparators()
{
    // Windows takes both, and a path may mix them: out\x/a.wav splits at its last separator,
    // before a.wav.
    return "\\/";
}

std::uint32_t processNumber()
{
    return GetCurrentProcessId();
}

bool pathExists(const std::string& path)
{
    // Asks about the name itself without following a link, so one with a missing target still
    // counts. A query that fails for another reason counts as absent.
    return GetFileAttributesW(widened(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}
