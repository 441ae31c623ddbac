// The application on Windows: the system's message loop, the icons of the
// program's own module.
#include "app.h"

#include <string>

// Nothing of its own: the system keeps the module's icons.
struct CWinApp::Native {};

void CWinApp::NativeDeleter::operator()(Native* native) const { delete native; }

CString mfc::programFileName()
{
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        // A full buffer means the path was cut off, as the length returned then equals the
        // buffer's size. The buffer doubles, 260 to 520 to 1040 units, until the path fits.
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
    // "viewer.exe" becomes "viewer"; a name whose only dot is its first character stays whole.
    if (dot != std::u16string::npos && dot > 0)
        name.resize(dot);
    return CString(std::move(name));
}

int CWinApp::Run()
{
    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 on an error; testing for more than 0 ends the loop on
    // both.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return ExitInstance();
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nIDResource));
}

int AfxWinMain(int, char**)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return -1;
    // CWinApp::Run ends by calling ExitInstance itself, so it is called here only when
    // InitInstance returns FALSE.
    return app->InitInstance() ? app->Run() : app->ExitInstance();
}
