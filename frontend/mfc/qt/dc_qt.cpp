// Painting on the Qt backend: a QPainter on the widget.
#include "dc.h"

#include "icon.h"
#include "wnd.h"

#include <QPainter>
#include <QWidget>

struct CPaintDC::Native {
    QPainter painter;
};

void CPaintDC::NativeDeleter::operator()(Native* native) const { delete native; }

CPaintDC::CPaintDC(CWnd* pWnd)
{
    if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr) {
        // Qt lets a painter work on a widget only during its paint event, so a CPaintDC belongs in
        // the handling of WM_PAINT. The painter ends when native_ frees it.
        native_.reset(new Native{QPainter(pWnd->GetSafeHwnd())});
        m_hDC = &native_->painter;
    }
}

CPaintDC::~CPaintDC() = default;

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // A COLORREF has red in its lowest byte: 0x00FF8040 is red 0x40, green 0x80, blue 0xFF.
    if (m_hDC != nullptr)
        m_hDC->fillRect(x, y, cx, cy, QColor(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF));
}

BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon)
{
    if (hDC == nullptr || hIcon == nullptr)
        return FALSE;
    hDC->drawImage(QPoint(x, y), hIcon->image(GetSystemMetrics(SM_CXICON)));
    return TRUE;
}

int GetSystemMetrics(int nIndex)
{
    switch (nIndex) {
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    // An index not listed here yields 0.
    default:
        return 0;
    }
}
