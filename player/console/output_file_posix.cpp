// The output file's system side on Linux.
#include "output_file.h"
#include "output_target.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OutputKind outputKindOf(const std::string& path)
{
    // stat() follows links, so a link to a device counts as a Stream. A path it cannot query
    // counts as a File, and creating the new file then reports the reason.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode))
        return OutputKind::File;
    return S_ISDIR(status.st_mode) ? OutputKind::Folder : OutputKind::Stream;
}

FileHandle duplicateStandardOutput()
{
    // A descriptor of its own: closing it in commit() leaves the program's standard output open.
    return FileHandle(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
}

FileHandle openStreamForWriting(const std::string& path)
{
    return FileHandle(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
}

bool isStandardOutput(const FileHandle& handle)
{
    // Device and inode together identify what is open, whatever name it was opened by.
    struct stat standardOutput {}, opened {};
    return ::fstat(STDOUT_FILENO, &standardOutput) == 0 && ::fstat(handle.get(), &opened) == 0
           && standardOutput.st_dev == opened.st_dev && standardOutput.st_ino == opened.st_ino;
}

std::string finalPathOf(const std::string& path)
{
    struct stat status {};
    // Renaming onto a link would replace the link itself, so its target is looked up. A target
    // that cannot be resolved leaves the path as given.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

FileHandle createNewFile(const std::string& path)
{
    // O_EXCL makes the check for a taken name and the creation one step, so two runs cannot get
    // the same file.
    return FileHandle(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
}

std::ptrdiff_t writeSome(const FileHandle& handle, const std::uint8_t* bytes, std::size_t count)
{
    for (;;) {
        const ssize_t done = ::write(handle.get(), bytes, count);
        if (done < 0 && errno == EINTR)
            continue;
        // write() sets no errno when it returns 0, yet the caller builds its message from errno.
        if (done == 0)
            errno = ENOSPC;
        return done;
    }
}

bool closeWritten(FileHandle& handle)
{
    // Released first, so that the FileHandle no longer holds a number that close() has given up.
    return ::close(handle.release()) == 0;
}

bool replaceWith(const std::string& newPath, const std::string& finalPath)
{
    return ::rename(newPath.c_str(), finalPath.c_str()) == 0;
}

void removeFile(const std::string& path)
{
    ::unlink(path.c_str());
}

const char* pathSeparators()
{
    return "/";
}

std::uint32_t processNumber()
{
    return static_cast<std::uint32_t>(::getpid());
}

bool pathExists(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}
