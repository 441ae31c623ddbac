// Support for the fault tests: small disks of our own, files held open by
// someone else, a console or a file open that acts at a given moment of a
// run, a snapshot of a folder, and the memory a piece of work costs.
#pragma once

#include "test_support.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// A tmpfs of a given size, mounted at a fresh folder inside a mount namespace
// private to this process (and the programs it starts), so nothing shows
// outside and nothing is left behind if the test dies. Needs the right to
// mount; without it mounted() is false and whyNot() says why.
class ScratchDisk {
public:
    explicit ScratchDisk(std::uint64_t sizeBytes);
    ~ScratchDisk();
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }
    const std::filesystem::path& path() const { return folder_.path(); }
    std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }
    // Remounts the disk read-only; what it holds stays.
    bool makeReadOnly();

private:
    TempDir folder_;
    bool mounted_ = false;
    std::string whyNot_;
};

// The output file held open by another program, the way the converter's own
// file layer opens files: as a writer that shares with nobody, as a reader
// that lets other readers in, or as a writer in another process.
class HeldFile {
public:
    enum class By { WriterHere, ReaderHere, WriterElsewhere };
    HeldFile(const std::filesystem::path& path, By by);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    void* handle_ = nullptr;  // the HANDLE held here
    pid_t holder_ = -1;       // the process that holds it elsewhere
    int release_ = -1;        // closing this lets that process end
};

// A stream for the converter's console inside the test process. It keeps
// everything written and runs an action once, right after the text written
// so far first ends with the trigger.
class TriggeredStream {
public:
    TriggeredStream(std::string trigger, std::function<void()> action);
    ~TriggeredStream();
    TriggeredStream(const TriggeredStream&) = delete;
    TriggeredStream& operator=(const TriggeredStream&) = delete;

    std::FILE* file() const { return file_; }
    const std::string& written() const { return written_; }

private:
    static ssize_t write(void* cookie, const char* data, std::size_t size);

    std::string trigger_;
    std::function<void()> action_;
    std::string written_;
    std::FILE* file_ = nullptr;
};

// Runs an action at a file's n-th opening, while that open waits: whatever
// process opens the file, the action falls exactly between its earlier
// opens and this one. Made with fanotify's permission events, which need
// CAP_SYS_ADMIN; without it watching() is false and whyNot() says why.
// The action must not open the file itself.
class OpenWatch {
public:
    OpenWatch(const std::filesystem::path& path, int atOpen, std::function<void()> action);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool watching() const { return thread_.joinable(); }
    const std::string& whyNot() const { return whyNot_; }
    // The opens seen so far.
    int opens() const { return opens_.load(); }

private:
    void answer();

    int atOpen_;
    std::function<void()> action_;
    std::string whyNot_;
    int events_ = -1;   // the fanotify group
    int stop_[2] = {-1, -1};
    std::atomic<int> opens_{0};
    std::thread thread_;
};

// Every file and folder under root with its contents (folders end in "/").
std::map<std::string, std::vector<std::uint8_t>> snapshotOf(const std::filesystem::path& root);

// A numbered sequence prefix0001.png ... in folder, 96x64 pictures that
// differ from frame to frame.
void writeFrames(const std::filesystem::path& folder, const std::string& prefix, int count);

// A mono unsigned 8-bit WAV file at 30720 samples a second, made by ffmpeg.
void writeSineWave(const std::filesystem::path& path, double seconds);

// Runs work in a child process with standard error silenced. The child's
// exit status is what work returns; peakKiB is its largest resident size.
struct ChildCost {
    int status = -1;
    long peakKiB = 0;
};
ChildCost runInChild(const std::function<int()>& work);
