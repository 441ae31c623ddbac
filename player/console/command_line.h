// Moxplay's command line: which file, which layout, and whether to open the
// window or do jobs on the console.
#pragma once

#include "layout_detection.h"

#include <optional>
#include <string>
#include <vector>

struct Invocation {
    bool help = false;
    bool info = false;
    std::optional<std::string> framesPrefix;  // --frames PREFIX
    std::optional<std::string> soundPath;     // --sound OUT.wav
    std::optional<Layout> layout;             // none: told from the file
    std::string file;                         // may be empty for the window alone
    std::vector<std::string> files;           // --info takes several, the window two; else the one file

    // No console job asked for: the window opens.
    bool window() const { return !help && !info && !framesPrefix && !soundPath; }
};

// Either what to do or why the command line makes no sense.
struct ParsedCommandLine {
    std::optional<Invocation> invocation;
    std::string problem;
};

// The arguments after the program's name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

std::string helpText();
