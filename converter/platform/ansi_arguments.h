// Windows: the program's arguments as the narrow text the converter works
// on, taken from the wide command line.
#pragma once

#include <string>
#include <vector>
#include <windows.h>

struct NarrowArguments {
    std::vector<std::string> arguments;  // each after the program's name
    UINT codePage = CP_ACP;              // the text they are in (setPathCodePage)
};

// Where every argument has a place in the ANSI code page, each is what the
// narrow command line would have been, and the paths and texts of the run
// are the same bytes as ever. An argument with a character that code page
// has not (a Japanese name on a Western Windows) would lose it there and
// name nothing, or another file: then every argument is given in UTF-8,
// which carries all of them, and the files are opened by their wide names.
NarrowArguments narrowArgumentsOf(int argc, wchar_t** argv);
