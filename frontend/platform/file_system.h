// The file services the front end uses, in the place of GetModuleFileNameW,
// CreateDirectoryW and the interpreter's `del`. Paths are UTF-16 CStrings in
// the program and UTF-8 bytes on the disk; the conversion happens here.
#pragma once

#include "cstring.h"
#include "commands.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The bytes of a path as the system takes them, and back: lossless for any
// bytes, UTF-8 or not (see cstring_native.h).
std::string NativePath(const CString& path);
CString PathFromNative(const std::string& native);

// The full path of the running program's own file, of any length.
CString GetModuleFileName();

// The arguments the program was started with, its own name left out, each
// with its own bytes (a file manager's Open With hands over a file's path).
std::vector<CString> ProgramArguments();

// The current folder, of any length; empty when it cannot be told (it was
// removed, or a folder above it cannot be read).
CString GetCurrentDirectory();

// Creates the last level of the path only. False when it fails, also when
// the folder exists already, which callers take as the normal case.
bool CreateDirectory(const CString& path);

// Anything by that name, also through a link.
bool PathExists(const CString& path);
// A regular file, also through a link.
bool IsRegularFile(const CString& path);
// A folder, also through a link.
bool IsDirectory(const CString& path);
// A regular file, also through a link, that this process may execute.
bool IsExecutableFile(const CString& path);

// Carries out a DeleteCommand. Returns how many entries it removed.
int DeleteFiles(const DeleteCommand& command);
// The same, on any thread, giving up as soon as stop is set: a work folder
// of an earlier long job holds a hundred thousand frames, which on a slow
// disk take minutes to go.
int DeleteFiles(const DeleteCommand& command, const std::atomic<bool>& stop);

// The bytes of the files a DeleteCommand would remove: what the clean-up
// frees before the tools write.
std::uint64_t SizeOfFiles(const DeleteCommand& command);

// What a job's space check needs of the disk a folder lies on (the nearest
// folder above it that exists, for one not made yet): the bytes this user
// may still write, which disk it is, and whether its file system caps a
// file at 4 GiB - 1 (FAT).
struct DiskFacts {
    std::uint64_t freeBytes = 0;
    std::uint64_t disk = 0;
    bool fileSizeCapped = false;
};
std::optional<DiskFacts> DiskFactsOf(const CString& folder);

// Removes a folder that is empty; false when it is not, or is not there.
bool RemoveEmptyFolder(const CString& path);

// Removes one file (a link as a link). False when nothing was removed.
bool DeleteFile(const CString& path);

// The system's text for an error number, in the user's language.
CString ErrorText(int error);

// Puts the file at from in the place of to in one step, whatever to held:
// at no moment is there no file at to. Both must lie on one file system.
// The file keeps the permission bits of the file it replaces (a first one
// keeps its own), and is on the disk, data and name, when this returns: a
// power cut afterwards leaves the new file, one before it the old one, on
// file systems that do not write data before renames too (vfat, exFAT, XFS).
// Returns 0, or the system's error number.
int MoveFileOver(const CString& from, const CString& to);

// The file a write to path reaches: path itself or, where path is a
// symbolic link, the file at the end of its links (which need not exist).
// A relative link is read from the link's own folder.
CString FinalTargetOf(const CString& path);

// 0 when this process may write the file or folder at path (in a folder:
// make and remove files), or when nothing is there; otherwise the system's
// error number, such as EACCES for a write-protected file or EROFS.
int WriteErrorOf(const CString& path);

// Whether a file of this name can be made in the folder: false when the
// name, or on Windows the whole path, is longer than the folder's file
// system allows. The folder need not exist yet: the nearest folder above
// it that does tells the file system.
bool NameFitsIn(const CString& folder, const CString& name);
