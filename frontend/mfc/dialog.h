// CDialog: a dialog made from a template of the program's resources, run
// modally (DoModal) or shown modeless (Create).
#pragma once

#include "wnd.h"

// The program's exchanges only attach controls, which is the same both ways,
// so an exchange carries the dialog alone.
class CDataExchange {
public:
    explicit CDataExchange(CWnd* dlgWnd) : m_pDlgWnd(dlgWnd) {}
    CWnd* m_pDlgWnd;
};

// Attaches the dialog's control nIDC to the control object, once.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

namespace mfc {

// The handle of the dialog's control nIDC, null when there is none or no
// dialog: each backend's own lookup. CWnd::GetDlgItem will not do for
// DDX_Control, because it attaches the control to a temporary object, and
// Attach refuses a handle that another object holds.
HWND dialogItem(HWND dialog, int nIDC);

} // namespace mfc

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Creates the dialog, runs it until EndDialog and destroys it again.
    // Returns the value given to EndDialog, or -1 if it cannot be created.
    virtual INT_PTR DoModal();
    // Creates and shows the dialog without a modal loop; DestroyWindow ends it.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL DestroyWindow();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    // Turns a rectangle of dialog units into pixels of this dialog's font.
    void MapDialogRect(LPRECT lpRect) const;
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()

private:
    // The window the dialog belongs to: its parent, else the main window,
    // unless it is the main window.
    HWND OwnerWindow() const;

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    bool modal_ = false;
    // EndDialog's call and value, kept for the Qt backend, whose modal loop
    // is not entered when OnInitDialog has already ended the dialog.
    bool ended_ = false;
    int modalResult_ = -1;
};
