// What OutputFile asks of the system, one source file a system
// (output_file_posix.cpp, output_file_win32.cpp); the order of the steps
// and the names of the new files are the same everywhere (output_file.cpp).
#pragma once

#include "mox_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

enum class OutputKind {
    File,    // a regular file, or nothing yet
    Folder,
    Stream,  // a pipe, a terminal or a device: written where it is
};

// What the path names now; a File where the system cannot tell.
OutputKind outputKindOf(const std::string& path);

// The calls below set errno when they fail.
FileHandle duplicateStandardOutput();
FileHandle openStreamForWriting(const std::string& path);
bool isStandardOutput(const FileHandle& handle);
// A link's target, which writing in place would have written.
std::string finalPathOf(const std::string& path);
// A new file, or -1 (errno EEXIST when the name is taken).
FileHandle createNewFile(const std::string& path);
// How many of the bytes went out (at least one), or -1.
std::ptrdiff_t writeSome(const FileHandle& handle, const std::uint8_t* bytes, std::size_t count);
bool closeWritten(FileHandle& handle);
// Gives the new file the final name, replacing whatever had it.
bool replaceWith(const std::string& newPath, const std::string& finalPath);
void removeFile(const std::string& path);

// The characters that end a folder's name in a path.
const char* pathSeparators();
std::uint32_t processNumber();
