// Driving the real dialogs from a test: run one modally with the test's steps
// inside its modal loop, and answer the modal windows those steps open.
#pragma once

#include "mfc.h"

#include <QWidget>

#include <functional>

namespace reelwright_test {

// DoModal's result when the steps left the dialog open and the driver ended it.
constexpr INT_PTR leftOpen = 4242;

// Runs the dialog modally; steps run inside its modal loop. A dialog still
// open when they return is ended with leftOpen. Returns DoModal's result.
INT_PTR runModal(CDialog& dialog, const std::function<void()>& steps);

// Arms an answer for the next modal window: answer gets it once it is open,
// or null if control went back to an event loop without one opening (at the
// latest when runModal returns).
void whenModalOpens(std::function<void(QWidget* modal)> answer);

QWidget* control(const CWnd& dialog, int id);
// The control that has the focus within the dialog's window.
QWidget* focused(const CWnd& dialog);
int focusedId(const CWnd& dialog);

} // namespace reelwright_test
