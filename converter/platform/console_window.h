// Windows: a console program started from Explorer (a double click, a file
// dropped onto it) gets a console window of its own, which closes the
// moment the program ends: the user sees it flash, and nothing of what it
// said. Started from a command prompt, it shares the prompt's window, which
// stays.
#pragma once

// When the program has its console window to itself: says, where it was
// started without arguments, what it is and how it is used, then that a
// key closes the window, and waits for one. Otherwise does nothing.
void holdOwnConsoleWindow(const wchar_t* program, bool startedWithoutArguments);
