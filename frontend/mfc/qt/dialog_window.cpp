#include "dialog_window.h"

#include "cstring_native.h"

#include "app.h"
#include "dc.h"
#include "drop_files.h"
#include "drop_files_qt.h"
#include "icon.h"
#include "qt_bridge.h"
#include "wnd.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSlider>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace mfc {
namespace {

Qt::WindowFlags dialogWindowFlags(DWORD style)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

// The template's widths suit the template's font. Where the substitute font
// writes a text wider, the control grows to the right (up to the dialog's
// edge) rather than clip it.
void widenToText(QWidget& control, int textWidth, int dialogWidth)
{
    QRect place = control.geometry();
    if (textWidth > place.width()) {
        place.setWidth(std::max(place.width(), std::min(textWidth, dialogWidth - place.left())));
        control.setGeometry(place);
    }
}

bool isDrag(const QEvent& event)
{
    return event.type() == QEvent::DragEnter || event.type() == QEvent::DragMove || event.type() == QEvent::Drop;
}

// The local files a drag carries; addresses of other kinds are no files.
// The path is taken from the address's own bytes: a name that is no UTF-8
// comes percent-encoded, and QUrl::toLocalFile would put U+FFFD in its place.
std::vector<CString> localFiles(const QMimeData& data)
{
    std::vector<CString> paths;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            paths.push_back(fromNativeBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())
                                                .toStdString()));
    return paths;
}

// The trackbar's code for what moved a slider, other than a drag.
UINT trackbarCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return TB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return TB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return TB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return TB_TOP;
    case QAbstractSlider::SliderToMaximum: return TB_BOTTOM;
    default: break;
    }
    return TB_LINEDOWN;
}

bool isAltSpace(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.key() == Qt::Key_Space && key.modifiers() == Qt::AltModifier;
}

} // namespace

DialogWindow::DialogWindow(CWnd& wnd, QWidget* parent, const DialogTemplate& dialogTemplate)
    : QDialog(parent, dialogWindowFlags(dialogTemplate.style)), wnd_(wnd)
{
    setWindowTitle(QString::fromStdU16String(dialogTemplate.caption != nullptr ? dialogTemplate.caption : u""));
    setFont(dialogFont(dialogTemplate));
    units_ = dialogBaseUnits(font());
    const QRect frame = dialogUnitsToPixels(dialogTemplate.x, dialogTemplate.y, dialogTemplate.cx,
                                            dialogTemplate.cy, units_);
    setFixedSize(frame.size());
    installEventFilter(this);

    for (const DialogItemTemplate& item : dialogTemplate.items) {
        QWidget* control = createControl(item);
        setControlId(*control, item.id);
        control->installEventFilter(this);
        if (item.style & WS_TABSTOP) {
            if (!tabStops_.empty())
                QWidget::setTabOrder(tabStops_.back(), control);
            tabStops_.push_back(control);
        }
        control->setVisible(item.style & WS_VISIBLE);
    }
}

QWidget* DialogWindow::createControl(const DialogItemTemplate& item)
{
    const QString text = QString::fromStdU16String(item.text != nullptr ? item.text : u"");
    const QRect place = dialogUnitsToPixels(item.x, item.y, item.cx, item.cy, units_);
    const Qt::FocusPolicy focus = item.style & WS_TABSTOP ? Qt::StrongFocus : Qt::ClickFocus;
    QWidget* control = nullptr;

    // Radio buttons are exclusive within a run that a WS_GROUP begins and
    // any other control ends, as in a dialog of Windows.
    const bool radio = item.windowClass == ControlClass::Button && (item.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
    if (!radio || (item.style & WS_GROUP))
        radioGroup_ = nullptr;

    switch (item.windowClass) {
    case ControlClass::Button: {
        QAbstractButton* button = nullptr;
        if ((item.style & BS_TYPEMASK) == BS_GROUPBOX) {
            // A frame with a title around the controls after it; it takes
            // neither the focus nor the mouse.
            auto* box = new QGroupBox(text, this);
            box->setAttribute(Qt::WA_TransparentForMouseEvents);
            box->setFocusPolicy(Qt::NoFocus);
            box->setGeometry(place);
            return box;
        }
        if ((item.style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
            button = new QCheckBox(text, this);
        } else if (radio) {
            auto* radioButton = new QRadioButton(text, this);
            if (radioGroup_ == nullptr)
                radioGroup_ = new QButtonGroup(this);
            radioGroup_->addButton(radioButton);
            button = radioButton;
        } else {
            auto* push = new QPushButton(text, this);
            push->setAutoDefault(true);
            push->setDefault((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            button = push;
        }
        connect(button, &QAbstractButton::clicked, this, [this, id = item.id, button] { sendCommand(id, button); });
        control = button;
        break;
    }
    case ControlClass::Edit: {
        auto* edit = new QLineEdit(text, this);
        edit->setFrame(item.style & WS_BORDER);
        control = edit;
        break;
    }
    case ControlClass::Trackbar: {
        // A trackbar's page is a fifth of its range until the program sets
        // one (qt_bridge.cpp keeps it so).
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setTickPosition(item.style & TBS_NOTICKS ? QSlider::NoTicks : QSlider::TicksBelow);
        slider->setRange(0, 100);
        slider->setPageStep(20);
        // A key or a click beside the handle moves it at once, a drag on
        // the way and where it is let go; each ends as on Windows, with
        // TB_ENDTRACK. The slider takes the new position only after this
        // signal, so it is taken here first: the parent asks for it.
        connect(slider, &QAbstractSlider::actionTriggered, this, [this, slider](int action) {
            if (action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderNoAction)
                return;
            slider->setValue(slider->sliderPosition());
            sendScroll(trackbarCode(action), 0, slider);
            sendScroll(TB_ENDTRACK, 0, slider);
        });
        // A drag tells of the handle's move before the slider takes it.
        connect(slider, &QAbstractSlider::sliderMoved, this, [this, slider](int position) {
            slider->setValue(position);
            sendScroll(TB_THUMBTRACK, position, slider);
        });
        connect(slider, &QAbstractSlider::sliderReleased, this, [this, slider] {
            sendScroll(TB_THUMBPOSITION, slider->value(), slider);
            sendScroll(TB_ENDTRACK, 0, slider);
        });
        control = slider;
        break;
    }
    case ControlClass::Static: {
        auto* label = new QLabel(this);
        if ((item.style & SS_TYPEMASK) == SS_ICON) {
            // An icon static takes the icon's own size, whatever the template says.
            const int size = GetSystemMetrics(SM_CXICON);
            if (const Icon* icon = AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(item.resourceId) : nullptr)
                label->setPixmap(QPixmap::fromImage(icon->image(size)));
            label->setGeometry(QRect(place.topLeft(), QSize(size, size)));
            return label;
        }
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        label->setText(text);
        label->setGeometry(place);
        widenToText(*label, label->fontMetrics().horizontalAdvance(text) + 1, width());
        return label;
    }
    }
    control->setFocusPolicy(focus);
    control->setGeometry(place);
    if (qobject_cast<QCheckBox*>(control) != nullptr || qobject_cast<QRadioButton*>(control) != nullptr)
        widenToText(*control, control->sizeHint().width(), width());
    return control;
}

QWidget* DialogWindow::firstTabStop() const { return tabStops_.empty() ? nullptr : tabStops_.front(); }

QRect DialogWindow::toPixels(short x, short y, short cx, short cy) const
{
    return dialogUnitsToPixels(x, y, cx, cy, units_);
}

int DialogWindow::defaultButtonId() const
{
    for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->isDefault())
            return controlId(*button);
    }
    return IDOK;
}

void DialogWindow::sendCommand(int id, QWidget* control)
{
    wnd_.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void DialogWindow::sendScroll(UINT code, int position, QWidget* control)
{
    wnd_.SendMessage(WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)),
                     reinterpret_cast<LPARAM>(control));
}

void DialogWindow::openSystemMenu()
{
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    wnd_.TrackSystemMenu(POINT{corner.x(), corner.y()});
}

void DialogWindow::reject() { sendCommand(IDCANCEL, findControl(*this, IDCANCEL)); }

void DialogWindow::paintEvent(QPaintEvent*) { wnd_.SendMessage(WM_PAINT); }

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A focused push button is the default one while it has the focus.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        const int id = focused != nullptr ? controlId(*focused) : defaultButtonId();
        sendCommand(id, findControl(*this, id));
        break;
    }
    default:
        QWidget::keyPressEvent(event);
    }
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // The close box is the window menu's Close; EndDialog decides whether the window goes.
    event->ignore();
    wnd_.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // Static texts let the mouse through to the dialog, as on Windows.
    QWidget* child = childAt(event->pos());
    if (child == nullptr || qobject_cast<QLabel*>(child) != nullptr)
        wnd_.TrackSystemMenu(POINT{event->globalPos().x(), event->globalPos().y()});
}

// A dialog that accepts files takes them wherever they are dropped on it,
// also on a control that would take a drop of its own (an edit box would
// insert the file's address as text). The files are read as the drag
// enters: some sources no longer hand their data over at the drop itself,
// and a drag's files do not change on the way.
bool DialogWindow::takeFileDrop(QEvent& event)
{
    auto& drag = static_cast<QDropEvent&>(event);
    if (event.type() == QEvent::DragEnter)
        draggedFiles_ = localFiles(*drag.mimeData());
    if (draggedFiles_.empty())
        return false;
    drag.setDropAction(Qt::CopyAction);
    drag.accept();
    if (event.type() == QEvent::Drop) {
        std::vector<CString> dropped = localFiles(*drag.mimeData());
        DropFiles files{dropped.empty() ? std::exchange(draggedFiles_, {}) : std::move(dropped)};
        draggedFiles_.clear();
        wnd_.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(static_cast<HDROP>(&files)));
    }
    return true;
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (isDrag(*event) && acceptDrops() && takeFileDrop(*event))
        return true;
    // Alt+Space belongs to the window menu, not to the focused control
    // (a push button would take the Space for a click).
    if (isAltSpace(*event)) {
        event->accept();
        if (event->type() == QEvent::KeyPress)
            openSystemMenu();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace mfc
