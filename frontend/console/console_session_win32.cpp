// Reelwright.exe is a GUI program: Windows gives it no console of its own.
// Run from a console, it writes to that console (AttachConsole to the
// parent's); with its standard error handed to it as a file or a pipe, it
// writes there, in UTF-8. Ctrl+C and Ctrl+Break reach it on a thread of the
// system's, which only sets a flag and posts to the waiting thread.
#include "console_session.h"

#include "system_api_win32.h"

#include <atomic>
#include <string>

namespace {

constexpr wchar_t kSessionClass[] = L"ReelwrightConsoleSession";
constexpr UINT kInterruptMessage = WM_APP + 1;

// The console handler takes no argument of ours: the one session's flag
// and window are the only ways from it to the program.
std::atomic<bool> gInterrupted{false};
std::atomic<HWND> gSessionWindow{nullptr};

BOOL WINAPI TakeInterrupt(DWORD)
{
    gInterrupted = true;
    if (HWND window = gSessionWindow.load())
        ::PostMessageW(window, kInterruptMessage, 0, 0);
    return TRUE;
}

// A message-only window whose procedure runs a std::function kept in its
// user data: the interrupt's, or a timer's.
LRESULT CALLBACK ActionProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* action = reinterpret_cast<std::function<void(UINT)>*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (action != nullptr && (message == kInterruptMessage || message == WM_TIMER)) {
        (*action)(message);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

HWND ActionWindow(std::function<void(UINT)>* action)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ActionProcedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kSessionClass;
    // A second registration fails harmlessly: the class is there.
    ::RegisterClassExW(&windowClass);
    HWND window = ::CreateWindowExW(0, kSessionClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(action));
    return window;
}

// A handle the program was given: a file or a pipe, not a console (a GUI
// program's console handles are not its own until it attaches).
HANDLE GivenHandle(DWORD which)
{
    const HANDLE handle = ::GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    const DWORD type = ::GetFileType(handle);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE ? handle : nullptr;
}

// To a console as UTF-16, which every console shows whatever its code
// page; to a file or a pipe as UTF-8.
void WriteTo(HANDLE handle, bool console, const std::u16string& text)
{
    if (handle == nullptr)
        return;
    DWORD written = 0;
    if (console) {
        ::WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const std::string bytes = Utf8Of(CString(text));
    ::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

struct ConsoleSession::Parts {
    HANDLE error = nullptr;
    HANDLE output = nullptr;
    bool errorIsConsole = false;
    bool outputIsConsole = false;
    SystemHandle console;  // CONOUT$ of the parent's console, when attached
    std::function<void()> onInterrupt;
    std::function<void(UINT)> action;
    HWND window = nullptr;
};

ConsoleSession::ConsoleSession(int, char**) : parts_(std::make_unique<Parts>())
{
    parts_->error = GivenHandle(STD_ERROR_HANDLE);
    parts_->output = GivenHandle(STD_OUTPUT_HANDLE);
    if ((parts_->error == nullptr || parts_->output == nullptr) && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
        parts_->console = SystemHandle(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                                     nullptr));
        if (parts_->console) {
            // The progress line is redrawn with the terminal's own controls.
            DWORD mode = 0;
            if (::GetConsoleMode(parts_->console.get(), &mode))
                ::SetConsoleMode(parts_->console.get(), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
            if (parts_->error == nullptr) {
                parts_->error = parts_->console.get();
                parts_->errorIsConsole = true;
            }
            if (parts_->output == nullptr) {
                parts_->output = parts_->console.get();
                parts_->outputIsConsole = true;
            }
        }
    }
    parts_->action = [this](UINT) {
        if (parts_->onInterrupt)
            parts_->onInterrupt();
    };
    parts_->window = ActionWindow(&parts_->action);
    gSessionWindow = parts_->window;
    ::SetConsoleCtrlHandler(TakeInterrupt, TRUE);
}

ConsoleSession::~ConsoleSession()
{
    ::SetConsoleCtrlHandler(TakeInterrupt, FALSE);
    gSessionWindow = nullptr;
    ::DestroyWindow(parts_->window);
}

bool ConsoleSession::ErrorIsTerminal() const
{
    return parts_->errorIsConsole;
}

void ConsoleSession::WriteError(const std::u16string& text) const
{
    WriteTo(parts_->error, parts_->errorIsConsole, text);
}

void ConsoleSession::WriteOutput(const std::u16string& text) const
{
    WriteTo(parts_->output, parts_->outputIsConsole, text);
}

bool ConsoleSession::Interrupted() const
{
    return gInterrupted;
}

void ConsoleSession::OnInterrupt(std::function<void()> action)
{
    parts_->onInterrupt = std::move(action);
}

struct ConsoleTimer::Parts {
    std::function<void(UINT)> tick;
    std::function<void()> action;
    bool repeating = false;
    HWND window = nullptr;
};

ConsoleTimer::ConsoleTimer() : parts_(std::make_unique<Parts>())
{
    parts_->tick = [this](UINT) {
        if (!parts_->repeating)
            ::KillTimer(parts_->window, 1);
        if (parts_->action)
            parts_->action();
    };
    parts_->window = ActionWindow(&parts_->tick);
}

ConsoleTimer::~ConsoleTimer()
{
    ::DestroyWindow(parts_->window);
}

void ConsoleTimer::Start(std::chrono::milliseconds after, bool repeating, std::function<void()> action)
{
    parts_->action = std::move(action);
    parts_->repeating = repeating;
    ::SetTimer(parts_->window, 1, static_cast<UINT>(after.count() > 0 ? after.count() : 1), nullptr);
}

void ConsoleTimer::Stop()
{
    ::KillTimer(parts_->window, 1);
}
