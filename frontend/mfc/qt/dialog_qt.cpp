// The dialog on the Qt backend: a DialogWindow made from the template, run
// in its own modal loop.
#include "dialog.h"

#include "dialog_window.h"
#include "qt_bridge.h"

namespace {

bool createFromTemplate(CDialog& dialog, UINT templateId, QWidget* owner)
{
    const mfc::DialogTemplate* dialogTemplate = mfc::findDialogTemplate(templateId);
    if (dialogTemplate == nullptr)
        return false;
    auto* window = new mfc::DialogWindow(dialog, owner, *dialogTemplate);
    // The window is attached before OnInitDialog runs, so that the handler can already reach the
    // controls. If it returns FALSE, the focus is left where the handler put it.
    dialog.Attach(window);
    // WM_INITDIALOG
    if (dialog.OnInitDialog() && window->firstTabStop() != nullptr)
        window->firstTabStop()->setFocus(Qt::OtherFocusReason);
    return true;
}

// Detach comes first, so the dialog no longer holds the handle while the window is being deleted.
void destroyDialogWindow(CDialog& dialog) { delete dialog.Detach(); }

} // namespace

HWND mfc::dialogItem(HWND dialog, int nIDC) { return dialog != nullptr ? findControl(*dialog, nIDC) : nullptr; }

INT_PTR CDialog::DoModal()
{
    if (GetSafeHwnd() != nullptr)
        return -1;
    // These are set before the window is made, because OnInitDialog may already call EndDialog.
    // The result stays -1 unless EndDialog gives another.
    modal_ = true;
    modalResult_ = -1;
    ended_ = false;
    if (!createFromTemplate(*this, m_nIDTemplate, OwnerWindow())) {
        modal_ = false;
        return -1;
    }
    // A dialog ended in OnInitDialog must not enter the loop: its done() has already passed, and
    // exec() would show the window and wait for another.
    if (!ended_)
        static_cast<mfc::DialogWindow*>(GetSafeHwnd())->exec();
    const int result = modalResult_;
    destroyDialogWindow(*this);
    modal_ = false;
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    if (GetSafeHwnd() != nullptr)
        return FALSE;
    m_nIDTemplate = nIDTemplate;
    m_pParentWnd = pParentWnd;
    ended_ = false;
    if (!createFromTemplate(*this, m_nIDTemplate, OwnerWindow()))
        return FALSE;
    // A modeless dialog ended in OnInitDialog stays hidden, but it exists and Create succeeds.
    if (!ended_)
        GetSafeHwnd()->show();
    return TRUE;
}

BOOL CDialog::DestroyWindow()
{
    if (GetSafeHwnd() == nullptr)
        return FALSE;
    destroyDialogWindow(*this);
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    modalResult_ = nResult;
    ended_ = true;
    if (auto* window = static_cast<mfc::DialogWindow*>(GetSafeHwnd())) {
        // done() ends the loop in DoModal, which then deletes the window. A modeless window is
        // only hidden and lives on until DestroyWindow.
        if (modal_)
            window->done(nResult);
        else
            window->hide();
    }
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    const auto* window = static_cast<const mfc::DialogWindow*>(GetSafeHwnd());
    if (lpRect == nullptr || window == nullptr)
        return;
    // The conversion takes a size, while a RECT has a right and bottom edge just outside. With
    // units of 6 by 13, {4, 8, 54, 22} becomes position 6, 13 and size 75 by 23, so {6, 13, 81,
    // 36}. QRect::right() would be one less.
    const QRect pixels = window->toPixels(static_cast<short>(lpRect->left), static_cast<short>(lpRect->top),
                                          static_cast<short>(lpRect->right - lpRect->left),
                                          static_cast<short>(lpRect->bottom - lpRect->top));
    *lpRect = RECT{pixels.left(), pixels.top(), pixels.left() + pixels.width(), pixels.top() + pixels.height()};
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The dialog manager answers a close request with Cancel.
    if (message == WM_CLOSE) {
        // Closing thus takes the same way as the Cancel button, and a handler for IDCANCEL can
        // keep the dialog open.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
