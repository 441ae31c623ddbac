// Standard output as the converter's texts expect it: the program's own
// texts are Shift_JIS (code page 932) bytes. Written to a file or a pipe they
// go out unchanged; on a terminal whose character set is something else
// (typically UTF-8) they are shown converted to it. Paths and other bytes
// that come from outside are always written as they are.
#pragma once

#include <cstdio>
#include <iconv.h>
#include <string_view>

class Console {
public:
    // Decides once, from the stream and the locale's LC_CTYPE, whether the
    // program's texts need converting.
    explicit Console(std::FILE* out);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void text(std::string_view cp932Text);
    void verbatim(std::string_view bytes);
    void flush();

    bool converts() const { return toTerminal_ != reinterpret_cast<iconv_t>(-1); }

private:
    std::FILE* out_;
    iconv_t toTerminal_;
};
