// The command line of Reelwright --convert: which movies, and how.
//   Reelwright --convert [--json] [--no-sound] [--start T] [--length T]
//              [--settings FILE] [--] MOVIE...
#pragma once

#include "cstring.h"
#include "job_range.h"

#include <optional>
#include <vector>

struct ConsoleRequest {
    bool json = false;
    bool withSound = true;
    JobRange range;
    std::optional<CString> settingsFile;  // the saved settings when none
    std::vector<CString> movies;
};

// Whether the arguments (the program's name left out) ask for the jobs
// without a window: --convert before any "--".
bool AsksForConsoleJob(const std::vector<CString>& arguments);

// The request, or what is wrong with the command line.
struct ConsoleArguments {
    std::optional<ConsoleRequest> request;
    CString error;
};
ConsoleArguments ConsoleRequestOf(const std::vector<CString>& arguments);

// What Reelwright --convert takes, for a command line it cannot use.
CString ConsoleUsageText();
