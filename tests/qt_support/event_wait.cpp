/*
 * Checks the condition, then runs a local event loop for about 5 ms so that pending events are
 * delivered between checks.
 */
#include "event_wait.h"

#include <QEventLoop>
#include <QTimer>

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
