// CWnd: a window of the layer, standing for one Qt widget. Messages sent to
// it go through its message map first and then to the default behaviour of
// its kind of window (dialog, push button, check box, edit box, static text).
#pragma once

#include "cstring.h"
#include "message_map.h"
#include "wintypes.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class CMenu;

class CRect : public RECT {
public:
    CRect() = default;
    CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    operator LPRECT() { return this; }
};

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    // The widget this window stands for; null before creation and after destruction.
    HWND GetSafeHwnd() const { return m_hWnd.data(); }
    QWidget* widget() const { return m_hWnd.data(); }
    BOOL Attach(HWND hWnd);
    HWND Detach();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The message goes to the window from the event loop, once the handler
    // at work has returned; none after the window is gone.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    void GetWindowText(CString& text) const;
    void SetWindowText(const CString& text);
    CWnd* GetDlgItem(int nID) const;
    // Checks the radio button nIDCheckButton of the run from nIDFirstButton
    // to nIDLastButton and clears the others; the checked one's ID, or 0.
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
    // The window is painted again (WM_PAINT) when the event loop next runs.
    void Invalidate(BOOL bErase = TRUE);

    // A modal message box owned by this window. Without a caption of its own
    // it bears the application's name. Returns the ID of the button pressed.
    int MessageBox(const char16_t* text, const char16_t* caption = nullptr, UINT type = MB_OK);

    void GetClientRect(LPRECT rect) const;
    BOOL IsIconic() const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    // Whether files dropped on the window (or on a control of it) come to it
    // as WM_DROPFILES.
    void DragAcceptFiles(BOOL bAccept = TRUE);

    // The window menu: the layer keeps it and opens it itself. bRevert TRUE
    // puts back the default menu and returns null.
    CMenu* GetSystemMenu(BOOL bRevert);
    // Opens the window menu at a position of the screen; a chosen entry goes
    // to the window as WM_SYSCOMMAND.
    void TrackSystemMenu(const QPoint& screenPos);

protected:
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();

    DECLARE_MESSAGE_MAP()

private:
    QPointer<QWidget> m_hWnd;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    std::unique_ptr<CMenu> systemMenu_;
    mutable std::vector<std::unique_ptr<CWnd>> itemWindows_;
};
