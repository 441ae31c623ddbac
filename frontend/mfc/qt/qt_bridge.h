// What the layer's parts share about its widgets: texts in both string types,
// the control ID and the CWnd a widget belongs to, and the behaviour of each
// kind of control.
#pragma once

#include "cstring_qt.h"
#include "wintypes.h"

#include <QString>

class CWnd;

namespace mfc {

int controlId(const QWidget& widget);
void setControlId(QWidget& widget, int id);
QWidget* findControl(const QWidget& dialog, int id);

CWnd* windowObject(const QWidget& widget);
void setWindowObject(QWidget& widget, CWnd* wnd);

QString windowText(const QWidget& widget);
void setWindowText(QWidget& widget, const QString& text);

// The default behaviour of a control for a message; false if the control
// does not know the message.
bool controlMessage(QWidget& widget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

} // namespace mfc
