// Device contexts: painting on a window during its WM_PAINT.
#pragma once

#include "wintypes.h"

#include <memory>

class CWnd;

class CDC {
public:
    HDC GetSafeHdc() const { return m_hDC; }
    // Draws the icon at its standard size (SM_CXICON x SM_CYICON).
    BOOL DrawIcon(int x, int y, HICON hIcon);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);

protected:
    HDC m_hDC = nullptr;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

private:
    std::unique_ptr<QPainter> painter_;
};

BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon);
int GetSystemMetrics(int nIndex);
