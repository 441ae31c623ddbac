#include "tool_process.h"

#include <utility>

namespace {

constexpr UINT kOutputCame = WM_APP + 1;
constexpr UINT kToolEnded = WM_APP + 2;
constexpr wchar_t kNoticeClass[] = L"ReelwrightToolNotices";
// How often the reader looks for output while the tool is quiet.
constexpr DWORD kReadPollMilliseconds = 25;
constexpr DWORD kPipeBytes = 64 * 1024;

// An argument as the C run time's splitting reads it back: between double
// quotes when it holds a blank or a quote or is empty; a quote inside is
// preceded by a backslash, and the backslashes before a quote or before the
// closing quote are doubled. Nothing else is special: &, %, ^ and the like
// mean something only to a command interpreter, and none runs here.
std::u16string QuotedArgument(const std::u16string& argument)
{
    if (!argument.empty() && argument.find_first_of(u" \t\n\v\"") == std::u16string::npos)
        return argument;
    std::u16string quoted = u"\"";
    std::size_t backslashes = 0;
    for (const char16_t c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            quoted.append(backslashes * 2 + 1, u'\\');
        } else {
            quoted.append(backslashes, u'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, u'\\');
    quoted += u'"';
    return quoted;
}

void RegisterNoticeClass()
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kNoticeClass;
    // A second registration fails harmlessly: the class is there.
    ::RegisterClassExW(&windowClass);
}

SystemHandle NulInput()
{
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return SystemHandle(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// A job object whose tools end when its last handle closes: when the tool
// is done with, and when this program ends.
SystemHandle EndingJob()
{
    SystemHandle job(::CreateJobObjectW(nullptr, nullptr));
    if (!job)
        return job;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    ::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    return job;
}

}  // namespace

std::u16string CommandLineOf(const CString& program, const std::vector<CString>& arguments)
{
    // The program's name is read up to the next quote, without escapes; a
    // file name cannot hold a quote.
    std::u16string line = u"\"" + program.str() + u"\"";
    for (const CString& argument : arguments)
        line += u" " + QuotedArgument(argument.str());
    return line;
}

ToolProcess::ToolProcess(const ToolCommand& command, std::function<void(std::string_view)> onOutput)
    : onOutput_(std::move(onOutput))
{
    RegisterNoticeClass();
    notices_ = ::CreateWindowExW(0, kNoticeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(notices_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(notices_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ToolProcess::NoticeProcedure));

    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!::CreatePipe(&reading, &writing, &inherited, kPipeBytes)) {
        ended_ = true;
        return;
    }
    output_ = SystemHandle(reading);
    // Only the tool gets the writing end; this program keeps none of it, so
    // the pipe ends when the tool's side closes.
    ::SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
    const SystemHandle toolOutput(writing);
    const SystemHandle toolInput = NulInput();

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = toolInput.get();
    startup.hStdOutput = toolOutput.get();
    startup.hStdError = toolOutput.get();
    std::u16string line = CommandLineOf(command.program, command.arguments);
    PROCESS_INFORMATION started{};
    job_ = EndingJob();
    // Suspended until it is in the job object, so that nothing it starts
    // escapes the job.
    if (!::CreateProcessW(WidePath(command.program), reinterpret_cast<wchar_t*>(line.data()), nullptr, nullptr, TRUE,
                          CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr,
                          &startup, &started)) {
        ended_ = true;
        output_.reset();
        return;
    }
    process_ = SystemHandle(started.hProcess);
    const SystemHandle thread(started.hThread);
    if (job_)
        ::AssignProcessToJobObject(job_.get(), process_.get());
    ::ResumeThread(thread.get());
    reader_ = std::thread([this] { ReadOutput(); });
}

ToolProcess::~ToolProcess()
{
    if (!ended_) {
        stopping_ = true;
        if (job_)
            ::TerminateJobObject(job_.get(), 1);
        else if (process_)
            ::TerminateProcess(process_.get(), 1);
    }
    if (reader_.joinable())
        reader_.join();
    // Notices still on their way go with the window.
    ::DestroyWindow(notices_);
}

void ToolProcess::Stop()
{
    if (ended_ || stopping_)
        return;
    stopping_ = true;
    if (job_)
        ::TerminateJobObject(job_.get(), 1);
    else
        ::TerminateProcess(process_.get(), 1);
}

int ToolProcess::Wait()
{
    while (!ended_) {
        MSG message;
        if (::GetMessageW(&message, nullptr, 0, 0) <= 0) {
            // The program is quitting: the quit goes on to the outer loop.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            Stop();
            break;
        }
        HWND top = message.hwnd != nullptr ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
        if (top == nullptr || !::IsDialogMessageW(top, &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    if (reader_.joinable())
        reader_.join();
    PassOutput();
    if (stopping_ || !process_)
        return -1;
    return status_;
}

// On the reader's thread: the tool's output into pending_, and a notice for
// the tool's thread; at the end, once the tool has ended and its pipe is
// empty, the end.
void ToolProcess::ReadOutput()
{
    char buffer[4096];
    bool toolEnded = false;
    for (;;) {
        DWORD available = 0;
        if (!::PeekNamedPipe(output_.get(), nullptr, 0, nullptr, &available, nullptr))
            available = 0;  // the writing end is closed: nothing more will come
        if (available > 0) {
            DWORD got = 0;
            if (::ReadFile(output_.get(), buffer, std::min<DWORD>(available, sizeof(buffer)), &got, nullptr)
                && got > 0) {
                const std::lock_guard<std::mutex> hold(pendingLock_);
                const bool wasEmpty = pending_.empty();
                pending_.append(buffer, got);
                if (wasEmpty)
                    ::PostMessageW(notices_, kOutputCame, 0, 0);
            }
            continue;
        }
        if (toolEnded)
            break;
        // Whatever came before the end is read on the next turn.
        toolEnded = ::WaitForSingleObject(process_.get(), kReadPollMilliseconds) == WAIT_OBJECT_0;
    }
    DWORD status = static_cast<DWORD>(-1);
    ::GetExitCodeProcess(process_.get(), &status);
    ::PostMessageW(notices_, kToolEnded, status, 0);
}

void ToolProcess::PassOutput()
{
    std::string chunk;
    {
        const std::lock_guard<std::mutex> hold(pendingLock_);
        chunk.swap(pending_);
    }
    if (!chunk.empty())
        onOutput_(chunk);
}

LRESULT CALLBACK ToolProcess::NoticeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* tool = reinterpret_cast<ToolProcess*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (tool != nullptr && message == kOutputCame) {
        tool->PassOutput();
        return 0;
    }
    if (tool != nullptr && message == kToolEnded) {
        tool->PassOutput();
        tool->status_ = static_cast<int>(static_cast<DWORD>(wParam));
        tool->ended_ = true;
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

int RunTool(const ToolCommand& command, const std::function<void(std::string_view)>& onOutput)
{
    ToolProcess tool(command, onOutput);
    return tool.Wait();
}
