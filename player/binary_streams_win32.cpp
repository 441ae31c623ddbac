// On Windows the C run time turns every "\n" written to a standard stream
// into "\r\n". Moxplay's texts, and what it writes to standard output, are
// to be the same bytes as on Linux, so the three streams are put in binary
// mode as the program starts, before main reads or writes anything.
//
// Its texts are UTF-8, the names in them as the user wrote them
// (program_arguments.h). Into a file or a pipe they go as those bytes; a
// console shows bytes in its own code page (932, 1252...), where UTF-8
// comes out garbled, so a console gets them as UTF-16 through the console
// itself, which shows them whatever its code page.
//
// Moxplay.exe is a windowed program (Moxplay.com is the console one): run
// from a prompt it has no console, and a stream it was not handed writes to
// the prompt's console, attached at the first text (parent_console_win32.h).
// Not before: the window, run from a prompt, stays free of that console
// (its Ctrl+C and its closing).
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <io.h>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>
#include <windows.h>

#include "parent_console_win32.h"

namespace {

// The parent's console, attached when a stream first has text for it.
class LateConsole {
public:
    StandardStream output() { return streams().output(); }
    StandardStream error() { return streams().error(); }

private:
    const ParentConsole& streams()
    {
        if (!streams_)
            streams_.emplace();
        return *streams_;
    }

    std::optional<ParentConsole> streams_;
};

// How many bytes at the end of text begin a UTF-8 character that is not
// whole yet: they wait for the rest.
std::size_t unfinishedTail(const std::string& text)
{
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// A stream buffer that shows UTF-8 text in a console window, or writes it
// where the parent's console left the stream.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(std::function<StandardStream()> where) : where_(std::move(where)) {}

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        pending_ += traits_type::to_char_type(c);
        if (pending_.size() >= 4096)
            show();
        return c;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        pending_.append(text, static_cast<std::size_t>(count));
        if (pending_.size() >= 4096 || pending_.find('\n') != std::string::npos)
            show();
        return count;
    }

    int sync() override
    {
        show();
        return 0;
    }

private:
    void show()
    {
        const std::size_t whole = pending_.size() - unfinishedTail(pending_);
        if (whole == 0)
            return;
        const int size = static_cast<int>(whole);
        const int length = MultiByteToWideChar(CP_UTF8, 0, pending_.data(), size, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, pending_.data(), size, wide.data(), length);
        if (!stream_)
            stream_ = where_();
        writeText(*stream_, wide.data(), wide.size());
        pending_.erase(0, whole);
    }

    std::function<StandardStream()> where_;
    std::optional<StandardStream> stream_;
    std::string pending_;
};

struct StandardStreams {
    StandardStreams()
    {
        ::_setmode(::_fileno(stdin), _O_BINARY);
        ::_setmode(::_fileno(stdout), _O_BINARY);
        ::_setmode(::_fileno(stderr), _O_BINARY);
        // A file or a pipe handed over takes the bytes as they are.
        if (writesThroughConsole(STD_OUTPUT_HANDLE)) {
            out.emplace([this] { return console.output(); });
            outBefore = std::cout.rdbuf(&*out);
        }
        if (writesThroughConsole(STD_ERROR_HANDLE)) {
            err.emplace([this] { return console.error(); });
            errBefore = std::cerr.rdbuf(&*err);
        }
    }
    // The run time flushes the streams once more after this is gone.
    ~StandardStreams()
    {
        std::cout.flush();
        std::cerr.flush();
        if (out)
            std::cout.rdbuf(outBefore);
        if (err)
            std::cerr.rdbuf(errBefore);
    }

    static bool writesThroughConsole(DWORD which)
    {
        const StandardStream given = givenStream(which);
        return given.handle == nullptr || given.console;
    }

    LateConsole console;
    std::optional<ConsoleBuffer> out;
    std::optional<ConsoleBuffer> err;
    std::streambuf* outBefore = nullptr;
    std::streambuf* errBefore = nullptr;
};

const StandardStreams standardStreams;

}  // namespace
