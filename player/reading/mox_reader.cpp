/*
 * Opening gets a regular file from the system, settles its layout by force or by detection, and
 * moves the descriptor into the MoxFile that will close it. Later reads check the index against
 * the frame count found then and turn it into a byte offset. A failed read leaves its message in
 * problem_, which a later success does not clear.
 */
#include "mox_reader.h"

#include "file_access.h"

#include <cerrno>
#include <cstring>

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    // Without this check, assigning a handle to itself would close the descriptor and then keep
    // its number.
    if (this != &other) {
        if (fd_ >= 0)
            closeFileDescriptor(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileHandle::~FileHandle()
{
    if (fd_ >= 0)
        closeFileDescriptor(fd_);
}

int FileHandle::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

namespace {

std::string reasonOf(int error)
{
    // readFully leaves errno at 0 when the file ends early, which strerror could not explain.
    return error == 0 ? std::string("the file has become shorter") : std::string(std::strerror(error));
}

}  // namespace

std::variant<MoxFile, std::string> MoxFile::open(const std::string& path, std::optional<Layout> layout)
{
    auto opened = openRegularFile(path);
    if (auto* problem = std::get_if<std::string>(&opened))
        return std::move(*problem);
    OpenedFile& file = std::get<OpenedFile>(opened);

    const std::uint64_t size = file.size;
    int readError = 0;
    const int fd = file.handle.get();
    const ReadAt readAt = [fd, &readError](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        if (readFully(fd, offset, out, count))
            return true;
        readError = errno;
        return false;
    };
    const LayoutVerdict verdict = layout ? forceLayout(size, *layout) : detectLayout(size, readAt);
    if (!verdict.facts) {
        // Only detection reads, so a forced layout keeps 0 here; an early end also gives 0 and
        // falls through to the verdict's own text.
        if (readError != 0)
            return path + ": cannot read it: " + std::strerror(readError);
        return path + ": " + verdict.problem;
    }
    return MoxFile(path, std::move(file.handle), size, *verdict.facts);
}

MoxFile::MoxFile(std::string path, FileHandle handle, std::uint64_t size, LayoutFacts facts)
    : path_(std::move(path)), handle_(std::move(handle)), size_(size), facts_(facts)
{
}

bool MoxFile::readRecordPart(std::uint64_t offset, std::uint8_t* out, std::size_t count)
{
    if (readFully(handle_.get(), offset, out, count))
        return true;
    // Picture and sound offsets of index 4 both divide down to 4, so either failure names frame 5.
    problem_ = path_ + ": cannot read frame " + std::to_string(offset / recordSizeOf(facts_.layout) + 1)
               + ": " + reasonOf(errno);
    return false;
}

bool MoxFile::readPicture(std::uint64_t index, PictureBytes& out)
{
    if (index >= facts_.frames) {
        problem_ = path_ + ": has no frame " + std::to_string(index + 1);
        return false;
    }
    return readRecordPart(index * recordSizeOf(facts_.layout), out.data(), out.size());
}

bool MoxFile::readSound(std::uint64_t index, SoundBytes& out)
{
    if (!hasSound() || index >= facts_.frames) {
        problem_ = path_ + ": has no sound for frame " + std::to_string(index + 1);
        return false;
    }
    return readRecordPart(index * kVideoRecordSize + kFrameRecordSize, out.data(), out.size());
}
