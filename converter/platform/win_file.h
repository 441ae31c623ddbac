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
