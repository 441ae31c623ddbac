/*
 * Carries bytes to an output path so that a regular file gets its name only when complete. The
 * constructor settles whether they go to standard output, straight into a stream or into a
 * temporary file beside the destination; write() then appends and commit() closes and renames. The
 * first failure stays in problem_ and makes later write() and commit() calls return false at once.
 * While newPath_ is set, the destructor owes the removal of that temporary file.
 */
#include "output_file.h"

#include "output_target.h"

#include <cerrno>
#include <cstring>

namespace {

// Keeps the separator, so that folder and name join back into the path: "out/a.wav" splits into
// "out/" and "a.wav".
std::string folderOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of(pathSeparators());
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string nameOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of(pathSeparators());
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path))
{
    if (path_ == "-") {
        toStandardOutput_ = true;
        handle_ = duplicateStandardOutput();
        if (handle_.get() < 0)
            fail("cannot write it", errno);
        return;
    }
    switch (outputKindOf(path_)) {
    case OutputKind::Folder:
        fail("cannot create it", EISDIR);
        return;
    case OutputKind::Stream:
        // There is nothing to replace.
        handle_ = openStreamForWriting(path_);
        if (handle_.get() < 0)
            fail("cannot open it", errno);
        else
            toStandardOutput_ = isStandardOutput(handle_);
        return;
    case OutputKind::File:
        break;
    }
    finalPath_ = finalPathOf(path_);
    createBeside();
    if (handle_.get() < 0) {
        // No file was created under this name, so the destructor must not remove it.
        newPath_.clear();
        fail("cannot create it", errno);
    }
}

// A new file beside the final one, hidden, named after it and this process;
// the number goes up past the names that are taken.
void OutputFile::createBeside()
{
    // For "out/a.wav" in process 4321 the first try is "out/.a.wav.4321-0.part". Staying in the
    // same folder lets commit() rename without moving data.
    const std::string start = folderOf(finalPath_) + "." + nameOf(finalPath_) + "." + std::to_string(processNumber()) + "-";
    for (unsigned number = 0;; ++number) {
        newPath_ = start + std::to_string(number) + ".part";
        handle_ = createNewFile(newPath_);
        // Only a taken name is cured by the next number; another error would come back endlessly.
        if (handle_.get() >= 0 || errno != EEXIST)
            return;
    }
}

OutputFile::~OutputFile()
{
    if (!newPath_.empty()) {
        handle_ = FileHandle();
        removeFile(newPath_);
    }
}

bool OutputFile::fail(const char* what, int error)
{
    if (problem_.empty())
        problem_ = path_ + ": " + what + ": " + std::strerror(error);
    return false;
}

bool OutputFile::write(const std::uint8_t* bytes, std::size_t count)
{
    if (!ok())
        return false;
    while (count > 0) {
        // One call may take only part of the bytes, so the loop goes on from where it stopped.
        const std::ptrdiff_t done = writeSome(handle_, bytes, count);
        if (done <= 0)
            return fail("cannot write it", errno);
        bytes += done;
        count -= static_cast<std::size_t>(done);
    }
    return true;
}

bool OutputFile::commit()
{
    if (!ok())
        return false;
    if (handle_.get() >= 0 && !closeWritten(handle_))
        return fail("cannot finish writing it", errno);
    if (newPath_.empty())
        return true;
    if (!replaceWith(newPath_, finalPath_))
        return fail("cannot finish writing it", errno);
    // The temporary name is gone after the rename, and the destructor has nothing left to remove.
    newPath_.clear();
    return true;
}
