/*
 * Hands paths as native bytes to POSIX and Linux calls and reports failure as false, an empty
 * value or an errno number. Deleting and measuring both go through ReadMatchingFiles, which
 * returns the matched names with their facts and keeps the folder open, so that later removals are
 * relative to that folder. Replacing a file follows a fixed order: permission bits, data sync,
 * rename, folder sync. Questions about a disk or a name's length climb from a folder not made yet
 * to the nearest one that exists.
 */
#include "file_system.h"

#include "descriptor_posix.h"

#include "cstring_native.h"
#include "cstring_qt.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace {

// The folder part of a native path: "." for a bare name, "/" for the root.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // A slash at the start is the root itself and must stay: /clip.png gives "/", where cutting at
    // the slash would give an empty path. out/clip.png gives "out".
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool Matches(const std::string& name, const std::string& prefix, const std::string& suffix, int leastDigits)
{
    if (leastDigits <= 0)
        return name == prefix + suffix;
    // The length is tested first so that prefix and suffix cannot overlap and the subtraction
    // below cannot wrap. With clip, .png and 5 digits at least 13 characters are needed:
    // clip00001.png has just that and leaves 00001 between, while clip-poster.png is long enough
    // but fails on its first character between.
    if (name.size() < prefix.size() + static_cast<std::size_t>(leastDigits) + suffix.size()
        || !name.starts_with(prefix) || !name.ends_with(suffix))
        return false;
    const std::string_view between =
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return std::all_of(between.begin(), between.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Only what the interpreter's del removes: files, and links as links.
bool IsDeletable(const struct stat& status) { return S_ISREG(status.st_mode) || S_ISLNK(status.st_mode); }

}  // namespace

std::string NativePath(const CString& path)
{
    return mfc::toNativeBytes(path);
}

CString PathFromNative(const std::string& native)
{
    return mfc::fromNativeBytes(native);
}

CString GetModuleFileName()
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return CString();
        // A result that fills the buffer may have been cut, as readlink reports no error for that,
        // so only a shorter one is taken. It has no terminator, hence the resize to the length
        // returned.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return PathFromNative(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<CString> ProgramArguments()
{
    // The system's own copy: Qt was given the program's name only, and the
    // text it would make of a name that is no UTF-8 loses its bytes.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<CString> arguments;
    // Each argument ends in a NUL, and the first NUL ends the program's name. For "prog", "a", "b"
    // the NULs lie at 4, 6 and 8: the loop takes position 5, then 7, and stops as 9 is the size.
    // Two NULs in a row give an empty argument, which is kept.
    std::size_t start = all.find('\0');
    while (start != std::string::npos && start + 1 < all.size()) {
        const std::size_t end = all.find('\0', start + 1);
        arguments.push_back(PathFromNative(all.substr(start + 1, end - start - 1)));
        start = end;
    }
    return arguments;
}

CString GetCurrentDirectory()
{
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return PathFromNative(buffer);
        }
        // ERANGE means only that the buffer is too small; another error would come back at each
        // size, so it ends the loop.
        if (errno != ERANGE)
            return CString();
        buffer.resize(buffer.size() * 2);
    }
}

bool CreateDirectory(const CString& path)
{
    return ::mkdir(NativePath(path).c_str(), 0777) == 0;
}

bool PathExists(const CString& path)
{
    struct stat status {};
    return ::stat(NativePath(path).c_str(), &status) == 0;
}

bool IsRegularFile(const CString& path)
{
    struct stat status {};
    return ::stat(NativePath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsDirectory(const CString& path)
{
    struct stat status {};
    return ::stat(NativePath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsExecutableFile(const CString& path)
{
    return IsRegularFile(path) && ::access(NativePath(path).c_str(), X_OK) == 0;
}

int DeleteFiles(const DeleteCommand& command)
{
    const std::atomic<bool> never = false;
    return DeleteFiles(command, never);
}

namespace {

struct MatchedFile {
    std::string name;
    struct stat status;
};

// The folder's entries that the command's rule names, with their own facts
// (a link's, not its target's); the folder stays open so that what follows
// acts on the same folder even if its path changes meanwhile. None once
// stop is set.
struct MatchedFiles {
    // Owns the descriptor that dirfd hands out: that number is valid only as long as this stream
    // is open and must not be closed separately.
    DirHandle folder;
    std::vector<MatchedFile> files;
};

MatchedFiles ReadMatchingFiles(const DeleteCommand& command, const std::atomic<bool>& stop)
{
    const std::string prefix = NativePath(command.prefix);
    const std::string suffix = NativePath(command.suffix);
    MatchedFiles matched{DirHandle(::opendir(NativePath(command.folder).c_str())), {}};
    if (!matched.folder)
        return matched;
    const int folderFd = ::dirfd(matched.folder.get());
    while (const dirent* entry = ::readdir(matched.folder.get())) {
        if (stop) {
            // A partial list is dropped, so a stopped scan leads to no removals at all.
            matched.files.clear();
            return matched;
        }
        MatchedFile file{entry->d_name, {}};
        // The name is tested first, which spares a system call for each entry that does not match.
        // An entry that vanished since it was listed fails the second test and is left out.
        if (Matches(file.name, prefix, suffix, command.leastDigitsBetween)
            && ::fstatat(folderFd, file.name.c_str(), &file.status, AT_SYMLINK_NOFOLLOW) == 0)
            matched.files.push_back(std::move(file));
    }
    return matched;
}

}  // namespace

int DeleteFiles(const DeleteCommand& command, const std::atomic<bool>& stop)
{
    const MatchedFiles matched = ReadMatchingFiles(command, stop);
    int removed = 0;
    for (const MatchedFile& file : matched.files) {
        if (stop)
            break;
        // The type comes from the scan, so a folder with a matching name is passed over. A failed
        // removal is not counted and does not end the run.
        if (IsDeletable(file.status))
            removed += ::unlinkat(::dirfd(matched.folder.get()), file.name.c_str(), 0) == 0 ? 1 : 0;
    }
    return removed;
}

std::uint64_t SizeOfFiles(const DeleteCommand& command)
{
    const std::atomic<bool> never = false;
    std::uint64_t bytes = 0;
    // The loop's reference to the member keeps the whole returned object alive, its open folder
    // included.
    for (const MatchedFile& file : ReadMatchingFiles(command, never).files) {
        // A file with a second hard link keeps its blocks when this name goes, so it frees nothing
        // and is not counted. st_blocks counts units of 512 bytes whatever the file system's block
        // size: 8 of them are 4096 bytes.
        if (S_ISREG(file.status.st_mode) && file.status.st_nlink == 1)
            bytes += static_cast<std::uint64_t>(file.status.st_blocks) * 512;
    }
    return bytes;
}

std::optional<DiskFacts> DiskFactsOf(const CString& folder)
{
    std::string path = NativePath(folder);
    struct stat status {};
    // Climbs until something exists: jobs/new becomes jobs, then ".". Both "." and "/" are their
    // own folder part, so without the test below the loop would not end.
    while (::stat(path.c_str(), &status) != 0) {
        if (path == "/" || path == ".")
            return std::nullopt;
        path = FolderOf(path);
    }
    struct statvfs space {};
    struct statfs system {};
    if (::statvfs(path.c_str(), &space) != 0 || ::statfs(path.c_str(), &system) != 0)
        return std::nullopt;
    constexpr long kFat = 0x4d44;  // MSDOS_SUPER_MAGIC: vfat and msdos
    // f_bavail leaves out blocks reserved for the superuser and counts in units of f_frsize. It is
    // widened before the multiplication so that a large disk does not overflow a narrower type.
    return DiskFacts{static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize,
                     static_cast<std::uint64_t>(status.st_dev), system.f_type == kFat};
}

bool RemoveEmptyFolder(const CString& path)
{
    return ::rmdir(NativePath(path).c_str()) == 0;
}

bool DeleteFile(const CString& path)
{
    return ::unlink(NativePath(path).c_str()) == 0;
}

int MoveFileOver(const CString& from, const CString& to)
{
    const std::string source = NativePath(from);
    const std::string target = NativePath(to);
    {
        const Descriptor file(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.get() < 0)
            return errno;
        struct stat earlier {};
        // The mask strips the file type and keeps the permission, set-id and sticky bits: 0100644
        // becomes 0644. The change is made before the rename, so the new file never stands at the
        // target with other bits.
        if (::stat(target.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode)
            && ::fchmod(file.get(), earlier.st_mode & 07777) != 0)
            return errno;
        // The data first: a file system free to write the rename before
        // the data would otherwise leave an empty or cut-off file there.
        if (::fsync(file.get()) != 0)
            return errno;
    }
    if (::rename(source.c_str(), target.c_str()) != 0)
        return errno;
    // The rename is an entry in the folder, so the folder is synced as well. A failure here is not
    // returned, since the new file is already in place.
    const Descriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return 0;
}

CString FinalTargetOf(const CString& path)
{
    // As many links as the system itself follows in one path.
    constexpr int kMostLinks = 40;
    std::string current = NativePath(path);
    // Links that form a circle end here too, with the path reached after the last hop.
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            break;
        // One byte more than the link's stated length, so that a filled buffer shows a link that
        // has grown since. Some links, as in /proc, state length 0 and get room for 255.
        std::string target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size())
            break;
        target.resize(static_cast<std::size_t>(length));
        // For /a/b/link holding ../x.png the result is /a/b/../x.png; the dots are left for the
        // system to resolve.
        current = target.starts_with('/') ? target : FolderOf(current) + "/" + target;
    }
    return PathFromNative(current);
}

int WriteErrorOf(const CString& path)
{
    const std::string native = NativePath(path);
    if (::access(native.c_str(), F_OK) != 0)
        return 0;
    // Making or removing an entry in a folder needs search permission besides write permission.
    const int wanted = IsDirectory(path) ? W_OK | X_OK : W_OK;
    return ::access(native.c_str(), wanted) == 0 ? 0 : errno;
}

bool NameFitsIn(const CString& folder, const CString& name)
{
    std::string place = NativePath(folder);
    for (;;) {
        // pathconf returns -1 both for an error and for no limit and leaves errno alone in the
        // second case, so an old value must be cleared first. The limit is in bytes: 128 letters ü
        // make 256 in UTF-8 and do not fit into 255.
        errno = 0;
        const long longest = ::pathconf(place.c_str(), _PC_NAME_MAX);
        // -1 without an error: the file system sets no limit.
        if (longest >= 0 || errno == 0)
            return longest < 0 || NativePath(name).size() <= static_cast<std::size_t>(longest);
        // Where no limit can be learned, the name is let through.
        if (errno != ENOENT || place == "." || place == "/")
            return true;
        // Not made yet: its file system is the one of the folder above.
        const std::size_t slash = place.find_last_of('/');
        if (slash == std::string::npos)
            place = ".";
        else if (slash == 0)
            place = "/";
        else
            place.resize(slash);
    }
}

CString ErrorText(int error)
{
    return mfc::fromQString(QString::fromLocal8Bit(std::strerror(error)));
}
