#include "app.h"

#include "common_controls.h"
#include "cstring_qt.h"
#include "display_probe.h"
#include "icon.h"
#include "resources.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// The one application object of the program, as the design has it.
CWinApp* theApplication = nullptr;

CString programFileName()
{
    const QString path = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath() : QString();
    return mfc::fromQString(QFileInfo(path).completeBaseName());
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
    QApplication::exec();
    return ExitInstance();
}

int CWinApp::ExitInstance() { return 0; }

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    if (auto found = icons_.find(nIDResource); found != icons_.end())
        return found->second.get();
    for (const mfc::IconResource& resource : mfc::programResources().icons) {
        if (resource.id != nIDResource)
            continue;
        QFile file(QString::fromLatin1(resource.path));
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        std::unique_ptr<mfc::Icon> icon = mfc::loadIconFile(file.readAll());
        if (icon == nullptr)
            return nullptr;
        return icons_.emplace(nIDResource, std::move(icon)).first->second.get();
    }
    return nullptr;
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

// Resources are data compiled into the program: there is nothing to update.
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
        theApplication->appName_ = programFileName();
        theApplication->m_pszAppName = theApplication->appName_.c_str();
    }
    return theApplication->m_pszAppName;
}

// ActiveX controls do not exist here; dialogs hold only standard controls.
BOOL AfxEnableControlContainer() { return TRUE; }

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce)
{
    return picce != nullptr && picce->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}

int AfxWinMain(int argc, char** argv)
{
    // Qt would abort without a display; say what is missing instead.
    if (const std::string missing = mfc::missingDisplay(); !missing.empty()) {
        std::fprintf(stderr, "There is no display to show the window on (%s).\n", missing.c_str());
        return 1;
    }
    // The program ignores its command line, Qt's own options included.
    int programNameOnly = argc > 0 ? 1 : 0;
    QApplication application(programNameOnly, argv);
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return -1;
    QApplication::setApplicationName(QString::fromStdU16String(AfxGetAppName()));
    if (const mfc::VersionInfo* version = mfc::programResources().version) {
        QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3.%4")
                                                .arg(version->fileVersion[0])
                                                .arg(version->fileVersion[1])
                                                .arg(version->fileVersion[2])
                                                .arg(version->fileVersion[3]));
    }
    const int status = app->InitInstance() ? app->Run() : app->ExitInstance();
    return status;
}
