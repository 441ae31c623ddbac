// The application object and the program's entry: the one CWinApp-derived
// object is constructed during static initialisation; wWinMain calls its
// InitInstance.
#pragma once

#include "wintypes.h"

#include "cstring.h"
#include "message_map.h"

class CWnd;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char16_t* lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int Run();
    virtual int ExitInstance();

    // An icon of the program's resources, at the system's icon size; shared,
    // never destroyed.
    HICON LoadIcon(UINT nIDResource) const;
    // Keeps the key; the layer stores no settings under it.
    void SetRegistryKey(const char16_t* lpszRegistryKey);

    afx_msg void OnHelp();

    CWnd* m_pMainWnd = nullptr;
    // The application's name: the one given to the constructor, else the
    // program file's name without its extension.
    const char16_t* m_pszAppName = nullptr;
    const char16_t* m_pszRegistryKey = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    friend const char16_t* AfxGetAppName();

    CString appName_;
    CString registryKey_;
};

class CWinAppEx : public CWinApp {
public:
    explicit CWinAppEx(BOOL bResourceSmartUpdate = FALSE);
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
const char16_t* AfxGetAppName();
BOOL AfxEnableControlContainer();

// The program's entry: runs InitInstance and, if that returns TRUE, Run;
// then ExitInstance. Returns the exit status.
int AfxWinMain();
