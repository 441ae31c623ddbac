// What takes the place of one command line of the command interpreter.
// Each record keeps the text of its command line for the job's log, and
// says what is really done: no shell ever reads that text.
#pragma once

#include "cstring.h"

#include <vector>

// In the manner of the interpreter's `del "folder/prefix*suffix" /q`, with
// prefix and suffix taken literally: removes from the folder every regular
// file whose name is prefix + suffix or, with leastDigitsBetween, prefix,
// then at least that many decimal digits and nothing else, then suffix (a
// frame: clip00001.png, clip123456.png, never clip-poster.png or
// clipart.png, which a user's own pictures are called). Links are removed
// themselves, never followed.
struct DeleteCommand {
    CString commandLine;
    CString folder;
    CString prefix;
    CString suffix;
    int leastDigitsBetween = 0;
};

// A tool started directly with exactly these arguments, no shell between.
struct ToolCommand {
    CString commandLine;
    CString program;
    std::vector<CString> arguments;
};
