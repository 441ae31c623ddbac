// The job window on Windows: a window over the dialog, which is disabled
// while it is shown, that shows what JobWindowModel hands it and hands the
// user's actions back. The tools' output comes in through ToolProcess's
// notices whenever a message loop runs: Wait's while a tool runs,
// RunModalLoop's after a failure. The clean-up runs on a thread of its own
// while Delete's loop keeps the window going.
#include "job_window.h"

#include "file_system.h"
#include "job_log_win32.h"
#include "system_api_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr wchar_t kWindowClass[] = L"ReelwrightJobWindow";
// The controls' IDs, by which tests/windows/reelwright_test.sh finds them.
constexpr int kCloseId = IDOK;  // Enter closes a window that may be closed, and does nothing else
constexpr int kCancelId = IDCANCEL;
constexpr int kCommandId = 1001;
constexpr int kLogId = 1002;
constexpr int kStepId = 1003;
constexpr int kStatusId = 1004;
constexpr int kBarId = 1005;
constexpr UINT_PTR kTicker = 1;
constexpr UINT_PTR kShowTimer = 2;
constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kMargin = 8;
constexpr int kLineHeight = 18;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 26;
// wchar_t has 16 bits on Windows, so the same code units serve both types. The pointer is into the
// string's own buffer and ends with it, so the string must outlive the call it is handed to.
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// The height the text takes in the font, wrapped at the width as a static
// control with SS_EDITCONTROL wraps it, in whole lines within the model's bounds.
int WrappedTextHeight(HWND window, HFONT font, const std::u16string& text, int width)
{
    // The font has to be selected before measuring, or the metrics and the wrapping would be those
    // of the DC's default font. The old font goes back in before the DC is released.
    HDC dc = ::GetDC(window);
    const HGDIOBJ previous = ::SelectObject(dc, font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    RECT bounds{0, 0, width, 0};
    ::DrawTextW(dc, Wide(text), -1, &bounds, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    ::SelectObject(dc, previous);
    ::ReleaseDC(window, dc);
    const int line = metrics.tmHeight + metrics.tmExternalLeading;
    // Rounds up to whole lines: with 12-pixel lines, a text 30 high gives (30 + 11) / 12 = 3.
    // CommandAreaLines then bounds the count, so an empty text still gets two lines and a text of
    // forty gets six.
    const int lines = (bounds.bottom - bounds.top + line - 1) / line;
    return CommandAreaLines(lines) * line;
}

// Hands this thread's messages out, as ToolProcess::Wait does while a tool
// runs, until done is signalled: the window repaints and takes 中止(Cancel)
// meanwhile. A quit of the program sets stop, waits for done and goes on to
// the outer loop.
void HandMessagesOutUntil(HANDLE done, std::atomic<bool>& stop)
{
    for (;;) {
        // MWMO_INPUTAVAILABLE also wakes for input that was already seen but is still queued.
        // Without it such a message could lie there until new input came.
        const DWORD woke = ::MsgWaitForMultipleObjectsEx(1, &done, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0)
            return;
        // Neither the event nor a message: the wait itself failed. A plain wait still keeps the
        // promise that done is signalled on return, though the window stands still meanwhile.
        if (woke != WAIT_OBJECT_0 + 1) {
            ::WaitForSingleObject(done, INFINITE);
            return;
        }
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // PeekMessageW has taken WM_QUIT off the queue, so it is posted again with its exit
            // code, or the outer loop would never see it. The clean-up is waited for first, as it
            // still uses the caller's objects.
            if (message.message == WM_QUIT) {
                stop = true;
                ::WaitForSingleObject(done, INFINITE);
                ::PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            // IsDialogMessageW wants the top-level window, while a key's message names the control
            // with the focus. It turns Tab, Enter and Esc into dialog actions. A message without a
            // window skips it and is dispatched directly.
            HWND top = message.hwnd != nullptr ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
            if (top == nullptr || !::IsDialogMessageW(top, &message)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
    }
}

}  // namespace

// Both the model's face and the source of its input: Procedure passes user actions and timers to
// model_, which answers through the JobWindowView methods. Closing only hides the window. Its
// controls live until the destructor, so the model can still write to them after Hide.
class JobWindowWidget : public JobWindowView {
public:
    JobWindowWidget(HWND owner, JobClock clock) : owner_(owner), model_(*this, std::move(clock))
    {
        RegisterWindowClass();
        // Grows the rectangle from the wanted client area to the whole frame, so that the client
        // area is 640 by 400 and the positions below can be counted from those constants.
        RECT frame{0, 0, kWidth, kHeight};
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
        ::AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
        // Passing this as the last argument lets Procedure find the object from WM_NCCREATE on,
        // while this call is still running and window_ is still null.
        window_ = ::CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kWindowClass, Wide(kJobTitle), style,
                                    CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                    owner, nullptr, ::GetModuleHandleW(nullptr), this);
        // Must exist before the first Control call, which sends it to the new control. The
        // negative height asks for characters 12 units high, not for a cell of that height.
        font_ = ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS UI Gothic");
        logFont_ = ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"MS Gothic");
        // The rows are laid out from the bottom up: buttons at 400 - 8 - 26 = 366, bar at 342,
        // status at 320, step at 302. The log ends at 298, and what is above is shared between the
        // command lines and the log.
        const int buttonsTop = kHeight - kMargin - kButtonHeight;
        const int barTop = buttonsTop - kMargin - 16;
        const int statusTop = barTop - 4 - kLineHeight;
        const int stepTop = statusTop - kLineHeight;
        logBottom_ = stepTop - 4;
        const int inner = kWidth - 2 * kMargin;
        command_ = Control(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, kMargin, kMargin, inner,
                           kLineHeight, kCommandId);
        // Made without a place of its own: FitCommandLines, called below once logBottom_ and both
        // controls exist, puts it under the command lines.
        log_ = std::make_unique<JobLogControl>(window_, kLogId, logFont_, model_.LogLines());
        step_ = Control(L"STATIC", SS_LEFT | SS_NOPREFIX, kMargin, stepTop, inner, kLineHeight, kStepId);
        status_ = Control(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, kMargin, statusTop, inner,
                          kLineHeight, kStatusId);
        progress_ = Control(PROGRESS_CLASSW, PBS_SMOOTH, kMargin, barTop, inner, 16, kBarId);
        // Starts disabled, as no step runs yet; the model switches it through EnableCancel. Its
        // left edge is 640 - 8 - 220 - 8 = 404, which leaves one margin between it and the close
        // button at 522.
        cancel_ = Control(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED,
                          kWidth - kMargin - 2 * kButtonWidth - kMargin, buttonsTop, kButtonWidth, kButtonHeight,
                          kCancelId);
        ::SetWindowTextW(cancel_, Wide(kCancelButtonText));
        close_ = Control(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, kWidth - kMargin - kButtonWidth,
                         buttonsTop, kButtonWidth, kButtonHeight, kCloseId);
        ::SetWindowTextW(close_, Wide(kCloseButtonText));
        FitCommandLines(u"");
        ShowBar({});
    }

    ~JobWindowWidget() override
    {
        // The owner must be enabled before the window goes, or the system would pass it over when
        // choosing what to activate. The fonts are deleted last, after the controls that draw with
        // them.
        EnableOwner();
        if (window_ != nullptr)
            ::DestroyWindow(window_);
        ::DeleteObject(font_);
        ::DeleteObject(logFont_);
    }

    JobWindowWidget(const JobWindowWidget&) = delete;
    JobWindowWidget& operator=(const JobWindowWidget&) = delete;

    HWND Handle() const { return window_; }
    JobWindowModel& Model() { return model_; }

    // Shown in the middle of its owner, which takes no input meanwhile.
    void ShowOver()
    {
        if (owner_ != nullptr) {
            RECT ownerFrame{};
            RECT frame{};
            ::GetWindowRect(owner_, &ownerFrame);
            ::GetWindowRect(window_, &frame);
            const int width = frame.right - frame.left;
            const int height = frame.bottom - frame.top;
            // Centred on the owner but never left of or above 0: for an owner from 0 to 400 and a
            // window 640 wide, (0 + 400 - 640) / 2 = -120 becomes 0, which keeps the title bar in
            // reach.
            const int x = std::max<LONG>(0, (ownerFrame.left + ownerFrame.right - width) / 2);
            const int y = std::max<LONG>(0, (ownerFrame.top + ownerFrame.bottom - height) / 2);
            ::SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            ::EnableWindow(owner_, FALSE);
        }
        ::ShowWindow(window_, SW_SHOW);
        ::SetFocus(log_->Handle());
    }

    void RunModalLoop()
    {
        // Hide has already given the owner its input back. Going on would disable it again with no
        // window left to close.
        if (closed_)
            return;
        if (owner_ != nullptr)
            ::EnableWindow(owner_, FALSE);
        MSG message;
        // closed_ is set by Hide inside a dispatched message, so it is tested before GetMessageW
        // can block again. The comparison with 0 also ends the loop on -1, the call's failure,
        // which a plain truth test would take for a message.
        while (!closed_ && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (!::IsDialogMessageW(window_, &message)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
        EnableOwner();
    }

    // --- JobWindowView ---
    void ShowTitle(const std::u16string& title) override { ::SetWindowTextW(window_, Wide(title)); }

    void ShowCommandLines(const std::u16string& lines) override
    {
        std::u16string text;
        // A lone "\n" becomes "\r\n", so "a\nb" is set as "a\r\nb". The height is measured on this
        // converted text, the same that the control shows.
        for (const char16_t c : lines)
            text += c == u'\n' ? std::u16string(u"\r\n") : std::u16string(1, c);
        ::SetWindowTextW(command_, Wide(text));
        FitCommandLines(text);
    }

    void ShowStep(const std::u16string& text) override { ::SetWindowTextW(step_, Wide(text)); }
    void ShowStatus(const std::u16string& text) override { ::SetWindowTextW(status_, Wide(text)); }

    void ShowBar(const JobBar& bar) override
    {
        if (bar.waiting) {
            // Only the change into waiting starts the marquee; repeated waiting bars leave the
            // running animation alone.
            if (!marquee_) {
                marquee_ = true;
                ::SetWindowLongW(progress_, GWL_STYLE, ::GetWindowLongW(progress_, GWL_STYLE) | PBS_MARQUEE);
                ::SendMessageW(progress_, PBM_SETMARQUEE, TRUE, 50);
            }
            return;
        }
        // The animation is stopped and its style removed before the range and position are set,
        // since a marquee bar shows no position.
        if (marquee_) {
            marquee_ = false;
            ::SendMessageW(progress_, PBM_SETMARQUEE, FALSE, 0);
            ::SetWindowLongW(progress_, GWL_STYLE, ::GetWindowLongW(progress_, GWL_STYLE) & ~PBS_MARQUEE);
        }
        ::SendMessageW(progress_, PBM_SETRANGE32, 0, bar.total);
        ::SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(bar.done), 0);
    }

    void EnableCancel(bool enabled) override { ::EnableWindow(cancel_, enabled ? TRUE : FALSE); }

    void EnableClose() override
    {
        ::EnableWindow(close_, TRUE);
        ::SendMessageW(window_, DM_SETDEFID, kCloseId, 0);
        ::SendMessageW(close_, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }

    // Hides the window and gives the owner its input back, first, so that
    // the system activates the owner rather than another program.
    void Hide() override
    {
        // Ends RunModalLoop after the current message, or keeps it from starting. The pending
        // showing is dropped too, as nobody would see it.
        closed_ = true;
        ::KillTimer(window_, kShowTimer);
        EnableOwner();
        ::ShowWindow(window_, SW_HIDE);
    }

    void Tick(bool on) override
    {
        // SetTimer with an ID already in use on the window replaces that timer, so switching on
        // twice still leaves one ticker.
        if (on)
            ::SetTimer(window_, kTicker, static_cast<UINT>(std::chrono::milliseconds(kTimeTick).count()), nullptr);
        else
            ::KillTimer(window_, kTicker);
    }

    // Asks for one showing, although the system's timer repeats: Handle kills it when it fires. A
    // wait of zero or less is raised to 1 ms, which also keeps a negative count from turning into
    // a huge unsigned one.
    void ShowOutputLater(std::chrono::milliseconds after) override
    {
        ::SetTimer(window_, kShowTimer, static_cast<UINT>(std::max<std::chrono::milliseconds::rep>(after.count(), 1)),
                   nullptr);
    }

    // The model's LogLines() already holds the new lines when these calls come: the last count of
    // them for an append, those from at on for an insert. Dropped lines go from the top.
    void LogAppended(int count) override { log_->Appended(count); }
    void LogInserted(int at, int count) override { log_->Inserted(at, count); }
    void LogDropped(int count) override { log_->Dropped(count); }
    bool LogAtEnd() const override { return log_->AtEnd(); }
    void ShowLogEnd() override { log_->ShowEnd(); }

private:
    // Runs for each window. From the second on, registration fails because the class exists, and
    // the first one goes on serving.
    static void RegisterWindowClass()
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &JobWindowWidget::Procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        // A system colour serves as a class brush when given as its index plus one.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.cbWndExtra = DLGWINDOWEXTRA;
        windowClass.lpszClassName = kWindowClass;
        ::RegisterClassExW(&windowClass);
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            auto* self = static_cast<JobWindowWidget*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        // Null for messages that come before WM_NCCREATE; those go straight to DefWindowProcW.
        auto* self = reinterpret_cast<JobWindowWidget*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && self->Handle(message, wParam))
            return 0;
        // IsDialogMessageW asks this when Enter is pressed. The close button is named only while
        // the model allows closing, so the answer follows the model's state and not a stored ID.
        if (message == DM_GETDEFID && self != nullptr && self->model_.Closable())
            return MAKELRESULT(kCloseId, DC_HASDEFID);
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    // The user's actions go to the model, which decides what they do.
    bool Handle(UINT message, WPARAM wParam)
    {
        switch (message) {
        case WM_COMMAND:
            // Esc and 中止(Cancel) are IDCANCEL; Enter is IDOK, which only
            // closes a window that may be closed.
            if (LOWORD(wParam) == kCancelId || (LOWORD(wParam) == kCloseId && model_.Closable())) {
                model_.Dismiss();
                return true;
            }
            // Enter before the window may be closed is swallowed here without effect.
            return LOWORD(wParam) == kCloseId;
        case WM_CLOSE:
            model_.Dismiss();
            // Keeps DefWindowProcW from destroying the window: Dismiss either stops what is
            // running or closes through Hide.
            return true;
        case WM_TIMER:
            if (wParam == kTicker) {
                model_.Tick();
            } else if (wParam == kShowTimer) {
                ::KillTimer(window_, kShowTimer);
                // The timer is killed before this call, not after, so that a new ShowOutputLater
                // made during it would keep its timer.
                model_.ShowOutput();
            }
            return true;
        default:
            return false;
        }
    }

    void FitCommandLines(const std::u16string& commandLines)
    {
        const int inner = kWidth - 2 * kMargin;
        const int height = WrappedTextHeight(command_, font_, commandLines, inner);
        // The log gets what the command lines leave: with a height of 24 it starts at 8 + 24 + 4 =
        // 36 and is 298 - 36 = 262 high.
        const int logTop = kMargin + height + kMargin / 2;
        ::MoveWindow(command_, kMargin, kMargin, inner, height, TRUE);
        ::MoveWindow(log_->Handle(), kMargin, logTop, inner, logBottom_ - logTop, TRUE);
    }

    HWND Control(const wchar_t* windowClass, DWORD style, int x, int y, int width, int height, int id)
    {
        // For a child window the menu argument carries the control's ID, which comes back in
        // WM_COMMAND.
        HWND control = ::CreateWindowExW(0, windowClass, L"", WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                         window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                         ::GetModuleHandleW(nullptr), nullptr);
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return control;
    }

    // May be called repeatedly, as by Hide, then RunModalLoop, then the destructor; enabling an
    // enabled window changes nothing.
    void EnableOwner()
    {
        if (owner_ != nullptr)
            ::EnableWindow(owner_, TRUE);
    }

    HWND owner_;
    JobWindowModel model_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    HFONT logFont_ = nullptr;
    int logBottom_ = 0;
    HWND command_ = nullptr;
    // Declared after model_, whose lines it is given, and therefore destroyed before it.
    std::unique_ptr<JobLogControl> log_;
    HWND step_ = nullptr;
    HWND status_ = nullptr;
    HWND progress_ = nullptr;
    HWND cancel_ = nullptr;
    HWND close_ = nullptr;
    bool marquee_ = false;
    bool closed_ = false;
};

// The widget is complete before it is shown; from ShowOver on the owner is disabled until Hide,
// the end of RunModalLoop or the destructor.
CJobWindow::CJobWindow(HWND owner, JobClock clock) : window_(std::make_unique<JobWindowWidget>(owner, std::move(clock)))
{
    window_->ShowOver();
}

CJobWindow::~CJobWindow() = default;

// This thread's messages are handed out while the clean-up runs on a
// thread of its own.
void CJobWindow::DeleteWhileShowing(const DeleteCommand& command, std::atomic<bool>& stop)
{
    // A manual-reset event, not yet signalled. Once set it stays set, so a wait that begins after
    // the clean-up has ended returns at once.
    const SystemHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done) {
        // Nothing to wait on: the clean-up can only run here.
        DeleteFiles(command, stop);
        return;
    }
    // Declared after done, so its destructor joins the thread before the event is closed. The
    // lambda holds command and stop by reference, and the join keeps both valid for as long as it
    // runs. stop is atomic because this thread sets it while the other reads it.
    const std::jthread cleanup([&] {
        DeleteFiles(command, stop);
        ::SetEvent(done.get());
    });
    HandMessagesOutUntil(done.get(), stop);
}

void CJobWindow::RunModalLoop() { window_->RunModalLoop(); }

JobWindowModel& CJobWindow::Model() const { return window_->Model(); }

HWND CJobWindow::GetWidget() const { return window_->Handle(); }
