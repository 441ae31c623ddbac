// Moxplay: the console jobs need no display, so the window's toolkit is
// started only when the window is wanted.
#include "command_line.h"
#include "console_commands.h"
#include "program_arguments.h"

#include <iostream>
#include <string>
#include <vector>

int runWindow(int argc, char** argv, const Invocation& invocation);

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = programArguments(argc, argv);
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    if (!parsed.invocation) {
        std::cerr << "Moxplay: " << parsed.problem << "\n(Moxplay --help tells how it is used)\n";
        return 2;
    }
    if (!parsed.invocation->window())
        return runConsoleJobs(*parsed.invocation, std::cout, std::cerr);
    return runWindow(argc, argv, *parsed.invocation);
}
