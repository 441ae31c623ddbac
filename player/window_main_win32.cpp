// The window side of Moxplay's start on Windows: the window is a Linux
// program for now, so the start says so and shows what works here.
#include "command_line.h"
#include "console_window.h"

#include <iostream>

int runWindow(int argc, char**, const Invocation&)
{
    std::cerr << "Moxplay: the player's window is a Linux program for now. On Windows Moxplay\n"
                 "turns a .mox file back into pictures and sound:\n"
                 "  Moxplay --frames clip clip.mox     (clip00001.png, clip00002.png, ...)\n"
                 "  Moxplay --sound clip.wav clip.mox  (its sound track as a WAV file)\n"
                 "  Moxplay --info clip.mox\n"
                 "(Moxplay --help tells the rest)\n";
    std::cerr.flush();
    holdOwnConsoleWindow(L"Moxplay", argc <= 1);
    return 2;
}
