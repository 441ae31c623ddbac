// Framepack: a numbered PNG sequence to a .mox file.
#include "converter_run.h"
#include "console.h"

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "");
    Console console(stdout);
    const CommandLine commandLine = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    return runConverter(commandLine, console);
}
