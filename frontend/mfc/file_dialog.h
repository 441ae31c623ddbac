// CFileDialog: the Open dialog. On Windows the system's (GetOpenFileNameW);
// on the Qt backend a window of this program like any other
// (file_chooser.h), not the desktop's, which lists every file whatever the
// bytes of its name.
#pragma once

#include "cstring.h"
#include "wintypes.h"

#include <vector>

class CWnd;

// Where GetNextPathName reads next; null past the last file.
struct ChosenFilePosition;
using POSITION = ChosenFilePosition*;

// The settings of the dialog that a program may set before DoModal; of
// Windows' many, the folder the dialog opens in.
struct OpenFileSettings {
    const char16_t* lpstrInitialDir = nullptr;  // none: the dialog's own choice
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
    // The full path of the chosen file (the first, with several); empty after Cancel.
    CString GetPathName() const { return paths_.empty() ? CString() : paths_.front(); }
    // With OFN_ALLOWMULTISELECT the user may choose several files of one
    // folder: each full path in turn from GetStartPosition, null when none.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    OpenFileSettings m_ofn;

private:
    BOOL openFileDialog_;
    CString defaultExtension_;
    CString fileName_;
    DWORD flags_;  // the system's dialog takes them; the Qt backend's has no use for them
    CString filter_;
    CWnd* parent_;
    std::vector<CString> paths_;
};
