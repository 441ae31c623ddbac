#include "menu.h"

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CString& newItem)
{
    const wchar_t* text = (nFlags & MF_SEPARATOR) ? nullptr : WideText(newItem.c_str());
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, text);
}
