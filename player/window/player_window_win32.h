// Moxplay's window on Windows: plain Win32 over the playback core. The
// frames painted with GDI at a whole zoom over black, a trackbar, the
// buttons and a menu from the shared command table, and the status bar;
// a timer drives the core and waveOut paces it as the Linux window's
// sound does. Names are UTF-8 inside, wide at the system.
#pragma once

#include "layout_detection.h"

#include <optional>
#include <string>

struct WindowStart {
    std::string file;          // empty: the window opens empty
    std::string comparedFile;  // shown beside it when not empty
    std::optional<Layout> layout;
};

// Shows the window and runs it until it is closed; the program's status.
int runPlayerWindow(const WindowStart& start);
