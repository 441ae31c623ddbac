#include "ReelwrightApp.h"

#include "ReelwrightDlg.h"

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
    m_pMainWnd = &dlg;
    dlg.DoModal();

    // The dialog has closed: end the program rather than run a message loop.
    return FALSE;
}
