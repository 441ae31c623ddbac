#include "dc.h"

#include "wnd.h"

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr)
{
    if (m_hWnd != nullptr)
        m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC()
{
    if (m_hWnd != nullptr)
        ::EndPaint(m_hWnd, &m_ps);
}

// ExtTextOut with no text fills its rectangle with the background colour:
// no brush to make and free for each of the preview's many pixels.
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    const RECT area{x, y, x + cx, y + cy};
    const COLORREF earlier = ::SetBkColor(m_hDC, color);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, earlier);
}
