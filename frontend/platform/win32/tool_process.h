// What takes the place of _wsystem on Windows: a tool started directly with
// CreateProcessW, no command interpreter between, its command line quoted
// so that the C run time splits it back into exactly the arguments given,
// standard input from NUL, no console window.
//
// Each tool runs in a job object of its own, so that stopping it reaches
// whatever it started too, and the job object ends them all when the program
// that started them ends, however it ends.
#pragma once

#include "commands.h"
#include "system_api_win32.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

// One tool at work. Its output (standard output and standard error as one
// stream) goes to onOutput as it comes, on the thread that made the tool,
// whenever that thread handles its messages.
class ToolProcess {
public:
    ToolProcess(const ToolCommand& command, std::function<void(std::string_view)> onOutput);
    // A tool still running is ended with all it started.
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    // Ends the tool and everything it started. Returns at once; Wait() tells
    // when the tool is gone.
    void Stop();
    bool Ended() const { return ended_; }

    // Handles the thread's messages until the tool has ended; windows keep
    // repainting meanwhile, what input they take is for the caller's
    // modality to decide. Returns the exit status, or -1 when the tool could
    // not be started or was stopped.
    int Wait();

private:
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
};

// The command line of a program and its arguments: each quoted where the C
// run time's splitting needs it, so that it comes back as the same argument.
std::u16string CommandLineOf(const CString& program, const std::vector<CString>& arguments);

// Starts the tool and waits for its end: ToolProcess(...).Wait().
int RunTool(const ToolCommand& command, const std::function<void(std::string_view)>& onOutput);
