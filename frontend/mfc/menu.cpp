/*
 * Keeps appended menu items in order, a separator without its text.
 */
#include "menu.h"

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CString& newItem)
{
    items_.push_back(Item{nFlags, static_cast<UINT>(nIDNewItem), (nFlags & MF_SEPARATOR) ? CString() : newItem});
    return TRUE;
}
