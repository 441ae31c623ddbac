// Standard output as the converter's texts expect it: the program's own
// texts are Shift_JIS (code page 932) bytes. Written to a file or a pipe they
// go out unchanged. Shown to a person they are converted: on a POSIX
// terminal whose character set is something else (typically UTF-8) into
// that set (console_posix.cpp); in a Windows console, whatever its code
// page, as UTF-16 through the console itself (console_win32.cpp). Paths and
// other bytes that come from outside are written as they are to files and
// pipes; a Windows console is given them as text of the code page the
// run's paths are in (win_file.h), which is what they are.
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

class Console {
public:
    // Decides once, from the stream (and on POSIX the locale's LC_CTYPE),
    // whether the program's texts need converting.
    explicit Console(std::FILE* out);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void text(std::string_view cp932Text);
    void verbatim(std::string_view bytes);
    // A line for standard error, after everything standard output holds:
    // plain text and paths, which a Windows console shows as it shows paths.
    void problem(std::string_view bytes);
    void flush();

    bool converts() const { return display_ != nullptr; }

private:
    // What shows the texts to a person; none for files and pipes.
    struct Display;

    std::FILE* out_;
    std::unique_ptr<Display> display_;
};
