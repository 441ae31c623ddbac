// What the reader asks of the system, one source file a system
// (mox_reader_posix.cpp, mox_reader_win32.cpp); the rest of the reader is
// the same everywhere.
#pragma once

#include "mox_reader.h"

#include <cstdint>
#include <string>
#include <variant>

struct OpenedFile {
    FileHandle handle;
    std::uint64_t size = 0;
};

// Opens a regular file to read; otherwise a message that names the path and
// says why not (a folder, a pipe, no permission).
std::variant<OpenedFile, std::string> openRegularFile(const std::string& path);

void closeFileDescriptor(int fd);
