// What the Open dialog keeps alike on both backends; DoModal is the
// backend's (qt/file_dialog_qt.cpp, win32/file_dialog_win32.cpp).
#include "file_dialog.h"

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
