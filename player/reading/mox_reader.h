// An open .mox file: its layout, told once at the open, and its records,
// read one at a time where they lie, so that memory stays the same however
// long the file is.
#pragma once

#include "layout_detection.h"
#include "mox_format.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

using PictureBytes = std::array<std::uint8_t, kFrameRecordSize>;
using SoundBytes = std::array<std::uint8_t, kSoundBlockSize>;

// A file descriptor, closed with its owner.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    int get() const { return fd_; }
    int release();

private:
    int fd_ = -1;
};

// Whether the path leads (through links too, and on Windows by any spelling
// the system takes for it) to the file open here.
bool isOpenFile(const std::string& path, const FileHandle& open);

class MoxFile {
public:
    // Opens the file and tells its layout, or takes the one given. On
    // failure, a message that names the file and says why.
    static std::variant<MoxFile, std::string> open(const std::string& path, std::optional<Layout> layout);

    const std::string& path() const { return path_; }
    Layout layout() const { return facts_.layout; }
    std::uint64_t frames() const { return facts_.frames; }
    std::uint64_t trailingBytes() const { return facts_.trailingBytes; }
    // The layout was taken for want of anything that tells (see LayoutFacts).
    bool layoutGuessed() const { return facts_.undecided; }
    std::uint64_t size() const { return size_; }
    bool hasSound() const { return facts_.layout == Layout::Video; }

    // The picture, or in a video file the sound block, of frame `index`
    // (from 0). False when it cannot be read whole (the file shrank or the
    // disk failed); problem() then says why.
    bool readPicture(std::uint64_t index, PictureBytes& out);
    bool readSound(std::uint64_t index, SoundBytes& out);

    // False once the file has been deleted or replaced: what is open still
    // reads, but it is no longer the file of that name.
    bool stillNamed() const;

    const std::string& problem() const { return problem_; }
    const FileHandle& handle() const { return handle_; }

private:
    MoxFile(std::string path, FileHandle handle, std::uint64_t size, LayoutFacts facts);
    bool readRecordPart(std::uint64_t offset, std::uint8_t* out, std::size_t count);

    std::string path_;
    FileHandle handle_;
    std::uint64_t size_ = 0;
    LayoutFacts facts_;
    std::string problem_;
};

// Reads count bytes at offset, retrying partial reads and interrupts. False
// at the end of the file or on an error (errno is then set; 0 at the end).
bool readFully(int fd, std::uint64_t offset, std::uint8_t* out, std::size_t count);
