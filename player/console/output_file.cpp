#include "output_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A link is replaced by its target, as writing in place would have done.
std::string targetOf(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// A new file beside the final one, hidden, named after it and this process;
// the number goes up past the names that are taken.
FileHandle createBeside(const std::string& finalPath, std::string& newPath)
{
    for (unsigned number = 0;; ++number) {
        newPath = folderOf(finalPath) + "." + nameOf(finalPath) + "." + std::to_string(::getpid()) + "-"
                  + std::to_string(number) + ".part";
        FileHandle handle(::open(newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (handle.get() >= 0 || errno != EEXIST)
            return handle;
    }
}

}  // namespace

bool isOpenFile(const std::string& path, const FileHandle& open)
{
    struct stat named {}, opened {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(open.get(), &opened) == 0
           && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

bool pathExists(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

OutputFile::OutputFile(std::string path) : path_(std::move(path))
{
    if (path_ == "-") {
        toStandardOutput_ = true;
        handle_ = FileHandle(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
        if (handle_.get() < 0)
            fail("cannot write it", errno);
        return;
    }
    struct stat status {};
    if (::stat(path_.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            fail("cannot create it", EISDIR);
            return;
        }
        // A pipe, a terminal or a device: there is nothing to replace.
        if (!S_ISREG(status.st_mode)) {
            handle_ = FileHandle(::open(path_.c_str(), O_WRONLY | O_CLOEXEC));
            if (handle_.get() < 0) {
                fail("cannot open it", errno);
                return;
            }
            struct stat standardOutput {};
            toStandardOutput_ = ::fstat(STDOUT_FILENO, &standardOutput) == 0 && standardOutput.st_dev == status.st_dev
                                && standardOutput.st_ino == status.st_ino;
            return;
        }
    }
    finalPath_ = targetOf(path_);
    handle_ = createBeside(finalPath_, newPath_);
    if (handle_.get() < 0) {
        newPath_.clear();
        fail("cannot create it", errno);
    }
}

OutputFile::~OutputFile()
{
    if (!newPath_.empty()) {
        handle_ = FileHandle();
        ::unlink(newPath_.c_str());
    }
}

bool OutputFile::fail(const char* what, int error)
{
    if (problem_.empty())
        problem_ = path_ + ": " + what + ": " + std::strerror(error);
    return false;
}

bool OutputFile::write(const std::uint8_t* bytes, std::size_t count)
{
    if (!ok())
        return false;
    while (count > 0) {
        const ssize_t done = ::write(handle_.get(), bytes, count);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return fail("cannot write it", done == 0 ? ENOSPC : errno);
        bytes += done;
        count -= static_cast<std::size_t>(done);
    }
    return true;
}

bool OutputFile::commit()
{
    if (!ok())
        return false;
    if (handle_.get() >= 0 && ::close(handle_.release()) != 0)
        return fail("cannot finish writing it", errno);
    if (newPath_.empty())
        return true;
    if (::rename(newPath_.c_str(), finalPath_.c_str()) != 0)
        return fail("cannot finish writing it", errno);
    newPath_.clear();
    return true;
}
