// Files dropped on a window: the shell's drag and drop. The layer's
// DragQueryFile takes the program's UTF-16 text (char16_t); the system's
// wide form keeps its own name, DragQueryFileW.
#pragma once

#include "wintypes.h"

#include <shellapi.h>

#undef DragQueryFile

UINT DragQueryFile(HDROP hDrop, UINT iFile, char16_t* lpszFile, UINT cch);
