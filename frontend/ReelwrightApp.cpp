#include "ReelwrightApp.h"

#include "ReelwrightDlg.h"
#include "file_system.h"
#include "job_paths.h"

namespace {

// Reelwright MOVIE, as a file manager's Open With starts it: the movie goes
// into the path box, made absolute (the job takes only paths with a folder).
// Options, which begin with '-', are no movie.
CString MovieOfCommandLine()
{
    for (const CString& argument : ProgramArguments()) {
        if (argument.IsEmpty() || argument[0] == u'-')
            continue;
        return LocalPathOf(argument, GetCurrentDirectory());
    }
    return CString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CReelwrightApp, CWinAppEx)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CReelwrightApp::CReelwrightApp() : CWinAppEx(TRUE) {}

CReelwrightApp theApp;

BOOL CReelwrightApp::InitInstance()
{
    INITCOMMONCONTROLSEX InitCtrls;
    InitCtrls.dwSize = sizeof(InitCtrls);
    InitCtrls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&InitCtrls);

    CWinAppEx::InitInstance();

    AfxEnableControlContainer();

    SetRegistryKey(u"アプリケーション ウィザードで生成されたローカル アプリケーション");

    CReelwrightDlg dlg;
    dlg.m_startMoviePath = MovieOfCommandLine();
    m_pMainWnd = &dlg;
    dlg.DoModal();

    // The dialog has closed: end the program rather than run a message loop.
    return FALSE;
}
