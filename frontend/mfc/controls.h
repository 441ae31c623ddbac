// The standard controls of a dialog, attached to the windows (widgets on the
// Qt backend) the dialog made from its template.
#pragma once

#include "wnd.h"

class CEdit : public CWnd {};

class CButton : public CWnd {
public:
    int GetCheck() const { return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK)); }
    void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
};

// A trackbar ("msctls_trackbar32"; a QSlider on the Qt backend). It tells
// its parent of every move by WM_HSCROLL (ON_WM_HSCROLL); setting the
// position from the program tells nobody. The range is set end by end, so
// that it may reach past the 16 bits of TBM_SETRANGE's words.
class CSliderCtrl : public CWnd {
public:
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE)
    {
        SendMessage(TBM_SETRANGEMIN, FALSE, static_cast<LPARAM>(nMin));
        SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(bRedraw), static_cast<LPARAM>(nMax));
    }
    void GetRange(int& nMin, int& nMax) const
    {
        nMin = GetRangeMin();
        nMax = GetRangeMax();
    }
    int GetRangeMin() const { return static_cast<int>(Self().SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return static_cast<int>(Self().SendMessage(TBM_GETRANGEMAX)); }
    int GetPos() const { return static_cast<int>(Self().SendMessage(TBM_GETPOS)); }
    void SetPos(int nPos) { SendMessage(TBM_SETPOS, TRUE, static_cast<LPARAM>(nPos)); }
    int SetPageSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, static_cast<LPARAM>(nSize))); }
    int GetPageSize() const { return static_cast<int>(Self().SendMessage(TBM_GETPAGESIZE)); }
    int SetLineSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, static_cast<LPARAM>(nSize))); }
    int GetLineSize() const { return static_cast<int>(Self().SendMessage(TBM_GETLINESIZE)); }

private:
    // Asking a control is a message, which the layer sends through a
    // non-const window.
    CSliderCtrl& Self() const { return const_cast<CSliderCtrl&>(*this); }
};
