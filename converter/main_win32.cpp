// Framepack on Windows: the arguments from the wide command line, so that a
// path the ANSI code page cannot carry still names its file (ansi_arguments.h).
#include "ansi_arguments.h"
#include "console.h"
#include "console_window.h"
#include "converter_run.h"
#include "win_file.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

int wmain(int argc, wchar_t** argv)
{
    // Files and pipes get the same bytes as on every other system: each
    // "\n" as it is, with no carriage return put before it.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    const NarrowArguments narrow = narrowArgumentsOf(argc, argv);
    setPathCodePage(narrow.codePage);
    Console console(stdout);
    const CommandLine commandLine = parseCommandLine(narrow.arguments);
    const int status = runConverter(commandLine, console);
    console.flush();
    holdOwnConsoleWindow(L"Framepack", argc <= 1);
    return status;
}
