// Device contexts: painting on a window during its WM_PAINT.
#pragma once

#include "wintypes.h"

class CWnd;

class CDC {
public:
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);

protected:
    // Null until a derived class sets it; CDC neither obtains nor releases the handle.
    HDC m_hDC = nullptr;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC();
    // Not copyable: BeginPaint and EndPaint must pair up, and a copy's destructor would end the
    // same painting twice.
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

private:
    HWND m_hWnd = nullptr;
    PAINTSTRUCT m_ps{};
};
