#include "work_lock.h"

#include "descriptor_posix.h"
#include "file_system.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::string_view kLockPrefix = ".";
constexpr std::string_view kLockSuffix = ".lock";

// An open file description lock on the whole file: it conflicts with any
// other open of the file, in this process as in others, and goes when the
// last descriptor of that open is closed.
struct flock WholeFile(short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

bool IsSameFile(int fd, const std::string& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev
           && opened.st_ino == named.st_ino;
}

bool IsLockedByAnother(const std::string& path)
{
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        return false;
    struct flock probe = WholeFile(F_WRLCK);
    return ::fcntl(fd.get(), F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool IsAnotherUsers(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && status.st_uid != ::geteuid();
}

bool Clashes(std::string_view other, std::string_view base)
{
    return other.starts_with(base) || base.starts_with(other);
}

// Another claim in the folder that this base name clashes with.
bool AnotherClaimClashes(const std::string& folder, const std::string& base)
{
    const DirHandle dir(::opendir(folder.c_str()));
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name.size() <= kLockPrefix.size() + kLockSuffix.size() || !name.starts_with(kLockPrefix)
            || !name.ends_with(kLockSuffix))
            continue;
        const std::string_view other =
            name.substr(kLockPrefix.size(), name.size() - kLockPrefix.size() - kLockSuffix.size());
        if (other != base && Clashes(other, base) && IsLockedByAnother(folder + "/" + std::string(name)))
            return true;
    }
    return false;
}

}  // namespace

WorkLock::WorkLock(Outcome outcome, int fd, std::string path) : outcome_(outcome), fd_(fd), path_(std::move(path))
{
}

WorkLock::WorkLock(WorkLock&& other) noexcept
    : outcome_(other.outcome_), fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_))
{
}

WorkLock::~WorkLock()
{
    Release();
}

void WorkLock::Release()
{
    if (fd_ < 0)
        return;
    // Removed while still held: a job that opened it meanwhile finds that
    // the file it locks is no longer the one by that name, and starts over.
    ::unlink(path_.c_str());
    ::close(std::exchange(fd_, -1));
}

CString WorkLock::PathOf(const CString& folder, const CString& baseName)
{
    return folder + u"/" + PathFromNative(std::string(kLockPrefix)) + baseName + PathFromNative(std::string(kLockSuffix));
}

WorkLock WorkLock::Take(const CString& folder, const CString& baseName)
{
    const std::string nativeFolder = NativePath(folder);
    const std::string base = NativePath(baseName);
    const std::string path = nativeFolder + "/" + std::string(kLockPrefix) + base + std::string(kLockSuffix);
    for (;;) {
        Descriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (fd.get() < 0)
            return WorkLock(IsAnotherUsers(path) ? Outcome::NotOurs : Outcome::NotLockable, -1, {});
        struct flock lock = WholeFile(F_WRLCK);
        if (::fcntl(fd.get(), F_OFD_SETLK, &lock) != 0) {
            const int error = errno;
            if (error == EAGAIN || error == EACCES)
                return WorkLock(Outcome::Held, -1, {});
            // No claim to hold, but the file is this job's to remove.
            if (error == ENOLCK || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
                return WorkLock(Outcome::NoLocks, fd.release(), path);
            return WorkLock(Outcome::NotLockable, -1, {});
        }
        if (!IsSameFile(fd.get(), path))
            continue;
        WorkLock taken(Outcome::Taken, fd.release(), path);
        // Claims are taken before others are looked at, so of two clashing
        // jobs that start at once at least one sees the other.
        if (AnotherClaimClashes(nativeFolder, base))
            return WorkLock(Outcome::Held, -1, {});
        return taken;
    }
}
