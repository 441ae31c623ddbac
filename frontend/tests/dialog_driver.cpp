/*
 * Puts test code on zero-delay timers so that it runs inside a modal loop that blocks its caller.
 * runModal queues the steps before DoModal, and a step calls whenModalOpens before the action that
 * opens a further window.
 */
#include "dialog_driver.h"

#include "qt_bridge.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace reelwright_test {

INT_PTR runModal(CDialog& dialog, const std::function<void()>& steps)
{
    // If DoModal returns without running a loop, processEvents below fires this while both
    // references are still valid.
    QTimer::singleShot(0, [&dialog, &steps] {
        if (dialog.GetSafeHwnd() == nullptr) {
            ADD_FAILURE() << "the dialog did not open";
            return;
        }
        steps();
        if (dialog.GetSafeHwnd() != nullptr && dialog.GetSafeHwnd()->isVisible())
            dialog.EndDialog(static_cast<int>(leftOpen));
    });
    const INT_PTR result = dialog.DoModal();
    // Answers armed for modal windows that never opened are dropped here.
    QCoreApplication::processEvents();
    return result;
}

void whenModalOpens(std::function<void(QWidget* modal)> answer)
{
    // Remembers the modal window active at arming, so the dialog already running is not taken for
    // a new one.
    QTimer::singleShot(0, [answer = std::move(answer), before = QPointer<QWidget>(QApplication::activeModalWidget())] {
        QWidget* now = QApplication::activeModalWidget();
        answer(now != before ? now : nullptr);
    });
}

QWidget* control(const CWnd& dialog, int id)
{
    CWnd* item = dialog.GetDlgItem(id);
    return item != nullptr ? item->GetSafeHwnd() : nullptr;
}

QWidget* focused(const CWnd& dialog)
{
    return dialog.GetSafeHwnd() != nullptr ? dialog.GetSafeHwnd()->focusWidget() : nullptr;
}

int focusedId(const CWnd& dialog)
{
    QWidget* widget = focused(dialog);
    return widget != nullptr ? mfc::controlId(*widget) : 0;
}

} // namespace reelwright_test
