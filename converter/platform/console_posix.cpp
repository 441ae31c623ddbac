/*
 * Writes the converter's Shift_JIS texts to an output stream, converting them only when that
 * stream is a terminal with another character set. The constructor settles this once, by keeping
 * an open iconv descriptor in display_ or leaving it empty; text converts through that descriptor,
 * while verbatim and problem pass their bytes unchanged. Both streams go through stdio, so problem
 * flushes out_ before it writes to stderr.
 */
#include "console.h"

#include <cctype>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <string>
#include <unistd.h>

// A terminal whose character set is not Shift_JIS.
struct Console::Display {
    iconv_t toTerminal;
    ~Display() { ::iconv_close(toTerminal); }
};

namespace {

const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

std::string upper(const char* s)
{
    std::string out;
    for (; *s != '\0'; ++s)
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
    return out;
}

bool isShiftJis(const std::string& codeset)
{
    return codeset == "SHIFT_JIS" || codeset == "SHIFT-JIS" || codeset == "SJIS"
           || codeset == "CP932" || codeset == "WINDOWS-31J" || codeset == "MS_KANJI";
}

iconv_t terminalConversionFor(std::FILE* out)
{
    if (::isatty(::fileno(out)) == 0)
        return kNoConversion;
    std::string codeset = upper(::nl_langinfo(CODESET));
    if (isShiftJis(codeset))
        return kNoConversion;
    // The C locale names plain ASCII, in which no Japanese can be shown;
    // terminals of today read UTF-8 then.
    if (codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset.empty())
        codeset = "UTF-8";
    // A failed iconv_open returns the same value as kNoConversion, so a set that iconv does not
    // know leaves the texts unconverted.
    return ::iconv_open(codeset.c_str(), "CP932");
}

}  // namespace

Console::Console(std::FILE* out) : out_(out)
{
    const iconv_t conversion = terminalConversionFor(out);
    if (conversion != kNoConversion)
        display_.reset(new Display{conversion});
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
    const iconv_t toTerminal = display_->toTerminal;
    ::iconv(toTerminal, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(cp932Text.data());
    size_t inLeft = cp932Text.size();
    // Each pass writes what fits in 256 bytes, and a full buffer just leads to another pass. An
    // error after some output loops too: the next pass then stops with nothing converted and
    // reaches the single-byte case below.
    while (inLeft > 0) {
        char buffer[256];
        char* outAt = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = ::iconv(toTerminal, &in, &inLeft, &outAt, &outLeft);
        std::fwrite(buffer, 1, sizeof buffer - outLeft, out_);
        if (rc == static_cast<size_t>(-1) && outAt == buffer) {
            // A byte the terminal's set cannot show: pass it as it is.
            std::fputc(*in, out_);
            ++in;
            --inLeft;
        }
    }
}

void Console::verbatim(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), out_);
}

void Console::problem(std::string_view bytes)
{
    flush();
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

void Console::flush()
{
    std::fflush(out_);
}
