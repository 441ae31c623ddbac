// Reelwright --convert: the movies converted one after another without a
// window, each by the job the dialog runs (the same checks, commands,
// claim, .mox.part and refusals), with its progress on standard error.
#pragma once

#include "cstring.h"

#include <vector>

// Exit statuses: every movie converted; any did not (the others still
// converted); a command line that cannot be used; interrupted.
constexpr int kAllConverted = 0;
constexpr int kSomeNotConverted = 1;
constexpr int kUnusableCommandLine = 2;
constexpr int kInterrupted = 130;

// Runs the command line's jobs; the arguments leave the program's name out.
int RunConsoleJobs(int argc, char** argv, const std::vector<CString>& arguments);
