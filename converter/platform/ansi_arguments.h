// Windows: the program's arguments as the narrow text of the ANSI code page
// that the converter works on, taken from the wide command line.
#pragma once

#include <string>
#include <vector>

// Each argument after the program's name. An argument whose characters all
// have a place in the ANSI code page is what the narrow command line would
// have been. One that names a file or folder with other characters (a
// Japanese folder on a Western Windows) would lose them there and name
// nothing; it is given in the short (8.3) form of its folder instead, or of
// the whole path, where the system has one that the code page can carry.
// Only what is left is converted as the narrow command line would convert
// it.
std::vector<std::string> ansiArgumentsOf(int argc, wchar_t** argv);
