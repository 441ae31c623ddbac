#include "wnd.h"

#include "app.h"
#include "drop_files.h"
#include "menu.h"

#include <string>

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    Detach();
}

BOOL CWnd::Attach(HWND hWnd)
{
    if (hWnd == nullptr || m_hWnd != nullptr)
        return FALSE;
    m_hWnd = hWnd;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    m_hWnd = nullptr;
    systemMenu_.reset();
    if (layerMenu_ != nullptr) {
        ::DestroyMenu(layerMenu_);
        layerMenu_ = nullptr;
    }
    itemWindows_.clear();
    return hWnd;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED)
            return id;
    return 0;
}

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, result))
        return result;
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_hWnd == nullptr)
        return 0;
    const bool hasOwnMenu = (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_SYSMENU) != 0;
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU && lParam == VK_SPACE && !hasOwnMenu
        && layerMenu_ != nullptr) {
        POINT corner{0, 0};
        ::ClientToScreen(m_hWnd, &corner);
        TrackLayerMenu(corner);
        return 0;
    }
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

void CWnd::TrackLayerMenu(POINT screenPoint)
{
    if (layerMenu_ == nullptr)
        return;
    const UINT command = static_cast<UINT>(::TrackPopupMenu(
        layerMenu_, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN, screenPoint.x, screenPoint.y, 0,
        m_hWnd, nullptr));
    if (command != 0)
        SendMessage(WM_SYSCOMMAND, command, 0);
}

void CWnd::GetWindowText(CString& text) const
{
    const int length = m_hWnd != nullptr ? ::GetWindowTextLengthW(m_hWnd) : 0;
    std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
    const int copied = length > 0 ? ::GetWindowTextW(m_hWnd, WideText(buffer.data()), length + 1) : 0;
    buffer.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    text = CString(std::move(buffer));
}

void CWnd::SetWindowText(const CString& text)
{
    if (m_hWnd != nullptr)
        ::SetWindowTextW(m_hWnd, WideText(text.c_str()));
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    HWND control = m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, nID) : nullptr;
    if (control == nullptr)
        return nullptr;
    itemWindows_.push_back(std::make_unique<CWnd>());
    itemWindows_.back()->Attach(control);
    return itemWindows_.back().get();
}

int CWnd::MessageBox(const char16_t* text, const char16_t* caption, UINT type)
{
    return ::MessageBoxW(m_hWnd, WideText(text != nullptr ? text : u""),
                         WideText(caption != nullptr ? caption : AfxGetAppName()), type);
}

void CWnd::GetClientRect(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    *rect = RECT{0, 0, 0, 0};
    if (m_hWnd != nullptr)
        ::GetClientRect(m_hWnd, rect);
}

BOOL CWnd::IsIconic() const { return m_hWnd != nullptr && ::IsIconic(m_hWnd) ? TRUE : FALSE; }

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return reinterpret_cast<HICON>(::SendMessageW(m_hWnd, WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    if (m_hWnd != nullptr)
        ::DragAcceptFiles(m_hWnd, bAccept);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert)
{
    if (m_hWnd == nullptr)
        return nullptr;
    HMENU menu = ::GetSystemMenu(m_hWnd, bRevert);
    if (bRevert)
        return nullptr;
    if (menu == nullptr) {
        if (layerMenu_ == nullptr) {
            layerMenu_ = ::CreatePopupMenu();
            ::AppendMenuW(layerMenu_, MF_STRING, SC_CLOSE, L"閉じる(&C)\tAlt+F4");
        }
        menu = layerMenu_;
    }
    systemMenu_ = std::make_unique<CMenu>(menu);
    return systemMenu_.get();
}

void CWnd::OnSysCommand(UINT nID, LPARAM lParam) { DefWindowProc(WM_SYSCOMMAND, nID, lParam); }

void CWnd::OnPaint() { DefWindowProc(WM_PAINT, 0, 0); }

HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(DefWindowProc(WM_QUERYDRAGICON, 0, 0)); }

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()
