// What takes the place of one command line of the command interpreter.
// Each record keeps the text of its command line for the job's log, and
// says what is really done: no shell ever reads that text.
#pragma once

#include "cstring.h"

#include <vector>

// In the manner of the interpreter's `del "folder/prefix*suffix" /q`, with
// prefix and suffix taken literally: removes from the folder every regular
// file whose name is prefix + suffix or, with anythingBetween, begins with
// prefix and ends with suffix. Links are removed themselves, never followed.
struct DeleteCommand {
    CString commandLine;
    CString folder;
    CString prefix;
    CString suffix;
    bool anythingBetween = false;
};

// A tool started directly with exactly these arguments, no shell between.
struct ToolCommand {
    CString commandLine;
    CString program;
    std::vector<CString> arguments;
};
