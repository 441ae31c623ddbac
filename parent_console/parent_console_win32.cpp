/*
 * Finds where standard output and error can go, and writes UTF-16 text there. The constructor
 * first asks givenStream for both handles, and only when one is missing does it attach the
 * parent's console and open it once. writeText later chooses between the console call and UTF-8
 * bytes by the flag kept beside each handle.
 */
#include "parent_console_win32.h"

#include <string>

StandardStream givenStream(DWORD which)
{
    const HANDLE handle = ::GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return {};
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a live console handle, so it serves as the test for one.
    if (::GetConsoleMode(handle, &mode))
        return {handle, true};
    const DWORD type = ::GetFileType(handle);
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE)
        return {handle, false};
    return {};
}

ParentConsole::ParentConsole() : output_(givenStream(STD_OUTPUT_HANDLE)), error_(givenStream(STD_ERROR_HANDLE))
{
    if (output_.handle != nullptr && error_.handle != nullptr)
        return;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return;
    parentConsole_ = console;
    // Both streams may end up sharing this one handle, which is why the destructor closes
    // parentConsole_ and leaves the streams' handles alone.
    if (output_.handle == nullptr)
        output_ = {console, true};
    if (error_.handle == nullptr)
        error_ = {console, true};
}

ParentConsole::~ParentConsole()
{
    if (parentConsole_ != nullptr)
        ::CloseHandle(parentConsole_);
}

void writeText(const StandardStream& stream, const wchar_t* text, std::size_t length)
{
    if (stream.handle == nullptr || length == 0)
        return;
    if (stream.console) {
        // A console takes a limited piece at a time.
        while (length > 0) {
            DWORD written = 0;
            const DWORD piece = length < 8192 ? static_cast<DWORD>(length) : 8192;
            if (!::WriteConsoleW(stream.handle, text, piece, &written, nullptr) || written == 0)
                return;
            // The console may take less than it was offered, so the loop advances by what was
            // written: 10000 units go as 8192, then 1808, when each call takes its whole piece.
            text += written;
            length -= written;
        }
        return;
    }
    const int wideLength = static_cast<int>(length);
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, wideLength, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, wideLength, bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    ::WriteFile(stream.handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}
