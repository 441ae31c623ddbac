// Files dropped on a window, in the manner of the shell's drag and drop: a
// window that called DragAcceptFiles receives WM_DROPFILES with the list of
// the dropped files (an HDROP), reads it with DragQueryFile and ends with
// DragFinish (the system's on Windows, the layer's on the Qt backend:
// wintypes.h).
#pragma once

#include "wintypes.h"

// Asks for the number of files (iFile 0xFFFFFFFF), or for the length of
// file iFile's path in UTF-16 units without the terminating zero (no
// buffer), or copies as much of it as fits into cch units with a terminating
// zero and returns the units copied. It takes the program's UTF-16 text
// (char16_t); the system's wide form keeps its own name, DragQueryFileW.
UINT DragQueryFile(HDROP hDrop, UINT iFile, char16_t* lpszFile, UINT cch);
