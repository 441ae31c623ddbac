/*
 * Paints through the QPainter of a CPaintDC: the constructor opens it on the window's widget, and
 * without a window the handle stays null and nothing is drawn.
 */
#include "dc.h"

#include "icon.h"
#include "wnd.h"

#include <QPainter>
#include <QWidget>

CPaintDC::CPaintDC(CWnd* pWnd)
{
    if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr) {
        painter_ = std::make_unique<QPainter>(pWnd->GetSafeHwnd());
        m_hDC = painter_.get();
    }
}

CPaintDC::~CPaintDC() = default;

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // COLORREF holds red in its low byte: 0x112233 gives red 0x33, green 0x22 and blue 0x11.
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
    default:
        return 0;
    }
}
