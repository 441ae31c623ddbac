/*
 * Creates the conditions that fault tests run under: a disk of limited size or made read-only, a
 * file held open here or by another process, and an action that runs at a chosen moment of output
 * or at a chosen open of a file. Each condition lasts as long as its object, and the destructor
 * undoes it. ScratchDisk and OpenWatch record in whyNot_ why they could not be set up, while
 * HeldFile and TriggeredStream throw. The free functions make input frames and sound, record a
 * folder's contents, and run work in a forked child to learn its exit status and peak memory.
 */
#include "fault_support.h"

#include "win_file.h"
#include "png_writer.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sched.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads errno, so it must come directly after the failing call.
std::string lastError(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

// Each step needs the one before it, and the first failure stops the rest with mounted_ left
// unset. Changing mounts needs administrative rights, so failure here is an ordinary outcome.
ScratchDisk::ScratchDisk(std::uint64_t sizeBytes)
{
    // Mounts made from here on stay inside this process's own namespace.
    if (::unshare(CLONE_NEWNS) != 0) {
        whyNot_ = lastError("unshare(CLONE_NEWNS)");
        return;
    }
    // A new namespace starts with copies of the mounts that may still pass changes on to the
    // original ones. Making the whole tree private stops the tmpfs from appearing outside.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        whyNot_ = lastError("making the mounts private");
        return;
    }
    const std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0755";
    if (::mount("tmpfs", path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        whyNot_ = lastError("mount -t tmpfs");
        return;
    }
    mounted_ = true;
}

ScratchDisk::~ScratchDisk()
{
    // MNT_DETACH takes the disk out of the tree even if a file on it is still open.
    if (mounted_)
        ::umount2(path().c_str(), MNT_DETACH);
}

bool ScratchDisk::makeReadOnly()
{
    // A remount replaces the flags, so nosuid and nodev are named again to keep them. It fails
    // while a file on the disk is open for writing.
    return ::mount("tmpfs", path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                   nullptr) == 0;
}

HeldFile::HeldFile(const fs::path& path, By by)
{
    if (by == By::WriterHere || by == By::ReaderHere) {
        const bool writer = by == By::WriterHere;
        // A writer shares the file with nobody and creates it if it is absent. A reader lets
        // others read and needs the file to exist.
        HANDLE handle = CreateFileA(path.c_str(), writer ? GENERIC_WRITE : GENERIC_READ,
                                    writer ? 0 : FILE_SHARE_READ, nullptr,
                                    writer ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            throw std::runtime_error(lastError("cannot hold the file"));
        handle_ = handle;
        return;
    }
    // The child reports through ready whether it holds the file. Nothing is ever sent through
    // release: closing its write end is the signal to let go.
    int ready[2];
    int release[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0)
        throw std::runtime_error(lastError("pipe"));
    holder_ = ::fork();
    if (holder_ == 0) {
        // The other program: open the file as a writer, say so, and keep it
        // until the test lets go.
        ::close(ready[0]);
        ::close(release[1]);
        HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        const char held = handle != INVALID_HANDLE_VALUE ? 'y' : 'n';
        (void)!::write(ready[1], &held, 1);
        char ignored;
        // Blocks until end of file, which comes once no write end is open. That is why the child
        // closed its own copy of release[1] above.
        while (::read(release[0], &ignored, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char held = 'n';
    // The parent's copy of the write end is closed by now, so a child that died early, or a failed
    // fork, gives end of file here instead of a hang.
    const bool answered = ::read(ready[0], &held, 1) == 1;
    ::close(ready[0]);
    // The destructor does not run when a constructor throws, so the pipe and the child are dealt
    // with here.
    if (holder_ < 0 || !answered || held != 'y') {
        ::close(release_);
        if (holder_ > 0)
            ::waitpid(holder_, nullptr, 0);
        throw std::runtime_error("the other process could not hold the file");
    }
}

HeldFile::~HeldFile()
{
    if (handle_ != nullptr)
        CloseHandle(static_cast<HANDLE>(handle_));
    // Closing comes before waiting: the child exits only after the pipe closes, so the other order
    // would wait for ever.
    if (release_ >= 0)
        ::close(release_);
    if (holder_ > 0)
        ::waitpid(holder_, nullptr, 0);
}

TriggeredStream::TriggeredStream(std::string trigger, std::function<void()> action)
    : trigger_(std::move(trigger)), action_(std::move(action))
{
    const cookie_io_functions_t functions{nullptr, &TriggeredStream::write, nullptr, nullptr};
    // The stream keeps this object's address, so the object must stay where it is while the stream
    // is open.
    file_ = ::fopencookie(this, "w", functions);
    if (file_ == nullptr)
        throw std::runtime_error(lastError("fopencookie"));
    // Every write reaches us at once, so the action runs at the very moment.
    std::setvbuf(file_, nullptr, _IONBF, 0);
}

TriggeredStream::~TriggeredStream()
{
    std::fclose(file_);
}

ssize_t TriggeredStream::write(void* cookie, const char* data, std::size_t size)
{
    auto* self = static_cast<TriggeredStream*>(cookie);
    self->written_.append(data, size);
    // The text of all writes is joined, so a trigger may span several of them, but it must end
    // exactly where a write ends. For "50%", the writes "5" and "0%" match; a single "50% done"
    // does not.
    if (self->action_ && self->written_.ends_with(self->trigger_)) {
        // The action is taken out before it runs, so it runs once even if it writes to this stream
        // itself.
        const std::function<void()> action = std::move(self->action_);
        self->action_ = nullptr;
        action();
    }
    return static_cast<ssize_t>(size);
}

OpenWatch::OpenWatch(const fs::path& path, int atOpen, std::function<void()> action)
    : atOpen_(atOpen), action_(std::move(action))
{
    // Permission events, which make the opener wait for an answer, need a content class group.
    events_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
    if (events_ < 0) {
        whyNot_ = lastError("fanotify_init");
        return;
    }
    if (::fanotify_mark(events_, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, path.c_str()) != 0) {
        whyNot_ = lastError("fanotify_mark");
        return;
    }
    if (::pipe2(stop_, O_CLOEXEC) != 0) {
        whyNot_ = lastError("pipe");
        return;
    }
    // Started last, when everything the thread reads is in place. The destructor takes a running
    // thread as the sign that set-up succeeded.
    thread_ = std::thread([this] { answer(); });
}

OpenWatch::~OpenWatch()
{
    // Closing the write end wakes the poll in answer(). The thread is joined before the other
    // descriptors are closed, since it still uses them; the -1 prevents a second close.
    if (thread_.joinable()) {
        ::close(stop_[1]);
        stop_[1] = -1;
        thread_.join();
    }
    for (int fd : {events_, stop_[0], stop_[1]})
        if (fd >= 0)
            ::close(fd);
}

// Lets every open through, the n-th only once the action has run. An open
// left unanswered would hang its process, so the answer is always given.
void OpenWatch::answer()
{
    for (;;) {
        std::array<pollfd, 2> fds{{{events_, POLLIN, 0}, {stop_[0], POLLIN, 0}}};
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // A closed pipe is reported as a hang-up rather than as input, so any event counts as the
        // signal to stop.
        if (fds[1].revents != 0)
            return;
        alignas(fanotify_event_metadata) char buffer[4096];
        const ssize_t length = ::read(events_, buffer, sizeof buffer);
        if (length <= 0)
            continue;
        auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
        // One read may return several events, and each opener is waiting for its own answer.
        for (ssize_t left = length; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
            if ((event->mask & FAN_OPEN_PERM) != 0) {
                // The action runs while the opener is still blocked. It must not open the watched
                // file itself, for this thread would have to answer that open.
                if (++opens_ == atOpen_ && action_)
                    action_();
                const fanotify_response response{event->fd, FAN_ALLOW};
                (void)!::write(events_, &response, sizeof response);
            }
            // Each event brings an open descriptor of its own, which would leak if left.
            if (event->fd >= 0)
                ::close(event->fd);
        }
    }
}

std::map<std::string, std::vector<std::uint8_t>> snapshotOf(const fs::path& root)
{
    std::map<std::string, std::vector<std::uint8_t>> snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        // The trailing slash keeps an empty folder apart from an empty file of the same name.
        if (entry.is_directory())
            snapshot[name + "/"] = {};
        else
            snapshot[name] = readFileBytes(entry.path());
    }
    return snapshot;
}

void writeFrames(const fs::path& folder, const std::string& prefix, int count)
{
    for (int frame = 1; frame <= count; ++frame) {
        // Colours shift with the frame number, so frames differ: the top left pixel is 29, 11, 1
        // in frame 1 and 58, 22, 2 in frame 2.
        const PngImage image = rgbImage(96, 64, [frame](std::uint32_t x, std::uint32_t y) {
            return std::array<int, 3>{int((x * 5 + frame * 29) % 256), int((y * 3 + frame * 11) % 256),
                                      int((x ^ y) + frame) % 256};
        });
        char number[16];
        std::snprintf(number, sizeof number, "%04d", frame);
        writePng((folder / (prefix + number + ".png")).string(), image);
    }
}

void writeSineWave(const fs::path& path, double seconds)
{
    const RunResult run = runProgram("/usr/bin/ffmpeg",
                                     {"-v", "error", "-y", "-f", "lavfi", "-i",
                                      "sine=frequency=440:duration=" + std::to_string(seconds), "-ac", "1",
                                      "-acodec", "pcm_u8", "-ar", "30720", path.string()},
                                     path.parent_path());
    if (run.status != 0)
        throw std::runtime_error("ffmpeg cannot make " + path.string() + ": " + run.err);
}

// The child leaves through _exit, so it neither runs the parent's exit handlers nor flushes its
// buffers a second time. An exception from the work gives status 99.
ChildCost runInChild(const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 2);
        int status = 99;
        try {
            status = work();
        } catch (...) {
        }
        ::_exit(status);
    }
    ChildCost cost;
    if (child < 0)
        return cost;
    int status = 0;
    rusage usage{};
    // Waits for this child alone, so the usage is its own. A child killed by a signal leaves the
    // status at its initial value.
    if (::wait4(child, &status, 0, &usage) == child && WIFEXITED(status))
        cost.status = WEXITSTATUS(status);
    cost.peakKiB = usage.ru_maxrss;
    return cost;
}
