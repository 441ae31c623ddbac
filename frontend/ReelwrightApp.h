// CReelwrightApp: the application; its InitInstance runs the main dialog.
#pragma once

#include "mfc.h"

class CReelwrightApp : public CWinAppEx {
public:
    CReelwrightApp();

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CReelwrightApp theApp;
