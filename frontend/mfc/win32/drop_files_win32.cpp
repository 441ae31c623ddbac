/*
 * Hands the layer's UTF-16 buffer to the shell's wide DragQueryFileW.
 */
#include "drop_files.h"

UINT DragQueryFile(HDROP hDrop, UINT iFile, char16_t* lpszFile, UINT cch)
{
    return ::DragQueryFileW(hDrop, iFile, WideText(lpszFile), cch);
}
