// What takes the place of _wsystem: a tool started directly with its
// argument vector, no shell between, standard input from /dev/null so that
// nothing ever waits for an answer.
//
// Each tool runs in a process group of its own, so that stopping it reaches
// whatever it started too, and it is killed when the program that started
// it dies, so that no tool works on for a program that is gone.
#pragma once

#include "commands.h"

#include <QProcess>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

class QEventLoop;

// How long a stopped tool has to end by itself before its group is killed.
constexpr std::chrono::milliseconds kStopGrace{2000};

// One tool at work. Its output (standard output and standard error as one
// stream) goes to onOutput as it comes, whenever an event loop runs.
class ToolProcess {
public:
    ToolProcess(const ToolCommand& command, std::function<void(std::string_view)> onOutput);
    // A tool still running is killed with its group and waited for.
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    // Asks the tool and everything in its group to end (SIGTERM) and kills
    // the group (SIGKILL) if the tool is still there kStopGrace later.
    // Returns at once; Wait() tells when the tool is gone.
    void Stop();
    bool Ended() const { return ended_; }

    // Runs the event loop until the tool has ended; windows keep repainting
    // meanwhile, what input they take is for the caller's modality to decide.
    // Returns the exit status, or -1 when the tool could not be started, was
    // stopped, or did not exit by itself.
    int Wait();

private:
    void PassOutput();
    void SignalGroup(int signal) const;
    void TakeEnd();

    std::function<void(std::string_view)> onOutput_;
    pid_t group_ = 0;
    bool ended_ = false;
    bool stopping_ = false;
    QEventLoop* waiting_ = nullptr;
    QTimer killTimer_;
    // The command as the system takes it, made before the fork.
    std::string nativeProgram_;
    std::vector<std::string> nativeArguments_;
    std::vector<char*> argv_;
    // Last, so that it goes first: its end may still call back into the rest.
    QProcess process_;
};

// Starts the tool and waits for its end: ToolProcess(...).Wait().
int RunTool(const ToolCommand& command, const std::function<void(std::string_view)>& onOutput);
