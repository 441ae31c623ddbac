#include "app.h"

#include <string>

namespace {

// The one application object of the program, as the design has it.
CWinApp* theApplication = nullptr;

CString ProgramFileName()
{
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, WideText(path.data()), static_cast<DWORD>(path.size()));
        if (length == 0)
            return CString();
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(u"\\/");
    std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos && dot > 0)
        name.resize(dot);
    return CString(std::move(name));
}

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

int CWinApp::Run()
{
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return ExitInstance();
}

int CWinApp::ExitInstance() { return 0; }

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nIDResource));
}

void CWinApp::SetRegistryKey(const char16_t* lpszRegistryKey)
{
    registryKey_ = CString(lpszRegistryKey);
    m_pszRegistryKey = registryKey_.c_str();
}

// There is no help file to show.
void CWinApp::OnHelp() {}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

// The resources are the module's own: there is nothing to update.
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
        theApplication->appName_ = ProgramFileName();
        theApplication->m_pszAppName = theApplication->appName_.c_str();
    }
    return theApplication->m_pszAppName;
}

// ActiveX controls do not exist here; dialogs hold only standard controls.
BOOL AfxEnableControlContainer() { return TRUE; }

int AfxWinMain()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return -1;
    return app->InitInstance() ? app->Run() : app->ExitInstance();
}
