// The three file operations through which the converter does all its file
// access. Each opens and closes its file, prints nothing, and reports failure
// through its result. Sizes and positions are unsigned 32-bit: a file of
// 4 GiB or more is refused. Beside them, a look at which file a path names,
// which opens nothing.
#pragma once

#include <cstdint>

constexpr std::uint32_t kEndOfFile = 0xFFFFFFFFu;

// Size of the file in bytes; 0 when it cannot be opened, is too large or is
// empty. errno then holds the reason (EFBIG: 4 GiB or more), or 0 for an
// empty file.
std::uint32_t getFileSize(const char* path);

// Reads the whole file into buffer. The number of bytes read, which is the
// whole file; 0 on any failure, for an empty file, and for a file larger
// than capacity.
std::uint32_t readWholeFile(const char* path, void* buffer, std::uint32_t capacity);

// Writes size bytes at position (kEndOfFile: at the end), creating the file
// when it is missing. True when every byte was written. On failure errno
// holds the reason.
bool writeFileAt(const char* path, std::uint32_t position, const void* data, std::uint32_t size);

// Which file a path names, so that two paths to one file (also through a
// link) can be told apart from two files: the device and inode on POSIX
// (file_identity_posix.cpp), the volume and file index on Windows
// (file_identity_win32.cpp).
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    std::uint64_t size = 0;
};

FileIdentity identityOf(const char* path);

// True when both name the same existing file.
bool isSameFile(const FileIdentity& one, const FileIdentity& other);
