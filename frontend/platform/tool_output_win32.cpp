// The tools' texts decoded with the system's code pages.
#include "system_api_win32.h"

#include "tool_output.h"

namespace {

constexpr UINT kShiftJis = 932;

std::u16string Decoded(UINT codePage, DWORD flags, std::string_view bytes)
{
    const int size = static_cast<int>(bytes.size());
    // Without a buffer the call only counts the UTF-16 units needed; as the size is given, no
    // terminator is included.
    const int units = ::MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (units <= 0)
        return std::u16string();
    std::u16string text(static_cast<std::size_t>(units), u'\0');
    ::MultiByteToWideChar(codePage, flags, bytes.data(), size, reinterpret_cast<wchar_t*>(text.data()), units);
    return text;
}

}  // namespace

std::u16string DecodeToolText(std::string_view bytes)
{
    if (bytes.empty())
        return std::u16string();
    // The flag makes invalid UTF-8 fail instead of being replaced. Empty input has already
    // returned, so empty text here means failure and Shift_JIS is tried.
    std::u16string text = Decoded(CP_UTF8, MB_ERR_INVALID_CHARS, bytes);
    if (text.empty())
        text = Decoded(kShiftJis, 0, bytes);
    return text;
}
