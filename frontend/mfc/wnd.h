// CWnd: a window of the layer, by its handle: a Qt widget on the Qt backend,
// the system's window on Windows (wintypes.h says which). Messages sent to it
// go through its message map first and then to the default behaviour of its
// kind of window.
#pragma once

#include "cstring.h"
#include "message_map.h"
#include "wintypes.h"

#include <memory>
#include <vector>

class CMenu;
class CWnd;

// The layer has no scroll bars of its own: what sends WM_HSCROLL is a
// trackbar, and OnHScroll gets it as the window it is.
using CScrollBar = CWnd;

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    operator LPRECT() { return this; }
};

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    // The window this object stands for; null before creation and after
    // destruction.
    HWND GetSafeHwnd() const;
    BOOL Attach(HWND hWnd);
    HWND Detach();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The message goes to the window from the event loop, once the handler
    // at work has returned.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The message map, then DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    void GetWindowText(CString& text) const;
    void SetWindowText(const CString& text);
    CWnd* GetDlgItem(int nID) const;
    // The ID of this window as a control of a dialog; 0 for none.
    int GetDlgCtrlID() const;
    // The control of this window that has that handle, as GetDlgItem gives
    // it; null for none.
    CWnd* GetDlgItemOfHandle(HWND hWnd) const;
    // Checks the radio button nIDCheckButton of the run from nIDFirstButton
    // to nIDLastButton and clears the others; the checked one's ID, or 0.
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
    // The whole client area is painted anew (WM_PAINT) when the event loop
    // next runs.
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

    // The window menu. A window without one of the system's (on Windows: no
    // WS_SYSMENU; on the Qt backend: every window) gets one of the layer's,
    // which the layer opens itself. bRevert TRUE puts back the default menu
    // and returns null.
    CMenu* GetSystemMenu(BOOL bRevert);
    // Opens the layer's window menu at a point of the screen; the entry
    // chosen goes to the window as WM_SYSCOMMAND.
    void TrackSystemMenu(POINT screenPoint);

protected:
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();

    DECLARE_MESSAGE_MAP()

private:
    // What the backend keeps of the window: the handle and what goes with it
    // (the icons set on a widget, the layer's own window menu on Windows).
    struct Native;
    struct NativeDeleter {
        void operator()(Native* native) const;
    };

    std::unique_ptr<Native, NativeDeleter> native_;
    std::unique_ptr<CMenu> systemMenu_;
    mutable std::vector<std::unique_ptr<CWnd>> itemWindows_;
};
