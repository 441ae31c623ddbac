/*
 * Ties Qt widgets to the Windows-shaped layer. The control ID and the CWnd of a widget are kept as
 * dynamic properties on the widget itself, so no separate table has to follow its lifetime. Texts
 * go to the property that suits the kind of widget. controlMessage answers button and trackbar
 * messages by calling the Qt widget, and returns false for what it does not handle.
 */
#include "qt_bridge.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace mfc {
namespace {

constexpr const char* controlIdProperty = "mfc.controlId";
constexpr const char* windowObjectProperty = "mfc.window";

} // namespace

int controlId(const QWidget& widget)
{
    const QVariant id = widget.property(controlIdProperty);
    return id.isValid() ? id.toInt() : 0;
}

void setControlId(QWidget& widget, int id) { widget.setProperty(controlIdProperty, id); }

QWidget* findControl(const QWidget& dialog, int id)
{
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // controlId gives 0 for a widget without an ID, so the property is tested first; otherwise
        // a search for 0 would find such a widget.
        if (child->property(controlIdProperty).isValid() && controlId(*child) == id)
            return child;
    }
    return nullptr;
}

CWnd* windowObject(const QWidget& widget)
{
    // The pointer is stored as an integer, which a QVariant holds without a registered type. A
    // widget without the property gives 0, and so null. The property does not own the CWnd.
    return reinterpret_cast<CWnd*>(widget.property(windowObjectProperty).value<quintptr>());
}

void setWindowObject(QWidget& widget, CWnd* wnd)
{
    widget.setProperty(windowObjectProperty, QVariant::fromValue(reinterpret_cast<quintptr>(wnd)));
}

QString windowText(const QWidget& widget)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
        return edit->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    // Any other widget, a dialog for one, has its window title as its text; setWindowText makes
    // the same choice.
    return widget.windowTitle();
}

void setWindowText(QWidget& widget, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(&widget))
        edit->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(&widget))
        label->setText(text);
    else
        widget.setWindowTitle(text);
}

namespace {

// The page a trackbar keeps until the program sets one: a fifth of its range.
constexpr const char* ownPageProperty = "mfc.ownPage";

void setTrackbarRange(QSlider& slider, int minimum, int maximum)
{
    slider.setRange(minimum, maximum);
    // The page follows the range until TBM_SETPAGESIZE sets the mark. A range of 0 to 100 gives
    // 20; for 0 to 3 the division gives 0, and max raises it to 1.
    if (!slider.property(ownPageProperty).toBool())
        slider.setPageStep(std::max(1, (slider.maximum() - slider.minimum()) / 5));
}

bool trackbarMessage(QSlider& slider, UINT message, WPARAM, LPARAM lParam, LRESULT& result)
{
    result = 0;
    const int value = static_cast<int>(lParam);
    switch (message) {
    case TBM_GETPOS: result = slider.value(); return true;
    case TBM_GETRANGEMIN: result = slider.minimum(); return true;
    case TBM_GETRANGEMAX: result = slider.maximum(); return true;
    case TBM_GETPAGESIZE: result = slider.pageStep(); return true;
    case TBM_GETLINESIZE: result = slider.singleStep(); return true;
    case TBM_SETPOS: {
        // The program's own setting notifies nobody.
        const QSignalBlocker quiet(slider);
        slider.setValue(value);
        return true;
    }
    case TBM_SETRANGE:
        // Both ends are packed into lParam as 16-bit words. The casts to short bring back the
        // sign: the low word 0xFFF6 is -10, not 65526.
        setTrackbarRange(slider, static_cast<short>(LOWORD(static_cast<WPARAM>(lParam))),
                         static_cast<short>(HIWORD(static_cast<WPARAM>(lParam))));
        return true;
    // A minimum above the maximum takes the maximum along: 120 on a range of 0 to 100 gives 120 to
    // 120. TBM_SETRANGEMAX does the same downwards with the minimum.
    case TBM_SETRANGEMIN: setTrackbarRange(slider, value, std::max(value, slider.maximum())); return true;
    case TBM_SETRANGEMAX: setTrackbarRange(slider, std::min(value, slider.minimum()), value); return true;
    case TBM_SETPAGESIZE:
        // The old page is read before the new one is set, as it is the answer to the message. The
        // mark then keeps later range changes from replacing the program's page.
        result = slider.pageStep();
        slider.setPageStep(value);
        slider.setProperty(ownPageProperty, true);
        return true;
    case TBM_SETLINESIZE:
        result = slider.singleStep();
        slider.setSingleStep(value);
        return true;
    default: return false;
    }
}

} // namespace

bool controlMessage(QWidget& widget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (auto* slider = qobject_cast<QSlider*>(&widget))
        return trackbarMessage(*slider, message, wParam, lParam, result);
    auto* button = qobject_cast<QAbstractButton*>(&widget);
    if (button == nullptr)
        return false;
    switch (message) {
    case BM_GETCHECK:
        result = button->isCheckable() && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return true;
    case BM_SETCHECK:
        // A button that cannot be checked ignores the request, but the message still counts as
        // handled.
        if (button->isCheckable())
            button->setChecked(wParam == static_cast<WPARAM>(BST_CHECKED));
        result = 0;
        return true;
    default:
        return false;
    }
}

} // namespace mfc
