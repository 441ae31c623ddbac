#include "ansi_arguments.h"

namespace {

// The text in the code page; lost is set when a character had no place there.
std::string narrowOf(const std::wstring& wide, UINT codePage, bool* lost)
{
    *lost = false;
    if (wide.empty())
        return {};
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

std::vector<std::string> narrowArguments(int argc, wchar_t** argv, UINT codePage, bool* lost)
{
    *lost = false;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        bool lostHere = false;
        arguments.push_back(narrowOf(argv[i], codePage, &lostHere));
        *lost = *lost || lostHere;
    }
    return arguments;
}

}  // namespace

NarrowArguments narrowArgumentsOf(int argc, wchar_t** argv)
{
    // The ANSI code page by its number: CP_ACP itself is what the A calls
    // take, and the run keeps to them.
    bool lost = false;
    std::vector<std::string> ansi = narrowArguments(argc, argv, GetACP(), &lost);
    if (!lost)
        return {std::move(ansi), CP_ACP};
    return {narrowArguments(argc, argv, CP_UTF8, &lost), CP_UTF8};
}
