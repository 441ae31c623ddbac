// The window on Windows: the system's, by its handle.
#include "wnd.h"

#include "app.h"
#include "drop_files.h"
#include "menu.h"
#include "menu_win32.h"

#include <string>

struct CWnd::Native {
    HWND hWnd = nullptr;
    HMENU layerMenu = nullptr;  // owned: the window menu of a window without one
};

// Defined here because Native is complete only in this file; others see just its declaration.
void CWnd::NativeDeleter::operator()(Native* native) const { delete native; }

CWnd::CWnd() : native_(new Native) {}

HWND CWnd::GetSafeHwnd() const { return native_->hWnd; }

BOOL CWnd::Attach(HWND hWnd)
{
    // An object stands for one window at a time: a second Attach fails until Detach has let go of
    // the first handle.
    if (hWnd == nullptr || native_->hWnd != nullptr)
        return FALSE;
    native_->hWnd = hWnd;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = native_->hWnd;
    native_->hWnd = nullptr;
    // The CMenu goes before the layer's menu is destroyed, so it never holds a dead handle. The
    // window itself is left alone and its handle goes back to the caller.
    systemMenu_.reset();
    if (native_->layerMenu != nullptr) {
        ::DestroyMenu(native_->layerMenu);
        native_->layerMenu = nullptr;
    }
    // Pointers handed out by GetDlgItem and GetDlgItemOfHandle end here.
    itemWindows_.clear();
    return hWnd;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(native_->hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(native_->hWnd, message, wParam, lParam);
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    ::CheckRadioButton(native_->hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    // The lowest checked ID wins; a range whose last ID is below its first gives 0.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (::IsDlgButtonChecked(native_->hWnd, id) == BST_CHECKED)
            return id;
    return 0;
}

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(native_->hWnd, nullptr, bErase); }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (native_->hWnd == nullptr)
        return 0;
    const bool hasOwnMenu = (::GetWindowLongW(native_->hWnd, GWL_STYLE) & WS_SYSMENU) != 0;
    // Windows uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are masked off
    // before comparing: 0xF103 counts as SC_KEYMENU, 0xF100. For that command lParam is the key's
    // character, here the space of Alt+Space.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU && lParam == VK_SPACE && !hasOwnMenu
        && native_->layerMenu != nullptr) {
        // The menu opens at the top left of the client area, its point (0, 0) turned into screen
        // coordinates.
        POINT corner{0, 0};
        ::ClientToScreen(native_->hWnd, &corner);
        TrackSystemMenu(corner);
        return 0;
    }
    return ::DefWindowProcW(native_->hWnd, message, wParam, lParam);
}

void CWnd::TrackSystemMenu(POINT screenPoint)
{
    if (native_->layerMenu == nullptr)
        return;
    // TPM_RETURNCMD makes the call return the chosen ID, or 0 if the menu was dismissed, and
    // TPM_NONOTIFY keeps the menu from sending messages of its own. The choice is then sent as
    // WM_SYSCOMMAND, as if from a system menu.
    const UINT command = static_cast<UINT>(::TrackPopupMenu(
        native_->layerMenu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN, screenPoint.x, screenPoint.y, 0,
        native_->hWnd, nullptr));
    if (command != 0)
        SendMessage(WM_SYSCOMMAND, command, 0);
}

void CWnd::GetWindowText(CString& text) const
{
    const int length = native_->hWnd != nullptr ? ::GetWindowTextLengthW(native_->hWnd) : 0;
    // One unit more for the terminating zero: "abc" needs 4 units and 3 are copied. The length
    // asked for beforehand may be more than the text has, so the buffer is cut to what was copied.
    std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
    const int copied = length > 0 ? ::GetWindowTextW(native_->hWnd, WideText(buffer.data()), length + 1) : 0;
    buffer.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    text = CString(std::move(buffer));
}

void CWnd::SetWindowText(const CString& text)
{
    if (native_->hWnd != nullptr)
        ::SetWindowTextW(native_->hWnd, WideText(text.c_str()));
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    HWND control = native_->hWnd != nullptr ? ::GetDlgItem(native_->hWnd, nID) : nullptr;
    if (control == nullptr)
        return nullptr;
    // Each call makes a new CWnd, even for the same ID, owned by this window until Detach; callers
    // must not delete it. The vector holds pointers, so earlier results stay valid as it grows.
    itemWindows_.push_back(std::make_unique<CWnd>());
    itemWindows_.back()->Attach(control);
    return itemWindows_.back().get();
}

int CWnd::GetDlgCtrlID() const { return native_->hWnd != nullptr ? ::GetDlgCtrlID(native_->hWnd) : 0; }

CWnd* CWnd::GetDlgItemOfHandle(HWND hWnd) const
{
    // Only a window whose parent is this one passes; a control nested inside another control gives
    // null.
    if (hWnd == nullptr || native_->hWnd == nullptr || ::GetParent(hWnd) != native_->hWnd)
        return nullptr;
    return GetDlgItem(::GetDlgCtrlID(hWnd));
}

int CWnd::MessageBox(const char16_t* text, const char16_t* caption, UINT type)
{
    // A null caption becomes the application's name, while an empty one is passed on as it is.
    return ::MessageBoxW(native_->hWnd, WideText(text != nullptr ? text : u""),
                         WideText(caption != nullptr ? caption : AfxGetAppName()), type);
}

void CWnd::GetClientRect(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    *rect = RECT{0, 0, 0, 0};
    if (native_->hWnd != nullptr)
        ::GetClientRect(native_->hWnd, rect);
}

BOOL CWnd::IsIconic() const { return native_->hWnd != nullptr && ::IsIconic(native_->hWnd) ? TRUE : FALSE; }

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return reinterpret_cast<HICON>(::SendMessageW(native_->hWnd, WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    if (native_->hWnd != nullptr)
        ::DragAcceptFiles(native_->hWnd, bAccept);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert)
{
    if (native_->hWnd == nullptr)
        return nullptr;
    HMENU menu = ::GetSystemMenu(native_->hWnd, bRevert);
    // Reverting returns null even for a window with the layer's menu, which is kept unchanged.
    if (bRevert)
        return nullptr;
    if (menu == nullptr) {
        // Made once and reused, so entries the program appends are still there on the next call.
        if (native_->layerMenu == nullptr) {
            native_->layerMenu = ::CreatePopupMenu();
            ::AppendMenuW(native_->layerMenu, MF_STRING, SC_CLOSE, L"閉じる(&C)\tAlt+F4");
        }
        menu = native_->layerMenu;
    }
    // Replaces the CMenu of the previous call, so a pointer from that call must no longer be used.
    // The menu behind it lives on, as a CMenu does not destroy its handle.
    systemMenu_ = std::make_unique<CMenu>();
    systemMenu_->native_->hMenu = menu;
    return systemMenu_.get();
}
