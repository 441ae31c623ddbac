/*
 * Reads a folder into a list of entries, matches names against wildcard patterns and works out
 * paths as text. Names go between the system's bytes and CString through toNativeBytes and
 * fromNativeBytes, so system calls and fnmatch see native bytes. JoinedPath only edits text and
 * never asks the disk, so ".." drops the part before it even where that part is a link.
 */
#include "folder_entries.h"

#include "cstring_native.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace mfc {

namespace {

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};
using FolderHandle = std::unique_ptr<DIR, FolderCloser>;

// What the entry is through a link: a link to a folder is entered like
// one. A dangling link is listed as the file it would be.
FolderEntry EntryOf(int folderFd, const char* name)
{
    FolderEntry entry;
    entry.name = fromNativeBytes(name);
    struct stat info {};
    // The first call follows a link; the second looks at the link itself, for one that dangles. If
    // both fail, the entry keeps its name and the defaults: a file of size 0.
    if (::fstatat(folderFd, name, &info, 0) != 0 && ::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return entry;
    entry.isFolder = S_ISDIR(info.st_mode);
    entry.size = entry.isFolder ? 0 : static_cast<std::uint64_t>(info.st_size);
    entry.modified = static_cast<std::int64_t>(info.st_mtime);
    return entry;
}

std::vector<CString> SplitPath(const CString& path)
{
    std::vector<CString> parts;
    const std::u16string& text = path.str();
    std::size_t start = 0;
    // A separator at the very end lets the loop run once more with start equal to the size. Empty
    // pieces are skipped, so "/a//b/" gives "a" and "b".
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(u'/', start), text.size());
        if (end > start)
            parts.push_back(CString(std::u16string_view(text).substr(start, end - start)));
        start = end + 1;
    }
    return parts;
}

} // namespace

FolderListing ReadFolder(const CString& folder)
{
    FolderListing listing;
    const std::string path = toNativeBytes(folder);
    FolderHandle handle(::opendir(path.c_str()));
    if (!handle) {
        listing.error = errno;
        return listing;
    }
    // The descriptor belongs to the open folder and closes with it, so it must not be closed on
    // its own.
    const int fd = ::dirfd(handle.get());
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is cleared before each call because a failed fstatat in EntryOf may have set it. After a
        // failure the entries read so far stay in the listing.
        errno = 0;
        const dirent* entry = ::readdir(handle.get());
        if (entry == nullptr) {
            listing.error = errno;
            break;
        }
        if (entry->d_name[0] == '.')
            continue;
        listing.entries.push_back(EntryOf(fd, entry->d_name));
    }
    return listing;
}

bool MatchesPatterns(const CString& name, const CString& patterns)
{
    const std::string nativeName = toNativeBytes(name);
    const std::u16string& text = patterns.str();
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(u';', start), text.size());
        std::string pattern = toNativeBytes(CString(text.substr(start, end - start)));
        // Blanks around a pattern are cut. For a pattern of blanks only, npos erases everything
        // here, and npos + 1 wraps to 0 in the next step, which is harmless on an empty string.
        pattern.erase(0, pattern.find_first_not_of(' '));
        pattern.erase(pattern.find_last_not_of(' ') + 1);
        // To fnmatch "*.*" demands a dot, which would leave out a name such as "README".
        if (pattern == "*.*")
            pattern = "*";
        if (!pattern.empty() && ::fnmatch(pattern.c_str(), nativeName.c_str(), FNM_CASEFOLD) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

CString JoinedPath(const CString& base, const CString& path)
{
    const bool absolute = !path.IsEmpty() && path.str()[0] == u'/';
    std::vector<CString> parts = absolute ? std::vector<CString>{} : SplitPath(base);
    for (const CString& part : SplitPath(path)) {
        if (part == u".")
            continue;
        // At the root there is nothing left to drop, so ".." stays there. From "/a/b", "../c"
        // drops "b", adds "c" and gives "/a/c".
        if (part == u"..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    CString joined;
    for (const CString& part : parts)
        joined += u"/" + part;
    return joined.IsEmpty() ? CString(u"/") : joined;
}

CString ParentFolder(const CString& folder) { return JoinedPath(folder, u".."); }

} // namespace mfc
