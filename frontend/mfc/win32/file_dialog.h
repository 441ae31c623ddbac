// CFileDialog: the system's Open dialog (GetOpenFileNameW).
#pragma once

#include "wintypes.h"

#include "cstring.h"

#include <commdlg.h>

class CWnd;

// The settings of the dialog that a program may set before DoModal; of the
// system's many, the folder the dialog opens in.
struct OpenFileSettings {
    const char16_t* lpstrInitialDir = nullptr;  // none: the system's choice
};

class CFileDialog {
public:
    // The filter is "label|patterns|label|patterns|...||"; patterns are
    // separated by ';'.
    explicit CFileDialog(BOOL bOpenFileDialog, const char16_t* lpszDefExt = nullptr,
                         const char16_t* lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         const char16_t* lpszFilter = nullptr, CWnd* pParentWnd = nullptr, DWORD dwSize = 0,
                         BOOL bVistaStyle = TRUE);

    INT_PTR DoModal();
    // The full path of the chosen file; empty after Cancel.
    CString GetPathName() const { return pathName_; }

    OpenFileSettings m_ofn;

private:
    BOOL openFileDialog_;
    CString defaultExtension_;
    CString fileName_;
    DWORD flags_;
    CString filter_;
    CWnd* parent_;
    CString pathName_;
};
