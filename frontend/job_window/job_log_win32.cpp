/*
 * Draws a scrollable, read-only list of text lines as a window of its own class. The lines are
 * changed outside this code; after each change the owner calls Appended, Inserted or Dropped,
 * which adjust the widest width or the scroll position and then redraw. Window messages enter
 * through the static Procedure, which finds the object in the window's user data and passes them
 * to Handle. Scrolling by key, wheel or bar ends in ScrollTo, which limits the position, and
 * Redraw then sets the bars and invalidates the window. Painting and scrolling share top_, a line
 * index, and left_, in pixels.
 */
#include "job_log_win32.h"

#include <algorithm>

namespace {

constexpr wchar_t kLogClass[] = L"ReelwrightJobLog";
// Space between the border and the text.
constexpr int kPadding = 2;
constexpr int kWheelLines = 3;

// wchar_t has 16 bits on Windows, like char16_t, so the text is passed on without a copy. The
// pointer is good only while the string lives unchanged.
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

void RegisterLogClass(WNDPROC procedure)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.lpszClassName = kLogClass;
    ::RegisterClassExW(&windowClass);  // fails harmlessly when a window before registered it
}

// A screen-compatible picture to paint into, put on the screen at once.
class PaintBuffer {
public:
    // The bitmap is made from the screen's DC, because a fresh memory DC holds a monochrome bitmap
    // and would yield another one. previous_ is set last, as it needs both other members; they are
    // initialised in the order of their declaration.
    PaintBuffer(HDC screen, int width, int height)
        : dc_(::CreateCompatibleDC(screen)), bitmap_(::CreateCompatibleBitmap(screen, width, height)),
          previous_(::SelectObject(dc_, bitmap_))
    {
    }
    // The old bitmap goes back in first: a bitmap still selected into a DC cannot be deleted.
    ~PaintBuffer()
    {
        ::SelectObject(dc_, previous_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
    }
    PaintBuffer(const PaintBuffer&) = delete;
    PaintBuffer& operator=(const PaintBuffer&) = delete;
    HDC Dc() const { return dc_; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
};

}  // namespace

JobLogControl::JobLogControl(HWND parent, int id, HFONT font, const std::deque<std::u16string>& lines)
    : lines_(lines), font_(font)
{
    // The class must be registered before the window is created. Creation already sends messages
    // to Procedure, which receives this object through the last argument.
    RegisterLogClass(&JobLogControl::Procedure);
    window_ = ::CreateWindowExW(0, kLogClass, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                                0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                ::GetModuleHandleW(nullptr), this);
    HDC dc = ::GetDC(window_);
    const HGDIOBJ previous = ::SelectObject(dc, font_);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, previous);
    ::ReleaseDC(window_, dc);
    // At least 1, since VisibleRows divides by it.
    lineHeight_ = std::max<int>(metrics.tmHeight + metrics.tmExternalLeading, 1);
    charWidth_ = std::max<int>(metrics.tmAveCharWidth, 1);
    UpdateScrollBars();
}

// Called once the new lines are at the end of lines_, as the first of them is found by counting
// back from LineCount. The view does not move.
void JobLogControl::Appended(int count)
{
    Measure(LineCount() - count, count);
    Redraw();
}

void JobLogControl::Inserted(int at, int count)
{
    Measure(at, count);
    // A user reading above keeps reading the same lines.
    if (at <= top_ && top_ > 0)
        top_ += count;
    // With top_ at 10, two lines inserted at 4 move it to 12. A view at the very top stays at 0
    // and shows what was put in there.
    Redraw();
}

void JobLogControl::Dropped(int count)
{
    // Lines go from the front, so top_ falls by as many to keep the same text in view, or stops at
    // 0 when that text is gone. widest_ is not measured again and stays as it was.
    top_ = std::max(top_ - count, 0);
    Redraw();
}

// Ask this before adding lines: with 50 lines and 6 rows, top_ 44 is the end, but one more line
// makes the last top 45 and the answer false. ShowEnd can then follow the log.
bool JobLogControl::AtEnd() const { return top_ >= LastTop(); }

void JobLogControl::ShowEnd() { ScrollTo(LastTop(), left_); }

LRESULT CALLBACK JobLogControl::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // window_ is set here because Handle uses it for messages that arrive before CreateWindowExW
    // returns. Messages that come even earlier find no object and get the default handling.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<JobLogControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<JobLogControl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // The last message a window gets; the pointer is cleared so that nothing reaches the object
    // through it afterwards.
    if (message == WM_NCDESTROY)
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (self == nullptr || message == WM_NCDESTROY)
        return ::DefWindowProcW(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT JobLogControl::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;  // Paint covers it all
    case WM_SIZE:
        // A larger window lowers the last possible top and left, so the position is limited anew.
        ScrollTo(top_, left_);
        return 0;
    case WM_VSCROLL:
        OnScroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        OnScroll(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        // A notch away from the user is one positive WHEEL_DELTA and moves the view three lines
        // up.
        ScrollTo(top_ - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * kWheelLines, left_);
        return 0;
    case WM_LBUTTONDOWN:
        ::SetFocus(window_);
        return 0;
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move the focus, and WM_KEYDOWN would
        // not see them.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_UP: ScrollTo(top_ - 1, left_); return 0;
        case VK_DOWN: ScrollTo(top_ + 1, left_); return 0;
        case VK_PRIOR: ScrollTo(top_ - VisibleRows(), left_); return 0;
        case VK_NEXT: ScrollTo(top_ + VisibleRows(), left_); return 0;
        case VK_HOME: ScrollTo(0, 0); return 0;
        case VK_END: ScrollTo(LastTop(), 0); return 0;
        case VK_LEFT: ScrollTo(top_, left_ - 4 * charWidth_); return 0;
        case VK_RIGHT: ScrollTo(top_, left_ + 4 * charWidth_); return 0;
        default: break;
        }
        break;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(Text().size());
    case WM_GETTEXT: {
        // wParam counts the terminating null too: room for 10 takes 9 characters. Zero must leave
        // here, or the subtraction below would wrap to a huge count.
        if (wParam == 0)
            return 0;
        const std::wstring text = Text();
        const std::size_t copied = std::min<std::size_t>(text.size(), static_cast<std::size_t>(wParam) - 1);
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        std::copy_n(text.begin(), copied, buffer);
        buffer[copied] = L'\0';
        return static_cast<LRESULT>(copied);
    }
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

void JobLogControl::Measure(int from, int count)
{
    HDC dc = ::GetDC(window_);
    const HGDIOBJ previous = ::SelectObject(dc, font_);
    // Both ends are limited to the lines there are, so a count larger than the log reads nothing
    // outside it.
    for (int i = std::max(from, 0); i < from + count && i < LineCount(); ++i) {
        const std::u16string& line = lines_[static_cast<std::size_t>(i)];
        SIZE size{};
        ::GetTextExtentPoint32W(dc, Wide(line), static_cast<int>(line.size()), &size);
        widest_ = std::max<int>(widest_, size.cx);
    }
    ::SelectObject(dc, previous);
    ::ReleaseDC(window_, dc);
}

void JobLogControl::Paint()
{
    PAINTSTRUCT paint{};
    HDC screen = ::BeginPaint(window_, &paint);
    RECT client{};
    ::GetClientRect(window_, &client);
    // An empty client area needs no bitmap, but EndPaint still has to run, or Windows would keep
    // sending WM_PAINT.
    if (client.right > 0 && client.bottom > 0) {
        const PaintBuffer buffer(screen, client.right, client.bottom);
        HDC dc = buffer.Dc();
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
        const HGDIOBJ previous = ::SelectObject(dc, font_);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        // A row cut off at the bottom is drawn too: at height 100 and 16 per line, seven rows are
        // painted while VisibleRows says six.
        for (int row = 0; row * lineHeight_ < client.bottom; ++row) {
            const int index = top_ + row;
            if (index >= LineCount())
                break;
            const std::u16string& line = lines_[static_cast<std::size_t>(index)];
            ::ExtTextOutW(dc, kPadding - left_, row * lineHeight_, ETO_CLIPPED, &client, Wide(line),
                          static_cast<UINT>(line.size()), nullptr);
        }
        ::SelectObject(dc, previous);
        ::BitBlt(screen, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    }
    ::EndPaint(window_, &paint);
}

void JobLogControl::ScrollTo(int top, int left)
{
    top_ = std::clamp(top, 0, LastTop());
    left_ = std::clamp(left, 0, LastLeft());
    Redraw();
}

void JobLogControl::OnScroll(int bar, int code)
{
    // The position is read from the bar because the message carries just 16 bits of it, too few
    // for a log of more than 65535 lines.
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    ::GetScrollInfo(window_, bar, &info);
    const int line = bar == SB_VERT ? 1 : charWidth_;
    const int page = static_cast<int>(info.nPage);
    int position = info.nPos;
    switch (code) {
    case SB_LINEUP: position -= line; break;
    case SB_LINEDOWN: position += line; break;
    case SB_PAGEUP: position -= std::max(page, 1); break;
    case SB_PAGEDOWN: position += std::max(page, 1); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = 0; break;
    // nMax lies past the last valid position; ScrollTo brings it back.
    case SB_BOTTOM: position = info.nMax; break;
    default: return;
    }
    if (bar == SB_VERT)
        ScrollTo(position, left_);
    else
        ScrollTo(top_, position);
}

void JobLogControl::UpdateScrollBars()
{
    RECT client{};
    ::GetClientRect(window_, &client);
    SCROLLINFO vertical{};
    vertical.cbSize = sizeof(vertical);
    // A bar with nothing to scroll is greyed and not hidden, so the client area keeps its size as
    // lines come and go.
    vertical.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    // nMax is the last index, and Windows stops the thumb at nMax - nPage + 1: 50 lines and 6 rows
    // give 49 - 6 + 1 = 44, the same as LastTop.
    vertical.nMax = std::max(LineCount() - 1, 0);
    vertical.nPage = static_cast<UINT>(VisibleRows());
    vertical.nPos = top_;
    ::SetScrollInfo(window_, SB_VERT, &vertical, TRUE);
    SCROLLINFO horizontal{};
    horizontal.cbSize = sizeof(horizontal);
    horizontal.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    horizontal.nMax = widest_ + 2 * kPadding;
    horizontal.nPage = static_cast<UINT>(std::max<LONG>(client.right, 0));
    horizontal.nPos = left_;
    ::SetScrollInfo(window_, SB_HORZ, &horizontal, TRUE);
}

// The whole control is painted anew from the lines.
void JobLogControl::Redraw()
{
    // Dropped lines may have lowered the limits, so the position is corrected before the bars and
    // Paint use it.
    top_ = std::clamp(top_, 0, LastTop());
    left_ = std::clamp(left_, 0, LastLeft());
    UpdateScrollBars();
    ::InvalidateRect(window_, nullptr, FALSE);
}

int JobLogControl::VisibleRows() const
{
    RECT client{};
    ::GetClientRect(window_, &client);
    // At least one row, so that paging moves even in a window lower than a line.
    return std::max<int>(client.bottom / lineHeight_, 1);
}

int JobLogControl::LastTop() const { return std::max(LineCount() - VisibleRows(), 0); }

int JobLogControl::LastLeft() const
{
    RECT client{};
    ::GetClientRect(window_, &client);
    return std::max<int>(widest_ + 2 * kPadding - client.right, 0);
}

std::wstring JobLogControl::Text() const
{
    std::wstring text;
    for (const std::u16string& line : lines_) {
        // The address check matters when the first line is empty: text is still empty at the
        // second line, yet a break is due, so "" and "a" give "\r\na".
        if (!text.empty() || &line != &lines_.front())
            text += L"\r\n";
        text.append(line.begin(), line.end());
    }
    return text;
}
