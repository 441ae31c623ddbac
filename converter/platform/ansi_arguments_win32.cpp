#include "ansi_arguments.h"

#include <optional>
#include <windows.h>

namespace {

// The text in the ANSI code page, as the narrow command line would carry
// it; lost is set when a character had no place there.
std::string ansiOf(const std::wstring& wide, bool* lost)
{
    *lost = false;
    if (wide.empty())
        return {};
    const UINT codePage = GetACP();
    // UTF-8 carries everything, and takes neither the flag nor the question.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* askLost = utf8 ? nullptr : &usedDefault;
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, askLost);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), size, narrow.data(), length, nullptr, askLost);
    *lost = usedDefault != FALSE;
    return narrow;
}

std::optional<std::string> exactAnsiOf(const std::wstring& wide)
{
    bool lost = false;
    std::string narrow = ansiOf(wide, &lost);
    if (lost)
        return std::nullopt;
    return narrow;
}

// The short form of an existing path; empty when there is none.
std::wstring shortFormOf(const std::wstring& path)
{
    const DWORD length = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (length == 0)
        return {};
    std::wstring shortPath(length, L'\0');
    const DWORD written = GetShortPathNameW(path.c_str(), shortPath.data(), length);
    if (written == 0 || written >= length)
        return {};
    shortPath.resize(written);
    return shortPath;
}

std::string ansiArgumentOf(const std::wstring& argument)
{
    if (std::optional<std::string> exact = exactAnsiOf(argument))
        return *exact;
    // The file's own name is kept where it can be: the frame number in it is
    // what the converter reads the sequence from, and a short name would
    // lose it.
    const std::size_t separator = argument.find_last_of(L"\\/");
    if (separator != std::wstring::npos && separator > 0) {
        const std::wstring folder = shortFormOf(argument.substr(0, separator));
        const std::optional<std::string> shortFolder = folder.empty() ? std::nullopt : exactAnsiOf(folder);
        const std::optional<std::string> name = exactAnsiOf(argument.substr(separator + 1));
        if (shortFolder && name)
            return *shortFolder + static_cast<char>(argument[separator]) + *name;
    }
    const std::wstring whole = shortFormOf(argument);
    if (!whole.empty()) {
        if (std::optional<std::string> exact = exactAnsiOf(whole))
            return *exact;
    }
    bool lost = false;
    return ansiOf(argument, &lost);
}

}  // namespace

std::vector<std::string> ansiArgumentsOf(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(ansiArgumentOf(argv[i]));
    return arguments;
}
