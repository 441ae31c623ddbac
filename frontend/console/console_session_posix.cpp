/*
 * Gives the console run its Qt event loop, interrupts, output and timers on POSIX systems. A
 * signal sets a flag and sends a byte down a pipe; a notifier in the event loop reads the byte and
 * runs the current action on the loop's thread, where ordinary code may run. The flag is shared by
 * the whole process and stays set once raised.
 */
#include "console_session.h"

#include "cstring_native.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The signal handler's only ways out: a flag and a byte down a pipe, which
// the event loop reads.
std::atomic<bool> gInterrupted{false};
// The write end of the session's pipe, -1 while there is none.
int gInterruptPipe = -1;

extern "C" void TakeInterrupt(int)
{
    gInterrupted = true;
    if (gInterruptPipe >= 0) {
        const char byte = 1;
        // The result is ignored on purpose: the pipe does not block, and if it is full the bytes
        // already in it will wake the loop.
        [[maybe_unused]] const ssize_t n = ::write(gInterruptPipe, &byte, 1);
    }
}

void WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than offered, so the next one goes on from done; on failure
        // the rest is dropped.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

struct ConsoleSession::Parts {
    Parts(int& argc, char** argv) : application(argc, argv) {}
    // Declared before the notifier, so it is destroyed after it.
    QCoreApplication application;
    int pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    std::function<void()> onInterrupt;
    struct sigaction intBefore {};
    struct sigaction termBefore {};
};

ConsoleSession::ConsoleSession(int argc, char** argv)
{
    // QCoreApplication keeps the count by reference for its whole life.
    static int count;
    count = argc;
    parts_ = std::make_unique<Parts>(count, argv);
    // O_NONBLOCK lets the read loop below end on an empty pipe, and O_CLOEXEC keeps the pipe out
    // of the tools started. If the pipe cannot be made, Interrupted() still works but no action
    // runs.
    if (::pipe2(parts_->pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        gInterruptPipe = parts_->pipe[1];
        parts_->notifier = std::make_unique<QSocketNotifier>(parts_->pipe[0], QSocketNotifier::Read);
        QObject::connect(parts_->notifier.get(), &QSocketNotifier::activated, [this] {
            char bytes[16];
            // Draining the pipe folds several quick signals into one call of the action.
            while (::read(parts_->pipe[0], bytes, sizeof bytes) > 0) {
            }
            if (parts_->onInterrupt)
                parts_->onInterrupt();
        });
    }
    struct sigaction action {};
    action.sa_handler = TakeInterrupt;
    sigemptyset(&action.sa_mask);
    // Reads and writes that a signal breaks into are resumed and do not fail with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &parts_->intBefore);
    ::sigaction(SIGTERM, &action, &parts_->termBefore);
}

ConsoleSession::~ConsoleSession()
{
    ::sigaction(SIGINT, &parts_->intBefore, nullptr);
    ::sigaction(SIGTERM, &parts_->termBefore, nullptr);
    // By now the earlier handlers are back, so no new signal uses the pipe; the notifier goes
    // before its descriptor is closed.
    gInterruptPipe = -1;
    parts_->notifier.reset();
    for (int fd : parts_->pipe)
        if (fd >= 0)
            ::close(fd);
}

bool ConsoleSession::ErrorIsTerminal() const
{
    return ::isatty(STDERR_FILENO) == 1;
}

void ConsoleSession::WriteError(const std::u16string& text) const
{
    WriteAll(STDERR_FILENO, mfc::toNativeBytes(CString(text)));
}

void ConsoleSession::WriteOutput(const std::u16string& text) const
{
    WriteAll(STDOUT_FILENO, mfc::toNativeBytes(CString(text)));
}

bool ConsoleSession::Interrupted() const
{
    return gInterrupted;
}

void ConsoleSession::OnInterrupt(std::function<void()> action)
{
    // Replaces the earlier action, and an empty one removes it. An interrupt already drained from
    // the pipe is not repeated for a new action, so callers also ask Interrupted().
    parts_->onInterrupt = std::move(action);
}

struct ConsoleTimer::Parts {
    QTimer timer;
    std::function<void()> action;
};

ConsoleTimer::ConsoleTimer() : parts_(std::make_unique<Parts>())
{
    // Connected once; the action is looked up at each timeout, so Start can change it without
    // connecting again.
    QObject::connect(&parts_->timer, &QTimer::timeout, [this] {
        if (parts_->action)
            parts_->action();
    });
}

ConsoleTimer::~ConsoleTimer() = default;

void ConsoleTimer::Start(std::chrono::milliseconds after, bool repeating, std::function<void()> action)
{
    parts_->action = std::move(action);
    parts_->timer.setSingleShot(!repeating);
    // Starting a running timer begins its interval anew.
    parts_->timer.start(after);
}

void ConsoleTimer::Stop()
{
    parts_->timer.stop();
}
