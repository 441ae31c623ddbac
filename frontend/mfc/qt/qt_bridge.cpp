#include "qt_bridge.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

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
        if (child->property(controlIdProperty).isValid() && controlId(*child) == id)
            return child;
    }
    return nullptr;
}

CWnd* windowObject(const QWidget& widget)
{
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

bool controlMessage(QWidget& widget, UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    auto* button = qobject_cast<QAbstractButton*>(&widget);
    if (button == nullptr)
        return false;
    switch (message) {
    case BM_GETCHECK:
        result = button->isCheckable() && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return true;
    case BM_SETCHECK:
        if (button->isCheckable())
            button->setChecked(wParam == static_cast<WPARAM>(BST_CHECKED));
        result = 0;
        return true;
    default:
        return false;
    }
}

} // namespace mfc
