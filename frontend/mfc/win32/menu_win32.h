// What a CMenu keeps on Windows: the system's handle.
#pragma once

#include "menu.h"

struct CMenu::Native {
    HMENU hMenu = nullptr;
};
