/*
 * Answers questions about paths and deletes and moves files through POSIX calls, turning each
 * CString path into native bytes with Qt's file name encoding on the way in and back on the way
 * out. Failure shows in the return value: false, a lower count, an empty string or an errno
 * number. A delete first lists the matching names of an open folder and then removes them relative
 * to that same folder. No state is kept between calls.
 */
#include "file_system.h"

#include "cstring_qt.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool Matches(const std::string& name, const std::string& prefix, const std::string& suffix,
             bool anythingBetween)
{
    if (!anythingBetween)
        return name == prefix + suffix;
    // The length test keeps prefix and suffix from sharing characters: with prefix clip0 and
    // suffix 0.png, the name clip0.png starts and ends rightly but has 9 characters where at least
    // 10 are needed.
    return name.size() >= prefix.size() + suffix.size() && name.starts_with(prefix)
           && name.ends_with(suffix);
}

// Only what the interpreter's del removes: files, and links as links.
bool IsDeletable(int folder, const char* name)
{
    struct stat status {};
    // A link is judged as itself, so one that points to a folder is deletable while a real folder
    // is not.
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return S_ISREG(status.st_mode) || S_ISLNK(status.st_mode);
}

}  // namespace

std::string NativePath(const CString& path)
{
    return QFile::encodeName(mfc::toQString(path)).toStdString();
}

CString PathFromNative(const std::string& native)
{
    return mfc::fromQString(QFile::decodeName(QByteArray::fromStdString(native)));
}

CString GetModuleFileName()
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return CString();
        // readlink adds no terminator and cuts a long path without an error, so a completely
        // filled buffer may hold a cut path: it is doubled, 256 to 512 and so on, and read again.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return PathFromNative(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

CString GetCurrentDirectory()
{
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return PathFromNative(buffer);
        }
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
    const std::string prefix = NativePath(command.prefix);
    const std::string suffix = NativePath(command.suffix);
    DirHandle folder(::opendir(NativePath(command.folder).c_str()));
    if (!folder)
        return 0;
    const int folderFd = ::dirfd(folder.get());
    // Names are copied out before the first removal: the next readdir may overwrite the entry, and
    // a listing need not stay dependable while its folder is being changed.
    std::vector<std::string> doomed;
    while (const dirent* entry = ::readdir(folder.get())) {
        std::string name = entry->d_name;
        if (Matches(name, prefix, suffix, command.anythingBetween) && IsDeletable(folderFd, name.c_str()))
            doomed.push_back(std::move(name));
    }
    int removed = 0;
    for (const std::string& name : doomed)
        removed += ::unlinkat(folderFd, name.c_str(), 0) == 0 ? 1 : 0;
    return removed;
}

bool DeleteFile(const CString& path)
{
    return ::unlink(NativePath(path).c_str()) == 0;
}

int MoveFileOver(const CString& from, const CString& to)
{
    const std::string source = NativePath(from);
    const std::string target = NativePath(to);
    // errno is taken at once: the strings' release may call into the system.
    const int error = std::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno;
    return error;
}

CString ErrorText(int error)
{
    return mfc::fromQString(QString::fromLocal8Bit(std::strerror(error)));
}
