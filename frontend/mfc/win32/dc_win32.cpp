// Painting on Windows: BeginPaint and EndPaint.
#include "dc.h"

#include "wnd.h"

struct CPaintDC::Native {
    HWND hWnd = nullptr;
    PAINTSTRUCT ps{};
};

void CPaintDC::NativeDeleter::operator()(Native* native) const { delete native; }

CPaintDC::CPaintDC(CWnd* pWnd) : native_(new Native)
{
    native_->hWnd = pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr;
    if (native_->hWnd != nullptr)
        m_hDC = ::BeginPaint(native_->hWnd, &native_->ps);
}

CPaintDC::~CPaintDC()
{
    if (native_->hWnd != nullptr)
        ::EndPaint(native_->hWnd, &native_->ps);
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
