// The Windows file services the converter is written against: on Windows
// the system's own, elsewhere our stand-in over POSIX (win_file_posix.h).
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include "win_file_posix.h"
#endif

// Why the last of these services failed, as the errno value the converter's
// messages are made from on every system: ENOENT (no such file or folder),
// EACCES, EISDIR (the path is a folder), EWOULDBLOCK (another program holds
// the file), ENOSPC, EFBIG... path is the file the failing call was given;
// Windows refuses a folder as it refuses a file without permission, and the
// path tells the two apart.
int lastFileError(const char* path);

// The converter's paths are narrow text. On Windows it is the ANSI code page,
// as the narrow command line of the system would have it, unless a run's
// arguments hold a name that code page cannot carry: then every path of
// the run is UTF-8 (ansi_arguments.h), which names any file. Elsewhere a
// path is the bytes of the name.
#if defined(_WIN32)
void setPathCodePage(UINT codePage);
UINT pathCodePage();
#endif

// CreateFileA with no security attributes and no template, and DeleteFileA,
// for a path in the run's code page.
HANDLE openPath(const char* path, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition,
                DWORD flagsAndAttributes);
BOOL deletePath(const char* path);
