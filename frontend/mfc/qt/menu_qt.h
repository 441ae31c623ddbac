// What a CMenu keeps on the Qt backend: its items, in order.
#pragma once

#include "menu.h"

#include <vector>

namespace mfc {

struct MenuItem {
    UINT flags;
    UINT id;
    CString text;
};

} // namespace mfc

struct CMenu::Native {
    std::vector<mfc::MenuItem> items;
};
