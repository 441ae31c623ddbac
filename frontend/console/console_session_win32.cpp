// Reelwright.exe is a GUI program: Windows gives it no console of its own.
// Run from a console, it writes to that console (the parent's, attached:
// parent_console_win32.h); with its standard error handed to it as a file
// or a pipe, it writes there, in UTF-8. Ctrl+C and Ctrl+Break reach it on a
// thread of the system's, which only sets a flag and posts to the waiting
// thread.
#include "console_session.h"

#include "parent_console_win32.h"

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

// To the console as UTF-16, to a file or a pipe as UTF-8 (wchar_t is
// UTF-16 on Windows).
void WriteTo(const StandardStream& stream, const std::u16string& text)
{
    writeText(stream, reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

}  // namespace

struct ConsoleSession::Parts {
    ParentConsole streams;
    std::function<void()> onInterrupt;
    std::function<void(UINT)> action;
    HWND window = nullptr;
};

ConsoleSession::ConsoleSession(int, char**) : parts_(std::make_unique<Parts>())
{
    const StandardStream error = parts_->streams.error();
    if (error.console) {
        // The progress line is redrawn with the terminal's own controls.
        DWORD mode = 0;
        if (::GetConsoleMode(error.handle, &mode))
            ::SetConsoleMode(error.handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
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
    return parts_->streams.error().console;
}

void ConsoleSession::WriteError(const std::u16string& text) const
{
    WriteTo(parts_->streams.error(), text);
}

void ConsoleSession::WriteOutput(const std::u16string& text) const
{
    WriteTo(parts_->streams.output(), text);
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
