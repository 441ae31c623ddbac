// A file written from the start, in order. "-" is standard output; a path
// that names a pipe or a device is written where it is; any other path
// gets a new file beside it that takes the name only once it is whole, so
// that a write that fails midway (a full disk) leaves whatever the path
// held before. A write that fails keeps its reason.
#pragma once

#include "mox_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

class OutputFile {
public:
    // Opens where the bytes go; check ok() and problem().
    explicit OutputFile(std::string path);
    // Removes the new file when commit() was not reached.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    // Standard output ("-", or a name of it such as /dev/stdout): what the
    // program says goes elsewhere then.
    bool toStandardOutput() const { return toStandardOutput_; }

    // Writes the bytes after those before; false (with a reason) when they
    // do not all reach the file.
    bool write(const std::uint8_t* bytes, std::size_t count);
    // Closes the file and gives it its name; a failure here (a full disk on
    // some file systems) is a failed write too.
    bool commit();

private:
    bool fail(const char* what, int error);
    void createBeside();

    std::string path_;
    std::string finalPath_;  // where the new file goes at commit()
    std::string newPath_;    // the new file beside it; empty when written in place
    FileHandle handle_;
    bool toStandardOutput_ = false;
    std::string problem_;
};

// Whether anything (a file, a folder, a broken link) has this name.
bool pathExists(const std::string& path);
