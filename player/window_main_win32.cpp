// The window side of Moxplay's start on Windows. Moxplay.exe is a windowed
// program and has no console; Moxplay.com, the console program a prompt
// runs, started from Explorer gets a console of its own, which the window
// has no use for: it goes.
#include "command_line.h"
#include "player_window_win32.h"

#include <windows.h>

namespace {

void releaseOwnConsole()
{
    // A prompt shares its console with us: that one stays.
    DWORD processes[2] = {};
    if (GetConsoleProcessList(processes, 2) == 1)
        FreeConsole();
}

}  // namespace

int runWindow(int, char**, const Invocation& invocation)
{
    releaseOwnConsole();
    WindowStart start;
    start.file = invocation.file;
    start.layout = invocation.layout;
    if (invocation.files.size() == 2)
        start.comparedFile = invocation.files[1];
    return runPlayerWindow(start);
}
