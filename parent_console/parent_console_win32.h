// Where a windowed program's text goes: Windows starts a GUI-subsystem
// program without a console, so the handles a prompt would have given a
// console program are missing. What the program was handed (a file, a
// pipe, a console of its own) is used as it is; for what is missing the
// console of the program that started it is attached, when it has one
// (a prompt has; Explorer has not).
#pragma once

#include <windows.h>

#include <cstddef>

struct StandardStream {
    HANDLE handle = nullptr;  // nowhere when null
    bool console = false;     // a console: takes UTF-16 (WriteConsoleW)
};

class ParentConsole {
public:
    ParentConsole();
    ~ParentConsole();
    ParentConsole(const ParentConsole&) = delete;
    ParentConsole& operator=(const ParentConsole&) = delete;

    StandardStream output() const { return output_; }
    StandardStream error() const { return error_; }

private:
    StandardStream output_;
    StandardStream error_;
    HANDLE parentConsole_ = nullptr;  // CONOUT$ of the parent's console, owned
};

// The handle a program was given for a standard stream, if it can write
// there now: a file, a pipe, or a console of its own. A GUI program's
// console handles are not live until it attaches, and are not taken.
StandardStream givenStream(DWORD which);

// UTF-16 text to a stream: to a console as it is, which shows it whatever
// its code page; to a file or a pipe as UTF-8.
void writeText(const StandardStream& stream, const wchar_t* text, std::size_t length);
