// The program's entry point: the layer's, as WinMain is the framework's. The
// command line is not read.
#include "app.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return AfxWinMain(0, nullptr); }
