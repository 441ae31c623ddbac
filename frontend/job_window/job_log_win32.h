// The job window's log on Windows: a control of our own that paints the
// lines JobWindowModel holds, the visible ones only, under scroll bars of
// its own. Every change repaints the whole control from the lines; nothing
// is scrolled by moving pixels. (The system's edit control, which the log
// was before, scrolled its picture once as text was added and once more as
// the log was brought to its end, and under Wine left fragments of the long
// command lines at wrong places whenever the horizontal scroll bar was in
// play.) The text it answers WM_GETTEXT with is the lines, "\r\n" between.
#pragma once

#include <windows.h>

#include <deque>
#include <string>

class JobLogControl {
public:
    // A child of parent with that ID, its lines read from `lines` (which
    // outlives it).
    JobLogControl(HWND parent, int id, HFONT font, const std::deque<std::u16string>& lines);
    JobLogControl(const JobLogControl&) = delete;
    JobLogControl& operator=(const JobLogControl&) = delete;

    HWND Handle() const { return window_; }

    // What changed in the lines (see JobWindowView).
    void Appended(int count);
    void Inserted(int at, int count);
    void Dropped(int count);
    // Whether the last line shows.
    bool AtEnd() const;
    void ShowEnd();

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Measure(int from, int count);
    void Paint();
    void ScrollTo(int top, int left);
    void OnScroll(int bar, int code);
    void UpdateScrollBars();
    void Redraw();
    int LineCount() const { return static_cast<int>(lines_.size()); }
    int VisibleRows() const;
    int LastTop() const;
    int LastLeft() const;
    std::wstring Text() const;

    const std::deque<std::u16string>& lines_;
    HFONT font_;
    HWND window_ = nullptr;
    int lineHeight_ = 16;
    int charWidth_ = 8;
    // The widest line so far, in pixels.
    int widest_ = 0;
    // The first line shown, and the pixels scrolled past on the left.
    int top_ = 0;
    int left_ = 0;
};
