// The window on the Qt backend: a QWidget, with the behaviour of its kind
// of control (qt_bridge.h).
#include "wnd.h"

#include "app.h"
#include "icon.h"
#include "menu.h"
#include "menu_qt.h"
#include "qt_bridge.h"

#include <QMenu>
#include <QPointer>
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

// A guarded pointer: the widget may go (with its parent) before the object.
struct CWnd::Native {
    QPointer<QWidget> hWnd;
    // Set by WM_SETICON and read by GetIcon. The icons belong to whoever made them: nothing here
    // deletes one, and Detach only forgets them.
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
};

void CWnd::NativeDeleter::operator()(Native* native) const { delete native; }

CWnd::CWnd() : native_(new Native) {}

HWND CWnd::GetSafeHwnd() const { return native_->hWnd.data(); }

BOOL CWnd::Attach(HWND hWnd)
{
    // The guarded pointer turns null when its widget is destroyed, so an object whose window has
    // gone can be attached again without a Detach. One whose window still lives is refused.
    if (hWnd == nullptr || native_->hWnd != nullptr)
        return FALSE;
    native_->hWnd = hWnd;
    // The link back from the widget to its object. GetDlgItem finds an attached object through it,
    // and Detach checks it before undoing anything.
    mfc::setWindowObject(*hWnd, this);
    return TRUE;
}

// Gives the widget back alive, without destroying it, or null when there was none or it has
// already gone.
HWND CWnd::Detach()
{
    QWidget* widget = native_->hWnd.data();
    // The widget may name another object by now. Its link and its menu are then that object's and
    // must stay.
    if (widget != nullptr && mfc::windowObject(*widget) == this) {
        mfc::setWindowObject(*widget, nullptr);
        // The menu's triggered connection holds this object's address, so it must not outlive the
        // attachment. When the menu was never shown, findChild gives null and the delete does
        // nothing.
        delete widget->findChild<QMenu*>(QStringLiteral("mfc.systemMenu"), Qt::FindDirectChildrenOnly);
    }
    native_->hWnd = nullptr;
    // What belonged to the window goes with it.
    systemMenu_.reset();
    native_->bigIcon = nullptr;
    native_->smallIcon = nullptr;
    // Destroys the objects GetDlgItem made, so pointers it gave out for them must not be used
    // after this.
    itemWindows_.clear();
    return widget;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) { return WindowProc(message, wParam, lParam); }

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (native_->hWnd == nullptr)
        return FALSE;
    // Runs from the event loop after this call has returned. The widget is the timer's context, so
    // the message is dropped if the widget is destroyed first. This object, and anything lParam
    // points to, must still exist when it runs.
    QTimer::singleShot(0, native_->hWnd.data(), [this, message, wParam, lParam] { SendMessage(message, wParam, lParam); });
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    QWidget* widget = native_->hWnd.data();
    if (widget == nullptr)
        return 0;
    LRESULT result = 0;
    // The kind of control answers first. Only a message it leaves alone reaches the switch below.
    if (mfc::controlMessage(*widget, message, wParam, lParam, result))
        return result;

    switch (message) {
    case WM_SYSCOMMAND:
        // Moving, sizing and the like belong to the window manager.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessage(WM_CLOSE);
        return 0;
    case WM_SETICON: {
        HICON& slot = wParam == ICON_BIG ? native_->bigIcon : native_->smallIcon;
        HICON previous = slot;
        slot = reinterpret_cast<HICON>(lParam);
        // The widget shows one icon, and the big one wins: setting the small one while a big one
        // is set changes only what GetIcon(FALSE) returns. With both null the widget's own icon is
        // cleared.
        HICON shown = native_->bigIcon != nullptr ? native_->bigIcon : native_->smallIcon;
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
    text = native_->hWnd != nullptr ? mfc::fromQString(mfc::windowText(*native_->hWnd)) : CString();
}

void CWnd::SetWindowText(const CString& text)
{
    if (native_->hWnd != nullptr)
        mfc::setWindowText(*native_->hWnd, mfc::toQString(text));
}

// Prefers the object already attached to the control, such as a dialog's member. Otherwise it
// makes one and keeps it in itemWindows_, where Attach links it to the control, so the next call
// for the same ID returns the same object. The caller doesn't own the result.
CWnd* CWnd::GetDlgItem(int nID) const
{
    if (native_->hWnd == nullptr)
        return nullptr;
    QWidget* control = mfc::findControl(*native_->hWnd, nID);
    if (control == nullptr)
        return nullptr;
    if (CWnd* attached = mfc::windowObject(*control))
        return attached;
    itemWindows_.push_back(std::make_unique<CWnd>());
    itemWindows_.back()->Attach(control);
    return itemWindows_.back().get();
}

int CWnd::GetDlgCtrlID() const { return native_->hWnd != nullptr ? mfc::controlId(*native_->hWnd) : 0; }

CWnd* CWnd::GetDlgItemOfHandle(HWND hWnd) const
{
    // Only a direct child passes. A window of another parent, or one without a parent, gives null.
    if (hWnd == nullptr || native_->hWnd == nullptr || hWnd->parentWidget() != native_->hWnd)
        return nullptr;
    return GetDlgItem(mfc::controlId(*hWnd));
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    // Both ends are included and IDs without a control are skipped. For 10 to 12 with 11 to check,
    // 10 and 12 are cleared and 11 is set; an ID outside the range clears them all.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (CWnd* button = GetDlgItem(id))
            button->SendMessage(BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    // The lowest checked ID wins, and 0 means that none is checked.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (CWnd* button = GetDlgItem(id); button != nullptr && button->SendMessage(BM_GETCHECK) == BST_CHECKED)
            return id;
    return 0;
}

void CWnd::Invalidate(BOOL)
{
    if (native_->hWnd != nullptr)
        native_->hWnd->update();
}

int CWnd::MessageBox(const char16_t* text, const char16_t* caption, UINT)
{
    const QString title = QString::fromStdU16String(caption != nullptr ? caption : AfxGetAppName());
    QMessageBox box(QMessageBox::NoIcon, title, QString::fromStdU16String(text != nullptr ? text : u""),
                    QMessageBox::Ok, native_->hWnd.data());
    // Runs its own event loop until the box is closed, so posted messages and timers are still
    // delivered while the caller waits here.
    box.exec();
    return IDOK;
}

void CWnd::GetClientRect(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    *rect = RECT{};
    if (native_->hWnd != nullptr) {
        rect->right = native_->hWnd->width();
        rect->bottom = native_->hWnd->height();
    }
}

// Asks the top-level window, so a control inside a minimized dialog also counts as minimized.
BOOL CWnd::IsIconic() const { return native_->hWnd != nullptr && native_->hWnd->window()->isMinimized() ? TRUE : FALSE; }

HICON CWnd::GetIcon(BOOL bBigIcon) const { return bBigIcon ? native_->bigIcon : native_->smallIcon; }

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    if (native_->hWnd != nullptr)
        native_->hWnd->setAcceptDrops(bAccept != FALSE);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert)
{
    // Reverting destroys the menu, and with it any pointer given out earlier. The next call with
    // FALSE builds the default one afresh.
    if (bRevert) {
        systemMenu_.reset();
        return nullptr;
    }
    if (systemMenu_ == nullptr)
        systemMenu_ = defaultSystemMenu();
    return systemMenu_.get();
}

void CWnd::TrackSystemMenu(POINT screenPoint)
{
    if (native_->hWnd == nullptr)
        return;
    // The popup is made once for each widget and found again by its name, so the connection below
    // is made only once and a choice sends a single WM_SYSCOMMAND.
    auto* menu = native_->hWnd->findChild<QMenu*>(QStringLiteral("mfc.systemMenu"), Qt::FindDirectChildrenOnly);
    if (menu == nullptr) {
        menu = new QMenu(native_->hWnd.data());
        menu->setObjectName(QStringLiteral("mfc.systemMenu"));
        QObject::connect(menu, &QMenu::triggered, menu, [this](QAction* action) {
            SendMessage(WM_SYSCOMMAND, action->data().toUInt(), 0);
        });
    }
    // Refilled at each showing, so changes made to the CMenu since the last time appear. Each
    // action carries its item's ID as data: choosing the default item sends SC_CLOSE, which
    // DefWindowProc turns into WM_CLOSE.
    menu->clear();
    for (const mfc::MenuItem& item : GetSystemMenu(FALSE)->native_->items) {
        if (item.flags & MF_SEPARATOR)
            menu->addSeparator();
        else
            menu->addAction(mfc::toQString(item.text))->setData(item.id);
    }
    // Returns at once. The choice arrives later, from the event loop.
    menu->popup(QPoint(screenPoint.x, screenPoint.y));
}
