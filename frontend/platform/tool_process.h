// What takes the place of _wsystem: a tool started directly with its
// argument vector, no shell between, standard input from /dev/null so that
// nothing ever waits for an answer.
#pragma once

#include "commands.h"

#include <functional>
#include <string_view>

// Hands the tool's output (standard output and standard error as one
// stream) to onOutput as it comes and returns when the tool has ended. The
// event loop runs meanwhile, so windows keep repainting; what input they
// take is for the caller's modality to decide. Returns the exit status, or
// -1 when the tool could not be started or did not exit by itself.
int RunTool(const ToolCommand& command, const std::function<void(std::string_view)>& onOutput);
