// What the Open dialog lists: a folder's entries by the bytes of their
// names. Qt's own file model leaves out every name that is not valid UTF-8,
// and a movie copied from an old camera or from a disk written in another
// code page has such a name; read here, it is carried as cstring_native.h
// carries any path, so the file chosen is the file named.
#pragma once

#include "cstring.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mfc {

struct FolderEntry {
    CString name;  // the name alone, its bytes as fromNativeBytes gives them
    bool isFolder = false;  // a folder, or a link to one
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // seconds since 1970
};

struct FolderListing {
    std::vector<FolderEntry> entries;  // in the order the folder gives them
    int error = 0;                     // errno when the folder cannot be read
};

// The entries of the folder, without "." and ".." and without hidden ones
// (a name that starts with a dot), as a desktop's file dialog shows them.
FolderListing ReadFolder(const CString& folder);

// Whether the name matches one of the patterns, "*.mp4;*.avi" ("*" and "*.*"
// match every name). Letters match whatever their case: a camera's
// CLIP.MP4 is a movie file like clip.mp4.
bool MatchesPatterns(const CString& name, const CString& patterns);

// The path a typed path names once "." and ".." and doubled slashes are taken
// out, as typed paths are read: "/a/b/../c/" is "/a/c". Relative paths are
// read from the base folder.
CString JoinedPath(const CString& base, const CString& path);

// The folder above; the root is its own.
CString ParentFolder(const CString& folder);

} // namespace mfc
