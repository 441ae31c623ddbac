// What the application object does alike on both backends: the one object,
// its name and key. The message loop, the icons and the entry are the
// backend's (qt/app_qt.cpp, win32/app_win32.cpp).
#include "app.h"

namespace {

// The one application object of the program, as the design has it.
CWinApp* theApplication = nullptr;

} // namespace

CWinApp::CWinApp(const char16_t* lpszAppName)
{
    if (lpszAppName != nullptr) {
        appName_ = CString(lpszAppName);
        m_pszAppName = appName_.c_str();
    }
    theApplication = this;
}

CWinApp::~CWinApp()
{
    if (theApplication == this)
        theApplication = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

void CWinApp::SetRegistryKey(const char16_t* lpszRegistryKey)
{
    registryKey_ = CString(lpszRegistryKey);
    m_pszRegistryKey = registryKey_.c_str();
}

// There is no help file to show.
void CWinApp::OnHelp() {}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

// The resources are the program's own: there is nothing to update.
CWinAppEx::CWinAppEx(BOOL) {}

BOOL CWinAppEx::InitInstance() { return CWinApp::InitInstance(); }

BEGIN_MESSAGE_MAP(CWinAppEx, CWinApp)
END_MESSAGE_MAP()

CWinApp* AfxGetApp() { return theApplication; }

CWnd* AfxGetMainWnd() { return theApplication != nullptr ? theApplication->m_pMainWnd : nullptr; }

const char16_t* AfxGetAppName()
{
    if (theApplication == nullptr)
        return u"";
    if (theApplication->m_pszAppName == nullptr) {
        theApplication->appName_ = mfc::programFileName();
        theApplication->m_pszAppName = theApplication->appName_.c_str();
    }
    return theApplication->m_pszAppName;
}

// ActiveX controls do not exist here; dialogs hold only standard controls.
BOOL AfxEnableControlContainer() { return TRUE; }
