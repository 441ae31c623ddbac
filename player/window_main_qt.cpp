// The window side of Moxplay's start: Qt, the audio device, the window.
#include "command_line.h"
#include "player_window_qt.h"
#include "playback_clock.h"
#include "sound_output.h"

#include <QApplication>
#include <QIcon>

int runWindow(int argc, char** argv, const Invocation& invocation)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Moxplay"));
    QApplication::setDesktopFileName(QStringLiteral("moxplay"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/moxplay/moxplay-256.png")));
    // Widgets need a live QApplication, so the window is declared after it and destroyed before
    // it.
    PlayerWindow window(std::make_unique<SteadyClock>(), std::make_unique<DeviceSoundOutput>());
    window.show();
    if (!invocation.file.empty())
        window.openNativeFile(invocation.file, invocation.layout);
    // Only exactly two files make a comparison; the second is opened after the first.
    if (invocation.files.size() == 2)
        window.openComparedNativeFile(invocation.files[1]);
    // Blocks until the application quits; its exit code becomes the result.
    return QApplication::exec();
}
