// What takes the place of _wsystem: a tool started directly with its
// arguments, no shell or command interpreter between, standard input from
// /dev/null (NUL on Windows) so that nothing ever waits for an answer.
//
// Linux (tool_process_posix.cpp): each tool runs in a process group of its
// own, so that stopping it reaches whatever it started too, and it is killed
// when the program that started it dies, so that no tool works on for a
// program that is gone.
//
// Windows (tool_process_win32.cpp): CreateProcessW, the command line quoted
// so that the C run time splits it back into exactly the arguments given,
// no console window. Each tool runs in a job object of its own, so that
// stopping it reaches whatever it started too, and the job object ends them
// all when the program that started them ends, however it ends.
#pragma once

#include "commands.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include "system_api_win32.h"

#include <mutex>
#include <thread>
#else
#include <QProcess>
#include <QTimer>

#include <chrono>
#include <sys/types.h>

class QEventLoop;

// How long a stopped tool has to end by itself before its group is killed.
constexpr std::chrono::milliseconds kStopGrace{2000};
#endif

// One tool at work. Its output (standard output and standard error as one
// stream) goes to onOutput as it comes, whenever an event loop runs (on
// Windows: on the thread that made the tool, whenever that thread handles
// its messages).
class ToolProcess {
public:
    ToolProcess(const ToolCommand& command, std::function<void(std::string_view)> onOutput);
    // A tool still running is ended with all it started (on Linux: killed
    // with its group and waited for).
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    // Ends the tool and everything it started. On Linux it asks the tool
    // and everything in its group to end (SIGTERM) and kills the group
    // (SIGKILL) if the tool is still there kStopGrace later. Returns at
    // once; Wait() tells when the tool is gone.
    void Stop();
    bool Ended() const { return ended_; }

    // Runs the event loop (on Windows: handles the thread's messages) until
    // the tool has ended; windows keep repainting meanwhile, what input they
    // take is for the caller's modality to decide. Returns the exit status,
    // or -1 when the tool could not be started, was stopped, or did not exit
    // by itself.
    int Wait();

private:
#ifdef _WIN32
    static LRESULT CALLBACK NoticeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void ReadOutput();
    void PassOutput();

    std::function<void(std::string_view)> onOutput_;
    SystemHandle job_;
    SystemHandle process_;
    SystemHandle output_;  // the reading end of the tool's pipe
    HWND notices_ = nullptr;  // the reader's messages to this thread
    std::mutex pendingLock_;
    std::string pending_;
    bool ended_ = false;
    bool stopping_ = false;
    int status_ = -1;
    std::thread reader_;
#else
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
#endif
};

#ifdef _WIN32
// The command line of a program and its arguments: each quoted where the C
// run time's splitting needs it, so that it comes back as the same argument.
std::u16string CommandLineOf(const CString& program, const std::vector<CString>& arguments);
#endif

// Starts the tool and waits for its end: ToolProcess(...).Wait().
int RunTool(const ToolCommand& command, const std::function<void(std::string_view)>& onOutput);
