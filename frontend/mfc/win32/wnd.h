// CWnd: a window of the system, by its handle. Messages sent to it go
// through its message map first, then to the system's default processing.
#pragma once

#include "wintypes.h"

#include "cstring.h"
#include "message_map.h"

#include <memory>
#include <vector>

class CMenu;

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

    HWND GetSafeHwnd() const { return m_hWnd; }
    BOOL Attach(HWND hWnd);
    HWND Detach();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Into the window's queue: handled once the handler at work has returned.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The message map, then DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    void GetWindowText(CString& text) const;
    void SetWindowText(const CString& text);
    CWnd* GetDlgItem(int nID) const;

    // The radio buttons with IDs first..last, one of them checked; the ID
    // of the checked one, 0 when none is.
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;

    // The whole client area is painted anew.
    void Invalidate(BOOL bErase = TRUE);

    // A modal message box owned by this window. Without a caption of its own
    // it bears the application's name. Returns the ID of the button pressed.
    int MessageBox(const char16_t* text, const char16_t* caption = nullptr, UINT type = MB_OK);

    void GetClientRect(LPRECT rect) const;
    BOOL IsIconic() const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    void DragAcceptFiles(BOOL bAccept = TRUE);

    // The window menu. A window whose style has no window menu (no
    // WS_SYSMENU) gets one of the layer's, which the right mouse button on
    // the window and Alt+Space open.
    CMenu* GetSystemMenu(BOOL bRevert);

    HWND m_hWnd = nullptr;

protected:
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Opens the layer's window menu at a point of the screen; the command
    // chosen goes to the window as WM_SYSCOMMAND.
    void TrackLayerMenu(POINT screenPoint);

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();

    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CMenu> systemMenu_;
    HMENU layerMenu_ = nullptr;  // owned: the window menu of a window without one
    mutable std::vector<std::unique_ptr<CWnd>> itemWindows_;
};
