// CMenu: a menu of the system, by its handle. The menu belongs to its
// window; the object only stands for it.
#pragma once

#include "wintypes.h"

#include "cstring.h"

class CMenu {
public:
    CMenu() = default;
    explicit CMenu(HMENU hMenu) : m_hMenu(hMenu) {}

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, const CString& newItem = CString());
    HMENU GetSafeHmenu() const { return m_hMenu; }

    HMENU m_hMenu = nullptr;
};
