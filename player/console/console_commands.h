// The jobs Moxplay does without a window: --info, --frames and --sound.
#pragma once

#include "command_line.h"
#include "mox_reader.h"

#include <ostream>

// "file: NAME", "layout: video" (and "layout guessed: ..." when nothing
// told), "frames: N", "duration: S.SSS s" and, when the file ends inside a
// record, "trailing bytes: K", one a line.
void printInfo(const MoxFile& file, std::ostream& out);

// The duration of this many frames at 30 a second, "S.SSS".
std::string durationText(std::uint64_t frames);

// Every frame as PREFIX00001.png, ... False (with a message on err) when a
// frame cannot be read or a file cannot be written.
bool writeFrames(MoxFile& file, const std::string& prefix, std::ostream& out, std::ostream& err);

// The sound track as a WAV file. False (with a message) for a picture file,
// a frame that cannot be read or a file that cannot be written.
bool writeSound(MoxFile& file, const std::string& path, std::ostream& out, std::ostream& err);

// Does what the command line asks on the console; the exit status.
int runConsoleJobs(const Invocation& invocation, std::ostream& out, std::ostream& err);
