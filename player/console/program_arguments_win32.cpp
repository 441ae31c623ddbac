/*
 * Ignores argv and splits the process's wide command line instead, turning each argument after the
 * program's name into UTF-8.
 */
#include "program_arguments.h"

#include <memory>
#include <windows.h>
#include <shellapi.h>

namespace {

std::string utf8Of(const wchar_t* wide)
{
    const int size = static_cast<int>(wcslen(wide));
    if (size == 0)
        return {};
    // Given an explicit size, the call counts no terminator, so length is exactly what the second
    // call fills.
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, size, text.data(), length, nullptr, nullptr);
    return text;
}

struct LocalFreed {
    void operator()(wchar_t** list) const { LocalFree(list); }
};

}  // namespace

// The narrow argv lost what the ANSI code page has no place for.
std::vector<std::string> programArguments(int, char**)
{
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalFreed> wide(CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::string> arguments;
    // A failed split leaves wide null and gives an empty list.
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(utf8Of(wide.get()[i]));
    return arguments;
}
