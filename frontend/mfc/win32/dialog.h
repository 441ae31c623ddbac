// CDialog: a dialog of the system made from a template of the program's
// resources, run modally (DoModal) or shown modeless (Create).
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

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Runs the dialog until EndDialog. Returns the value given to EndDialog,
    // or -1 if it cannot be created.
    virtual INT_PTR DoModal();
    // Creates and shows the dialog without a modal loop; DestroyWindow ends it.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL DestroyWindow();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Dialog units of the template into pixels of this dialog's font.
    void MapDialogRect(LPRECT lpRect) const;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();

    DECLARE_MESSAGE_MAP()

private:
    friend INT_PTR CALLBACK DialogProcedure(HWND, UINT, WPARAM, LPARAM);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    bool modal_ = false;
};
