// The window side of Moxplay's start on Windows: the window is a Linux
// program for now, so the start says so and shows what works here.
#include "command_line.h"

#include <iostream>

int runWindow(int, char**, const Invocation&)
{
    std::cerr << "Moxplay: the player's window is a Linux program for now; on Windows Moxplay\n"
                 "turns a .mox file back into pictures and sound:\n"
                 "  Moxplay --frames file.mox folder     (PNG pictures)\n"
                 "  Moxplay --sound file.mox sound.wav   (a WAV file)\n"
                 "  Moxplay --info file.mox\n"
                 "(Moxplay --help tells the rest)\n";
    return 2;
}
