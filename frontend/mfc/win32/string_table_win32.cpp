// CString::LoadString from the string table of the program's resources.
#include "wintypes.h"

#include "cstring.h"

BOOL CString::LoadString(UINT nID)
{
    // With no buffer, LoadStringW hands out a pointer to the text inside
    // the resource, which is not zero-terminated, and its length.
    const wchar_t* text = nullptr;
    const int length = ::LoadStringW(::GetModuleHandleW(nullptr), nID, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) {
        Empty();
        return FALSE;
    }
    *this = CString(std::u16string_view(Utf16Text(text), static_cast<std::size_t>(length)));
    return TRUE;
}
