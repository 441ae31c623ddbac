// The file services the front end uses, in the place of GetModuleFileNameW,
// CreateDirectoryW and the interpreter's `del`. Paths are UTF-16 CStrings in
// the program and UTF-8 bytes on the disk; the conversion happens here.
#pragma once

#include "cstring.h"
#include "commands.h"

#include <string>

// The bytes of a path as the system takes them.
std::string NativePath(const CString& path);
CString PathFromNative(const std::string& native);

// The full path of the running program's own file, of any length.
CString GetModuleFileName();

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

// Removes one file (a link as a link). False when nothing was removed.
bool DeleteFile(const CString& path);

// The system's text for an error number, in the user's language.
CString ErrorText(int error);

// Puts the file at from in the place of to in one step, whatever to held:
// at no moment is there no file at to. Both must lie on one file system.
// Returns 0, or the system's error number.
int MoveFileOver(const CString& from, const CString& to);
