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
