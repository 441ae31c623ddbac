// The program's entry point: the layer's, as WinMain is the framework's.
#include "app.h"

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
