// CReelwrightDlg: the main dialog: the movie path, Browse, "With sound",
// Convert and Exit.
#pragma once

#include "mfc.h"
#include "resource.h"

#include <vector>

class CReelwrightDlg : public CDialog {
public:
    CReelwrightDlg(); // no parent: the main window of the program

    enum { IDD = IDD_REELWRIGHT_DIALOG };

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    HICON m_hIcon;

    BOOL OnInitDialog() override;
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnDropFiles(HDROP hDropInfo);
    DECLARE_MESSAGE_MAP()

public:
    // What the path box holds when the dialog opens (Reelwright MOVIE).
    CString m_startMoviePath;
    CEdit m_moviePathEdit;
    CButton m_withSoundCheck;

    afx_msg void OnBnClickedConvert();
    afx_msg void OnBnClickedBrowse();
    // The queue window over the dialog, with these movies waiting.
    void OpenQueue(const std::vector<CString>& movies);
};
