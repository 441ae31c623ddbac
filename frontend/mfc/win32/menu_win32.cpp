// A menu on Windows: the system's, by its handle; the window it belongs to
// destroys it.
#include "menu.h"

#include "menu_win32.h"

void CMenu::NativeDeleter::operator()(Native* native) const { delete native; }

CMenu::CMenu() : native_(new Native) {}

CMenu::~CMenu() = default;

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CString& newItem)
{
    const wchar_t* text = (nFlags & MF_SEPARATOR) ? nullptr : WideText(newItem.c_str());
    return ::AppendMenuW(native_->hMenu, nFlags, nIDNewItem, text);
}
