#include "wnd.h"

#include "app.h"
#include "icon.h"
#include "menu.h"
#include "qt_bridge.h"

#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QPainter>

namespace {

// The window menu a window starts with.
std::unique_ptr<CMenu> defaultSystemMenu()
{
    auto menu = std::make_unique<CMenu>();
    menu->AppendMenu(MF_STRING, SC_CLOSE, u"閉じる(&C)\tAlt+F4");
    return menu;
}

} // namespace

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
    mfc::setWindowObject(*hWnd, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    QWidget* widget = m_hWnd.data();
    if (widget != nullptr && mfc::windowObject(*widget) == this) {
        mfc::setWindowObject(*widget, nullptr);
        delete widget->findChild<QMenu*>(QStringLiteral("mfc.systemMenu"), Qt::FindDirectChildrenOnly);
    }
    m_hWnd = nullptr;
    // What belonged to the window goes with it.
    systemMenu_.reset();
    bigIcon_ = nullptr;
    smallIcon_ = nullptr;
    itemWindows_.clear();
    return widget;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) { return WindowProc(message, wParam, lParam); }

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_hWnd == nullptr)
        return FALSE;
    QTimer::singleShot(0, m_hWnd.data(), [this, message, wParam, lParam] { SendMessage(message, wParam, lParam); });
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, result))
        return result;
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    QWidget* widget = m_hWnd.data();
    if (widget == nullptr)
        return 0;
    LRESULT result = 0;
    if (mfc::controlMessage(*widget, message, wParam, lParam, result))
        return result;

    switch (message) {
    case WM_SYSCOMMAND:
        // Moving, sizing and the like belong to the window manager.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessage(WM_CLOSE);
        return 0;
    case WM_SETICON: {
        HICON& slot = wParam == ICON_BIG ? bigIcon_ : smallIcon_;
        HICON previous = slot;
        slot = reinterpret_cast<HICON>(lParam);
        HICON shown = bigIcon_ != nullptr ? bigIcon_ : smallIcon_;
        widget->setWindowIcon(shown != nullptr ? shown->toQIcon() : QIcon());
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_ICONERASEBKGND:
        if (auto* painter = reinterpret_cast<QPainter*>(wParam); painter != nullptr) {
            painter->fillRect(widget->rect(), widget->palette().window());
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

void CWnd::GetWindowText(CString& text) const
{
    text = m_hWnd != nullptr ? mfc::fromQString(mfc::windowText(*m_hWnd)) : CString();
}

void CWnd::SetWindowText(const CString& text)
{
    if (m_hWnd != nullptr)
        mfc::setWindowText(*m_hWnd, mfc::toQString(text));
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    if (m_hWnd == nullptr)
        return nullptr;
    QWidget* control = mfc::findControl(*m_hWnd, nID);
    if (control == nullptr)
        return nullptr;
    if (CWnd* attached = mfc::windowObject(*control))
        return attached;
    itemWindows_.push_back(std::make_unique<CWnd>());
    itemWindows_.back()->Attach(control);
    return itemWindows_.back().get();
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (CWnd* button = GetDlgItem(id))
            button->SendMessage(BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (CWnd* button = GetDlgItem(id); button != nullptr && button->SendMessage(BM_GETCHECK) == BST_CHECKED)
            return id;
    return 0;
}

void CWnd::Invalidate(BOOL)
{
    if (m_hWnd != nullptr)
        m_hWnd->update();
}

int CWnd::MessageBox(const char16_t* text, const char16_t* caption, UINT)
{
    const QString title = QString::fromStdU16String(caption != nullptr ? caption : AfxGetAppName());
    QMessageBox box(QMessageBox::NoIcon, title, QString::fromStdU16String(text != nullptr ? text : u""),
                    QMessageBox::Ok, m_hWnd.data());
    box.exec();
    return IDOK;
}

void CWnd::GetClientRect(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    *rect = RECT{};
    if (m_hWnd != nullptr) {
        rect->right = m_hWnd->width();
        rect->bottom = m_hWnd->height();
    }
}

BOOL CWnd::IsIconic() const { return m_hWnd != nullptr && m_hWnd->window()->isMinimized() ? TRUE : FALSE; }

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const { return bBigIcon ? bigIcon_ : smallIcon_; }

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    if (m_hWnd != nullptr)
        m_hWnd->setAcceptDrops(bAccept != FALSE);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert)
{
    if (bRevert) {
        systemMenu_.reset();
        return nullptr;
    }
    if (systemMenu_ == nullptr)
        systemMenu_ = defaultSystemMenu();
    return systemMenu_.get();
}

void CWnd::TrackSystemMenu(const QPoint& screenPos)
{
    if (m_hWnd == nullptr)
        return;
    auto* menu = m_hWnd->findChild<QMenu*>(QStringLiteral("mfc.systemMenu"), Qt::FindDirectChildrenOnly);
    if (menu == nullptr) {
        menu = new QMenu(m_hWnd.data());
        menu->setObjectName(QStringLiteral("mfc.systemMenu"));
        QObject::connect(menu, &QMenu::triggered, menu, [this](QAction* action) {
            SendMessage(WM_SYSCOMMAND, action->data().toUInt(), 0);
        });
    }
    menu->clear();
    for (const CMenu::Item& item : GetSystemMenu(FALSE)->items()) {
        if (item.flags & MF_SEPARATOR)
            menu->addSeparator();
        else
            menu->addAction(mfc::toQString(item.text))->setData(item.id);
    }
    menu->popup(screenPos);
}

void CWnd::OnSysCommand(UINT nID, LPARAM lParam) { DefWindowProc(WM_SYSCOMMAND, nID, lParam); }

void CWnd::OnPaint() { DefWindowProc(WM_PAINT, 0, 0); }

HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(DefWindowProc(WM_QUERYDRAGICON, 0, 0)); }

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()
