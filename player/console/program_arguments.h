// The arguments Moxplay was started with, its own name left out, as the
// bytes its file names and texts are made of: on Linux the bytes the system
// hands over; on Windows UTF-8, taken from the wide command line, so that a
// name the ANSI code page cannot carry (a Japanese folder on a Western
// Windows) still names its file. The Windows file calls take UTF-8 back
// to the system's wide names.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> programArguments(int argc, char** argv);
