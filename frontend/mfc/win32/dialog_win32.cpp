// The dialog on Windows: the system's dialog manager, from the template
// compiled into the program.
#include "dialog.h"

namespace {

// A dialog procedure hands these answers back as its own result, not
// through DWLP_MSGRESULT.
bool AnswersDirectly(UINT message)
{
    return message == WM_QUERYDRAGICON || message == WM_CTLCOLORMSGBOX || message == WM_CTLCOLOREDIT
           || message == WM_CTLCOLORLISTBOX || message == WM_CTLCOLORBTN || message == WM_CTLCOLORDLG
           || message == WM_CTLCOLORSCROLLBAR || message == WM_CTLCOLORSTATIC || message == WM_COMPAREITEM
           || message == WM_VKEYTOITEM || message == WM_CHARTOITEM;
}

// The messages of every dialog of the layer come here first. What the
// dialog's message map handles is answered; everything else goes to the
// dialog manager's default processing.
INT_PTR CALLBACK DialogProcedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        ::SetWindowLongPtrW(hWnd, DWLP_USER, lParam);
        dialog->Attach(hWnd);
        return dialog->OnInitDialog();
    }
    auto* dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hWnd, DWLP_USER));
    if (dialog == nullptr)
        return FALSE;
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hWnd, DWLP_USER, 0);
        dialog->Detach();
        return FALSE;
    }
    LRESULT result = 0;
    if (dialog->OnWndMsg(message, wParam, lParam, result)) {
        if (AnswersDirectly(message))
            return static_cast<INT_PTR>(result);
        ::SetWindowLongPtrW(hWnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
    // A window without a window menu of the system's gets the layer's, on
    // the right mouse button as on Alt+Space.
    if (message == WM_CONTEXTMENU && reinterpret_cast<HWND>(wParam) == hWnd
        && (::GetWindowLongW(hWnd, GWL_STYLE) & WS_SYSMENU) == 0) {
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (lParam == -1) {
            at = POINT{0, 0};
            ::ClientToScreen(hWnd, &at);
        }
        dialog->TrackSystemMenu(at);
        return TRUE;
    }
    return FALSE;
}

} // namespace

HWND mfc::dialogItem(HWND dialog, int nIDC) { return dialog != nullptr ? ::GetDlgItem(dialog, nIDC) : nullptr; }

INT_PTR CDialog::DoModal()
{
    if (GetSafeHwnd() != nullptr)
        return -1;
    modal_ = true;
    const INT_PTR result = ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_nIDTemplate),
                                             OwnerWindow(), DialogProcedure,
                                             reinterpret_cast<LPARAM>(this));
    modal_ = false;
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    if (GetSafeHwnd() != nullptr)
        return FALSE;
    m_nIDTemplate = nIDTemplate;
    m_pParentWnd = pParentWnd;
    HWND window = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_nIDTemplate),
                                       OwnerWindow(), DialogProcedure,
                                       reinterpret_cast<LPARAM>(this));
    if (window == nullptr)
        return FALSE;
    ::ShowWindow(window, SW_SHOW);
    return TRUE;
}

BOOL CDialog::DestroyWindow()
{
    if (GetSafeHwnd() == nullptr)
        return FALSE;
    return ::DestroyWindow(GetSafeHwnd());
}

void CDialog::EndDialog(int nResult)
{
    if (GetSafeHwnd() == nullptr)
        return;
    if (modal_)
        ::EndDialog(GetSafeHwnd(), nResult);
    else
        ::ShowWindow(GetSafeHwnd(), SW_HIDE);
}

void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(GetSafeHwnd(), lpRect); }

// The dialog manager does its own default processing (DialogProcedure
// returns FALSE); what the program sends to it is the window's.
LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CWnd::DefWindowProc(message, wParam, lParam);
}
