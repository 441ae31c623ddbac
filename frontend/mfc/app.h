// The application object and the program's entry: the one CWinApp-derived
// object is constructed during static initialisation; the entry point of the
// layer (main on the Qt backend, wWinMain on Windows) calls its InitInstance.
#pragma once

#include "cstring.h"
#include "message_map.h"
#include "wintypes.h"

#include <memory>

class CWnd;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char16_t* lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int Run();
    virtual int ExitInstance();

    // The icon of the program's resources, at the system's icon size; owned
    // by the application (on Windows: shared, never destroyed).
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

    // What the backend keeps for the application: on the Qt backend the
    // icons loaded from the resources.
    struct Native;
    struct NativeDeleter {
        void operator()(Native* native) const;
    };

    CString appName_;
    CString registryKey_;
    mutable std::unique_ptr<Native, NativeDeleter> native_;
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

// The program's entry: runs InitInstance and, if that returns TRUE, Run; then
// ExitInstance. Returns the exit status. The command line is not read; the
// Qt backend gives its application object the program's name alone (argv[0]),
// the Windows entry passes none.
int AfxWinMain(int argc, char** argv);

namespace mfc {

// The program file's name without its extension: the backend's.
CString programFileName();

} // namespace mfc
