// The common-controls start-up call: the controls are Qt's and always there.
#pragma once

#include "wintypes.h"

struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);
