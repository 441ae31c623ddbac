/*
 * Reports that there is no window and returns status 2.
 */
#include "command_line.h"

#include <iostream>

int runWindow(int, char**, const Invocation&)
{
    std::cerr << "Moxplay: the window is not built yet\n";
    return 2;
}
