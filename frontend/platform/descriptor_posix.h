// The POSIX forms' handles: a file descriptor and a folder stream, each
// closed when it goes.
#pragma once

#include <dirent.h>
#include <memory>
#include <unistd.h>
#include <utility>

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    // Closes now, for a caller to whom a failing close matters (a write
    // may show its error only there).
    bool close() { return ::close(release()) == 0; }

private:
    int fd_;
};

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;
