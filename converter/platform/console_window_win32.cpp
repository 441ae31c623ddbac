#include "console_window.h"

#include <string>
#include <windows.h>

namespace {

// The prompt (cmd) is attached to the console as well; a window that only
// this process shows is one the system made for it. A console without a
// window of its own (Wine on a terminal) is the terminal's, which stays.
bool hasConsoleWindowOfItsOwn()
{
    DWORD processes[2] = {};
    if (GetConsoleProcessList(processes, 2) != 1)
        return false;
    const HWND window = GetConsoleWindow();
    if (window == nullptr || !IsWindowVisible(window))
        return false;
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0
           && GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

void say(const std::wstring& text)
{
    DWORD written = 0;
    WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void waitForKey()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record{};
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0)
            return;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            return;
    }
}

}  // namespace

void holdOwnConsoleWindow(const wchar_t* program, bool startedWithoutArguments)
{
    if (!hasConsoleWindowOfItsOwn())
        return;
    if (startedWithoutArguments)
        say(std::wstring(L"\n") + program
            + L" is a console program: run it from a command prompt (cmd) in the folder of your files. "
              L"README.txt beside it tells how.\n");
    say(L"\nPress a key to close this window.\n");
    waitForKey();
}
