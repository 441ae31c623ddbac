// What the Open dialog keeps alike on both backends; DoModal is the
// backend's (qt/file_dialog_qt.cpp, win32/file_dialog_win32.cpp).
#include "file_dialog.h"

#include <cstdint>

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char16_t* lpszDefExt, const char16_t* lpszFileName,
                         DWORD dwFlags, const char16_t* lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : openFileDialog_(bOpenFileDialog),
      defaultExtension_(lpszDefExt),
      fileName_(lpszFileName),
      flags_(dwFlags),
      filter_(lpszFilter),
      parent_(pParentWnd)
{
}

// A position is the index of the next path, counted from 1.
POSITION CFileDialog::GetStartPosition() const
{
    return paths_.empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t{1});
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    const std::size_t next = reinterpret_cast<std::uintptr_t>(pos);
    if (next == 0 || next > paths_.size()) {
        pos = nullptr;
        return {};
    }
    pos = next < paths_.size() ? reinterpret_cast<POSITION>(std::uintptr_t{next + 1}) : nullptr;
    return paths_[next - 1];
}
