// A file written from the start, replacing what was at its path. A write
// that fails keeps its reason, and the file is closed with its owner.
#pragma once

#include "mox_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

class OutputFile {
public:
    // Creates or truncates the file; check ok() and problem().
    explicit OutputFile(std::string path);

    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }

    // Writes the bytes at the end; false (with a reason) when they do not
    // all reach the file.
    bool write(const std::uint8_t* bytes, std::size_t count);
    // Writes the bytes at an offset, as a header whose sizes are known last.
    bool writeAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t count);
    // Closes the file; a failure here (a full disk on some file systems)
    // is a failed write too.
    bool close();

private:
    bool fail(const char* what);

    std::string path_;
    FileHandle handle_;
    std::uint64_t end_ = 0;  // where the next write() goes
    std::string problem_;
};
