/*
 * Sends text to a console window as UTF-16 and to files or pipes as the unchanged bytes. The
 * constructor looks once at what is behind the stream and sets display_ only for a console. From
 * then on text decodes as code page 932 and verbatim as the run's path code page, both through
 * wideOf and writeConsole.
 */
#include "console.h"
#include "win_file.h"

#include <string>
#include <windows.h>
#include <io.h>

// A console window. Its code page may be anything (437, 1252, 65001...),
// so the texts go to it as UTF-16, which every console shows.
struct Console::Display {
    HANDLE console;
};

namespace {

HANDLE consoleBehind(std::FILE* out)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(out)));
    // GetConsoleMode succeeds only on a console handle, which is how files and pipes are told
    // apart here.
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

std::wstring wideOf(std::string_view bytes, UINT codePage)
{
    // MultiByteToWideChar fails on a length of zero, so empty text returns early; otherwise the
    // first call measures and the second fills.
    if (bytes.empty())
        return {};
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                                           nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), length);
    return wide;
}

void writeConsole(HANDLE console, const std::wstring& text)
{
    const wchar_t* at = text.data();
    std::size_t left = text.size();
    // 20000 units go out as 8192, 8192 and 3616. A write that fails or takes nothing drops the
    // rest, so the loop ends.
    while (left > 0) {
        const DWORD piece = left < 8192 ? static_cast<DWORD>(left) : 8192;
        DWORD written = 0;
        if (!WriteConsoleW(console, at, piece, &written, nullptr) || written == 0)
            return;
        at += written;
        left -= written;
    }
}

}  // namespace

Console::Console(std::FILE* out) : out_(out)
{
    if (HANDLE console = consoleBehind(out))
        display_.reset(new Display{console});
}

Console::~Console()
{
    flush();
}

void Console::text(std::string_view cp932Text)
{
    if (!converts()) {
        verbatim(cp932Text);
        return;
    }
    // WriteConsoleW bypasses the stdio buffer, so bytes still waiting in out_ must go first to
    // keep the order.
    flush();
    writeConsole(display_->console, wideOf(cp932Text, 932));
}

void Console::verbatim(std::string_view bytes)
{
    if (!converts()) {
        std::fwrite(bytes.data(), 1, bytes.size(), out_);
        return;
    }
    // Paths are text of the run's code page, as the program was given them.
    flush();
    writeConsole(display_->console, wideOf(bytes, pathCodePage()));
}

void Console::problem(std::string_view bytes)
{
    flush();
    // Tested apart from display_, because either stream can be redirected without the other.
    if (HANDLE console = consoleBehind(stderr)) {
        writeConsole(console, wideOf(bytes, pathCodePage()));
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

void Console::flush()
{
    std::fflush(out_);
}
