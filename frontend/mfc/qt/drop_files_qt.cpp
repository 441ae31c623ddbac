// Dropped files on the Qt backend: the list the layer made for the drop.
#include "drop_files.h"

#include "drop_files_qt.h"

#include <algorithm>

UINT DragQueryFile(HDROP hDrop, UINT iFile, char16_t* lpszFile, UINT cch)
{
    if (hDrop == nullptr)
        return 0;
    // This index asks for the number of files.
    if (iFile == 0xFFFFFFFF)
        return static_cast<UINT>(hDrop->paths.size());
    if (iFile >= hDrop->paths.size())
        return 0;
    const std::u16string& path = hDrop->paths[iFile].str();
    if (lpszFile == nullptr)
        return static_cast<UINT>(path.size());
    if (cch == 0)
        return 0;
    // One unit is kept for the terminator: with cch 5, a path of 9 units is cut to 4, and 4 is
    // returned.
    const std::size_t copied = std::min<std::size_t>(path.size(), cch - 1);
    std::copy_n(path.begin(), copied, lpszFile);
    lpszFile[copied] = u'\0';
    return static_cast<UINT>(copied);
}

// Nothing to free: the list is a local of DialogWindow::takeFileDrop and goes when that returns.
void DragFinish(HDROP) {}
