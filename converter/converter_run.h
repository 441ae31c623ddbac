// The converter's run: its command line, its texts, the frame loop and the
// exit status.
#pragma once

#include "frame_packing.h"

#include <string>
#include <vector>

class Console;

struct CommandLine {
    std::string inputPath;
    std::string outputPath;
    std::string soundPath;
    bool helpRequested = false;
    bool videoMode = false;
    // The last of /ROUND, /DITHER and /BLUENOISE given wins.
    LevelStep levelStep = LevelStep::Truncate;
};

constexpr int kStatusHelp = -1;     // help, or no input path
constexpr int kStatusDone = 0;
constexpr int kStatusFailed = 1;    // nothing written, or a frame or append failed

// The arguments after the program's name, as the system hands them over.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// One conversion. The converter's texts go to the console; what went wrong
// goes to standard error.
int runConverter(const CommandLine& commandLine, Console& console);
