#include "display_probe.h"

#include <QByteArray>
#include <QString>

#include <xcb/xcb.h>

namespace mfc {
namespace {

// Qt on Linux opens an X display unless told otherwise or offered a Wayland
// one, which it tries first when it is named.
bool qtWillUseX11()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool xcbPlatform = platform.isEmpty() || platform == QLatin1String("xcb") ||
                             platform.startsWith(QLatin1String("xcb:"));
    return xcbPlatform && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Connects as Qt would (the same library, the same authority file) and
// leaves again: a stale socket, a host that refuses or a display that turns
// the program away all fail here.
bool x11DisplayAnswers(const QByteArray& display)
{
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

} // namespace

std::string missingDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return "DISPLAY and WAYLAND_DISPLAY are empty";
    if (!qtWillUseX11())
        return {};
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return "DISPLAY is empty";
    if (!x11DisplayAnswers(display))
        return "cannot connect to DISPLAY=" + display.toStdString();
    return {};
}

} // namespace mfc
