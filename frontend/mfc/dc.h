// Device contexts: painting on a window during its WM_PAINT. On the Qt
// backend the device context is the painter of the paint in progress.
#pragma once

#include "wintypes.h"

#include <memory>

class CWnd;

class CDC {
public:
    HDC GetSafeHdc() const { return m_hDC; }
    // Draws the icon at its standard size (SM_CXICON x SM_CYICON).
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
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
    // The backend's paint in progress: a QPainter, or the window and its
    // PAINTSTRUCT between BeginPaint and EndPaint.
    struct Native;
    struct NativeDeleter {
        void operator()(Native* native) const;
    };

    std::unique_ptr<Native, NativeDeleter> native_;
};
