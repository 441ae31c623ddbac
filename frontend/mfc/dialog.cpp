// What a dialog does alike on both backends: the data exchange, OK and
// Cancel. Making, running and ending the window, and finding its controls,
// are the backend's (qt/dialog_qt.cpp, win32/dialog_win32.cpp).
#include "dialog.h"

#include "app.h"

#include <stdexcept>
#include <string>

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() { DestroyWindow(); }

HWND CDialog::OwnerWindow() const
{
    if (m_pParentWnd != nullptr)
        return m_pParentWnd->GetSafeHwnd();
    CWnd* mainWnd = AfxGetMainWnd();
    return mainWnd != nullptr && mainWnd != this ? mainWnd->GetSafeHwnd() : nullptr;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.GetSafeHwnd() != nullptr)
        return;
    HWND control = mfc::dialogItem(pDX->m_pDlgWnd->GetSafeHwnd(), nIDC);
    if (control == nullptr || !rControl.Attach(control))
        throw std::logic_error("DDX_Control: the dialog has no free control " + std::to_string(nIDC));
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL)
{
    CDataExchange dx(this);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()
