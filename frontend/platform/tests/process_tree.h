// The processes a test started, read from /proc: to see that tools run, to
// stop or kill one at a chosen moment, and to see that none is left.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct ProcessInfo {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    char state = '?';  // R, S, T (stopped), Z (ended, not yet reaped)...
    std::vector<std::string> arguments;
};

std::optional<ProcessInfo> ProcessOf(pid_t pid);

// Whether the signal was sent to the process (or its group) and has not
// been taken yet: a stopped process holds what it is sent until it goes on,
// SIGKILL aside, which ends it at once.
bool SignalPending(pid_t pid, int signal);

// Every process below the given one (children, their children...), zombies
// included: a zombie is a process whose end nobody has taken yet.
std::vector<ProcessInfo> DescendantsOf(pid_t ancestor);

// The first of them whose first argument is the program and that has the
// given argument among the others.
std::optional<ProcessInfo> FindDescendant(pid_t ancestor, const std::string& program, const std::string& argument);
