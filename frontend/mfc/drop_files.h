// Files dropped on a window, in the manner of the shell's drag and drop: a
// window that called DragAcceptFiles receives WM_DROPFILES with the list of
// the dropped files (an HDROP) and reads it with DragQueryFile.
#pragma once

#include "cstring.h"
#include "wintypes.h"

#include <vector>

namespace mfc {

// What an HDROP stands for. The layer makes it for one drop and frees it
// once the message has been handled.
struct DropFiles {
    std::vector<CString> paths;  // full paths, as the file system names them
};

} // namespace mfc

// Asks for the number of files (iFile 0xFFFFFFFF), or for the length of
// file iFile's path in UTF-16 units without the terminating zero (no
// buffer), or copies as much of it as fits into cch units with a terminating
// zero and returns the units copied.
UINT DragQueryFile(HDROP hDrop, UINT iFile, char16_t* lpszFile, UINT cch);

// Ends the handler's use of the list. The layer frees the list itself, so a
// handler that forgets this leaks nothing.
void DragFinish(HDROP hDrop);
