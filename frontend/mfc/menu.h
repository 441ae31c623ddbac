// CMenu: the items of a menu, in order. The layer shows it as a Qt menu.
#pragma once

#include "cstring.h"
#include "wintypes.h"

#include <vector>

class CMenu {
public:
    struct Item {
        UINT flags;
        UINT id;
        CString text;
    };

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, const CString& newItem = CString());
    const std::vector<Item>& items() const { return items_; }

private:
    std::vector<Item> items_;
};
