// The job window on Windows: a window of the system's controls over the
// dialog, which is disabled while it is shown. The tools' output comes in
// through ToolProcess's notices whenever a message loop runs: Wait's while a
// tool runs, RunModalLoop's after a failure. The clean-up runs on a thread of
// its own while Delete's loop keeps the window going.
#include "job_window.h"

#include "file_system.h"
#include "job_time.h"
#include "tool_output.h"
#include "tool_process.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr wchar_t kWindowClass[] = L"ReelwrightJobWindow";
constexpr int kCloseId = IDOK;  // Enter closes a window that may be closed, and does nothing else
constexpr int kCancelId = IDCANCEL;
constexpr UINT_PTR kTicker = 1;
// The time shown moves on while a tool is quiet.
constexpr UINT kTickMilliseconds = 1000;
constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kMargin = 8;
constexpr int kLineHeight = 18;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 26;
// The step's command lines take the lines they need as their paths wrap,
// from two to six (a side-by-side step whose two commands each wrap onto a
// third line); the log takes the rest.
constexpr int kFewestCommandLines = 2;
constexpr int kMostCommandLines = 6;
// The log keeps the latest part of a very long job, where a failure shows.
constexpr int kLogUnits = 2 * 1024 * 1024;

std::u16string ToolText(std::string_view bytes) { return DecodeToolText(bytes); }

std::u16string Number(long long value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string ExitStatusText(int status) { return u"(exit status " + Number(status) + u")"; }

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// The height the text takes in the font, wrapped at the width as a static
// control with SS_EDITCONTROL wraps it, in whole lines within the bounds.
int WrappedTextHeight(HWND window, HFONT font, const std::u16string& text, int width)
{
    HDC dc = ::GetDC(window);
    const HGDIOBJ previous = ::SelectObject(dc, font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    RECT bounds{0, 0, width, 0};
    ::DrawTextW(dc, Wide(text), -1, &bounds, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    ::SelectObject(dc, previous);
    ::ReleaseDC(window, dc);
    const int line = metrics.tmHeight + metrics.tmExternalLeading;
    const int lines = (bounds.bottom - bounds.top + line - 1) / line;
    return std::clamp(lines, kFewestCommandLines, kMostCommandLines) * line;
}

// Hands this thread's messages out, as ToolProcess::Wait does while a tool
// runs, until done is signalled: the window repaints and takes 中止(Cancel)
// meanwhile. A quit of the program sets stop, waits for done and goes on to
// the outer loop.
void HandMessagesOutUntil(HANDLE done, std::atomic<bool>& stop)
{
    for (;;) {
        const DWORD woke = ::MsgWaitForMultipleObjectsEx(1, &done, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0)
            return;
        if (woke != WAIT_OBJECT_0 + 1) {
            ::WaitForSingleObject(done, INFINITE);
            return;
        }
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                stop = true;
                ::WaitForSingleObject(done, INFINITE);
                ::PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            HWND top = message.hwnd != nullptr ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
            if (top == nullptr || !::IsDialogMessageW(top, &message)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
    }
}

}  // namespace

class JobWindowWidget {
public:
    JobWindowWidget(HWND owner, JobClock clock) : owner_(owner), clock_(std::move(clock)), jobStart_(clock_())
    {
        RegisterWindowClass();
        RECT frame{0, 0, kWidth, kHeight};
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
        ::AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
        window_ = ::CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kWindowClass,
                                    L"Reelwright - 変換中(Converting)", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                    frame.right - frame.left, frame.bottom - frame.top, owner,
                                    nullptr, ::GetModuleHandleW(nullptr), this);
        font_ = ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS UI Gothic");
        logFont_ = ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"MS Gothic");
        const int buttonsTop = kHeight - kMargin - kButtonHeight;
        const int barTop = buttonsTop - kMargin - 16;
        const int statusTop = barTop - 4 - kLineHeight;
        const int stepTop = statusTop - kLineHeight;
        logBottom_ = stepTop - 4;
        const int inner = kWidth - 2 * kMargin;
        command_ = Control(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, kMargin, kMargin, inner,
                           kLineHeight, 0);
        log_ = Control(L"EDIT",
                       WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY
                           | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL,
                       kMargin, kMargin, inner, kLineHeight, 0);
        ::SendMessageW(log_, WM_SETFONT, reinterpret_cast<WPARAM>(logFont_), FALSE);
        ::SendMessageW(log_, EM_SETLIMITTEXT, 0, 0);
        step_ = Control(L"STATIC", SS_LEFT | SS_NOPREFIX, kMargin, stepTop, inner, kLineHeight, 0);
        status_ = Control(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, kMargin, statusTop, inner,
                          kLineHeight, 0);
        progress_ = Control(PROGRESS_CLASSW, PBS_SMOOTH, kMargin, barTop, inner, 16, 0);
        cancel_ = Control(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED,
                          kWidth - kMargin - 2 * kButtonWidth - kMargin, buttonsTop, kButtonWidth, kButtonHeight,
                          kCancelId);
        ::SetWindowTextW(cancel_, L"中止(Cancel)");
        close_ = Control(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, kWidth - kMargin - kButtonWidth,
                         buttonsTop, kButtonWidth, kButtonHeight, kCloseId);
        ::SetWindowTextW(close_, L"閉じる(Close)");
        FitCommandLines(u"");
        ShowWaitingBar();
    }

    ~JobWindowWidget()
    {
        EnableOwner();
        if (window_ != nullptr)
            ::DestroyWindow(window_);
        ::DeleteObject(font_);
        ::DeleteObject(logFont_);
    }

    JobWindowWidget(const JobWindowWidget&) = delete;
    JobWindowWidget& operator=(const JobWindowWidget&) = delete;

    HWND Handle() const { return window_; }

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
            const int x = std::max<LONG>(0, (ownerFrame.left + ownerFrame.right - width) / 2);
            const int y = std::max<LONG>(0, (ownerFrame.top + ownerFrame.bottom - height) / 2);
            ::SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            ::EnableWindow(owner_, FALSE);
        }
        ::ShowWindow(window_, SW_SHOW);
        ::SetFocus(log_);
    }

    void LogCommand(const CString& commandLine) { AppendLines(u"> " + commandLine.str()); }
    void LogNote(const CString& note) { AppendLines(note.str()); }

    // The side tool's lines go right under its command line, however much
    // the main tool has written below it meanwhile.
    void StartSection()
    {
        sectionEnd_ = LogLength();
        sideNamedSound_ = false;
    }

    void TakeSideOutput(std::string_view chunk)
    {
        for (const OutputLine& line : sideLines_.Feed(chunk)) {
            sideNamedSound_ = sideNamedSound_ || NamesAnAudioStream(line.bytes);
            if (!line.replaceable)
                InsertInSection(ToolText(line.bytes));
        }
    }

    // Whether the side tool of the last section named an audio stream.
    bool SideNamedSound() const { return sideNamedSound_; }

    void EndSection(int status)
    {
        if (auto last = sideLines_.Finish()) {
            sideNamedSound_ = sideNamedSound_ || NamesAnAudioStream(last->bytes);
            InsertInSection(ToolText(last->bytes));
        }
        InsertInSection(ExitStatusText(status));
        sectionEnd_ = -1;
    }

    void StartStep(const char16_t* step, const std::u16string& commandLines, std::vector<ToolProcess*> running)
    {
        stepName_ = step;
        stepStart_ = clock_();
        timeLeft_.StepStarted();
        ::SetWindowTextW(command_, Wide(commandLines));
        FitCommandLines(commandLines);
        frames_.done = 0;
        lines_ = OutputLines();
        lastLine_.clear();
        ::SetWindowTextW(status_, L"");
        running_ = std::move(running);
        ::EnableWindow(cancel_, TRUE);
        ::SetTimer(window_, kTicker, kTickMilliseconds, nullptr);
        ShowProgress();
        ShowTime();
    }

    void TakeOutput(std::string_view chunk)
    {
        TakeLines(lines_.Feed(chunk));
        ShowTime();
    }

    void EndStep(int status)
    {
        running_.clear();
        ::KillTimer(window_, kTicker);
        ::EnableWindow(cancel_, FALSE);
        if (auto last = lines_.Finish())
            TakeLines({std::move(*last)});
        // The tool's own last line, not the last progress report before it.
        ::SetWindowTextW(status_, Wide(lastLine_));
        AppendLines(ExitStatusText(status));
        // The next tool handles exactly the frames this one wrote.
        if (frames_.done > 0)
            frames_.promised = frames_.done;
        ShowProgress();
        if (frames_.promised <= 0)
            ShowStoppedBar();
        if (!cancelled_)
            ShowTime();
    }

    bool Cancelled() const { return cancelled_; }

    // The clean-up runs elsewhere while this window goes on; a cancel sets stop.
    void StartCleanup(std::atomic<bool>* stop)
    {
        stopCleanup_ = stop;
        stepName_ = u"後片付け(Clean-up)";
        stepStart_ = clock_();
        ::EnableWindow(cancel_, TRUE);
        ::SetTimer(window_, kTicker, kTickMilliseconds, nullptr);
        ShowTime();
    }

    void EndCleanup()
    {
        stopCleanup_ = nullptr;
        ::KillTimer(window_, kTicker);
        ::EnableWindow(cancel_, FALSE);
    }

    void RequestCancel()
    {
        if ((running_.empty() && stopCleanup_ == nullptr) || cancelled_)
            return;
        cancelled_ = true;
        ::EnableWindow(cancel_, FALSE);
        ::SetWindowTextW(step_, L"中止しています(Cancelling)…");
        if (stopCleanup_ != nullptr)
            *stopCleanup_ = true;
        for (ToolProcess* tool : running_)
            tool->Stop();
    }

    void LogCancelled() { AppendLines(u"中止しました(Cancelled)"); }

    void AllowClosing(const wchar_t* title)
    {
        closable_ = true;
        if (title != nullptr)
            ::SetWindowTextW(window_, title);
        ::EnableWindow(close_, TRUE);
        ::SendMessageW(window_, DM_SETDEFID, kCloseId, 0);
        ::SendMessageW(close_, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }

    // Hides the window and gives the owner its input back, first, so that
    // the system activates the owner rather than another program.
    void CloseWindow()
    {
        closed_ = true;
        EnableOwner();
        ::ShowWindow(window_, SW_HIDE);
    }

    void RunModalLoop()
    {
        if (owner_ != nullptr)
            ::EnableWindow(owner_, FALSE);
        closed_ = false;
        MSG message;
        while (!closed_ && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (!::IsDialogMessageW(window_, &message)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
        EnableOwner();
    }

private:
    static void RegisterWindowClass()
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &JobWindowWidget::Procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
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
        auto* self = reinterpret_cast<JobWindowWidget*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && self->Handle(message, wParam))
            return 0;
        if (message == DM_GETDEFID && self != nullptr && self->closable_)
            return MAKELRESULT(kCloseId, DC_HASDEFID);
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    // While a tool runs the window cannot be closed: the close box, Esc and
    // 中止(Cancel) stop the job instead.
    bool Handle(UINT message, WPARAM wParam)
    {
        switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == kCancelId || LOWORD(wParam) == kCloseId) {
                if (closable_)
                    CloseWindow();
                else if (LOWORD(wParam) == kCancelId)
                    RequestCancel();
                return true;
            }
            return false;
        case WM_CLOSE:
            if (closable_)
                CloseWindow();
            else
                RequestCancel();
            return true;
        case WM_TIMER:
            if (wParam == kTicker)
                ShowTime();
            return true;
        default:
            return false;
        }
    }

    void FitCommandLines(const std::u16string& commandLines)
    {
        const int inner = kWidth - 2 * kMargin;
        const int height = WrappedTextHeight(command_, font_, commandLines, inner);
        const int logTop = kMargin + height + kMargin / 2;
        ::MoveWindow(command_, kMargin, kMargin, inner, height, TRUE);
        ::MoveWindow(log_, kMargin, logTop, inner, logBottom_ - logTop, TRUE);
    }

    HWND Control(const wchar_t* windowClass, DWORD style, int x, int y, int width, int height, int id)
    {
        HWND control = ::CreateWindowExW(0, windowClass, L"", WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                         window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                         ::GetModuleHandleW(nullptr), nullptr);
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return control;
    }

    void EnableOwner()
    {
        if (owner_ != nullptr)
            ::EnableWindow(owner_, TRUE);
    }

    int LogLength() const { return ::GetWindowTextLengthW(log_); }

    void ReplaceLog(int from, int to, const std::u16string& text)
    {
        ::SendMessageW(log_, EM_SETSEL, static_cast<WPARAM>(from), static_cast<LPARAM>(to));
        ::SendMessageW(log_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Wide(text)));
    }

    // The lines go at the end of the log, which keeps its latest part only.
    void AppendLines(const std::u16string& lines)
    {
        int length = LogLength();
        if (length + static_cast<int>(lines.size()) > kLogUnits && sectionEnd_ < 0) {
            ReplaceLog(0, length / 2, u"…");
            length = LogLength();
        }
        ReplaceLog(length, length, (length > 0 ? u"\r\n" : u"") + lines);
        ShowLastLineStart();
    }

    // The caret at the start of the last line: the log shows its end and
    // its left edge, not the far end of a long command line.
    void ShowLastLineStart()
    {
        const LRESULT lastLine = ::SendMessageW(log_, EM_GETLINECOUNT, 0, 0) - 1;
        const LRESULT start = ::SendMessageW(log_, EM_LINEINDEX, static_cast<WPARAM>(lastLine), 0);
        ::SendMessageW(log_, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start));
        ::SendMessageW(log_, EM_SCROLLCARET, 0, 0);
        // Wine's edit control scrolls what it shows by copying it, and left
        // pieces of the long lines it scrolled past: it is drawn anew.
        ::InvalidateRect(log_, nullptr, TRUE);
    }

    void InsertInSection(const std::u16string& line)
    {
        if (sectionEnd_ < 0)
            return;
        const std::u16string text = u"\r\n" + line;
        ReplaceLog(sectionEnd_, sectionEnd_, text);
        sectionEnd_ += static_cast<int>(text.size());
        ShowLastLineStart();
    }

    // The lasting lines of a chunk go into the log together; the latest
    // line of any kind shows below the log, so a progress report that
    // ffmpeg rewrites in place is seen there without filling the log.
    void TakeLines(const std::vector<OutputLine>& lines)
    {
        std::u16string lasting;
        for (const OutputLine& line : lines) {
            std::u16string text = ToolText(line.bytes);
            ReadProgressLine(frames_, line.bytes);
            if (!line.replaceable)
                lasting += (lasting.empty() ? u"" : u"\r\n") + text;
            if (!text.empty())
                lastLine_ = std::move(text);
        }
        if (!lines.empty()) {
            bool anyLasting = false;
            for (const OutputLine& line : lines)
                anyLasting = anyLasting || !line.replaceable;
            if (anyLasting)
                AppendLines(lasting);
            ::SetWindowTextW(status_, Wide(lastLine_));
        }
        ShowProgress();
    }

    void ShowWaitingBar()
    {
        if (marquee_)
            return;
        marquee_ = true;
        ::SetWindowLongW(progress_, GWL_STYLE, ::GetWindowLongW(progress_, GWL_STYLE) | PBS_MARQUEE);
        ::SendMessageW(progress_, PBM_SETMARQUEE, TRUE, 50);
    }

    void ShowStoppedBar()
    {
        ShowCountingBar();
        ::SendMessageW(progress_, PBM_SETRANGE32, 0, 1);
        ::SendMessageW(progress_, PBM_SETPOS, 0, 0);
    }

    void ShowCountingBar()
    {
        if (!marquee_)
            return;
        marquee_ = false;
        ::SendMessageW(progress_, PBM_SETMARQUEE, FALSE, 0);
        ::SetWindowLongW(progress_, GWL_STYLE, ::GetWindowLongW(progress_, GWL_STYLE) & ~PBS_MARQUEE);
    }

    void ShowProgress()
    {
        if (frames_.promised <= 0) {
            ShowWaitingBar();
            return;
        }
        ShowCountingBar();
        ::SendMessageW(progress_, PBM_SETRANGE32, 0, std::max(frames_.promised, frames_.done));
        ::SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(frames_.done), 0);
    }

    void ShowTime()
    {
        if (cancelled_)
            return;
        const auto now = clock_();
        const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - jobStart_);
        std::u16string text = stepName_ + u"   経過(Elapsed) " + ClockText(elapsed);
        const auto stepRan = std::chrono::duration_cast<std::chrono::milliseconds>(now - stepStart_);
        if (!running_.empty()) {
            if (const auto left = timeLeft_.Next(stepRan, frames_.done, frames_.promised))
                text += u"   残り(Left) " + ClockText(*left);
        }
        ::SetWindowTextW(step_, Wide(text));
    }

    HWND owner_;
    JobClock clock_;
    std::chrono::steady_clock::time_point jobStart_;
    std::chrono::steady_clock::time_point stepStart_;
    std::u16string stepName_;
    ShownTimeLeft timeLeft_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    HFONT logFont_ = nullptr;
    int logBottom_ = 0;
    HWND command_ = nullptr;
    HWND log_ = nullptr;
    HWND step_ = nullptr;
    HWND status_ = nullptr;
    HWND progress_ = nullptr;
    HWND cancel_ = nullptr;
    HWND close_ = nullptr;
    bool marquee_ = false;
    OutputLines lines_;
    OutputLines sideLines_;
    int sectionEnd_ = -1;
    bool sideNamedSound_ = false;
    std::u16string lastLine_;
    FrameProgress frames_;
    std::vector<ToolProcess*> running_;
    std::atomic<bool>* stopCleanup_ = nullptr;
    bool cancelled_ = false;
    bool closable_ = false;
    bool closed_ = false;
};

CJobWindow::CJobWindow(HWND owner, JobClock clock) : window_(std::make_unique<JobWindowWidget>(owner, std::move(clock)))
{
    window_->ShowOver();
}

CJobWindow::~CJobWindow() = default;

void CJobWindow::LogNote(const CString& note) { window_->LogNote(note); }

void CJobWindow::Delete(const DeleteCommand& command)
{
    if (window_->Cancelled())
        return;
    window_->LogCommand(command.commandLine);
    std::atomic<bool> stop = false;
    const SystemHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done) {
        // Nothing to wait on: the clean-up can only run here.
        DeleteFiles(command, stop);
        return;
    }
    window_->StartCleanup(&stop);
    {
        const std::jthread cleanup([&] {
            DeleteFiles(command, stop);
            ::SetEvent(done.get());
        });
        HandMessagesOutUntil(done.get(), stop);
    }
    window_->EndCleanup();
}

int CJobWindow::Run(const ToolCommand& command, const char16_t* step)
{
    if (window_->Cancelled())
        return -1;
    window_->LogCommand(command.commandLine);
    ToolProcess tool(command, [this](std::string_view chunk) { window_->TakeOutput(chunk); });
    window_->StartStep(step, command.commandLine.str(), {&tool});
    const int status = tool.Wait();
    window_->EndStep(status);
    return status;
}

CJobWindow::Statuses CJobWindow::RunSideBySide(const ToolCommand& side, const ToolCommand& main, const char16_t* step)
{
    if (window_->Cancelled())
        return {-1, -1, false};
    window_->LogCommand(side.commandLine);
    window_->StartSection();
    window_->LogCommand(main.commandLine);
    ToolProcess sideTool(side, [this](std::string_view chunk) { window_->TakeSideOutput(chunk); });
    ToolProcess mainTool(main, [this](std::string_view chunk) { window_->TakeOutput(chunk); });
    window_->StartStep(step, side.commandLine.str() + u"\r\n" + main.commandLine.str(), {&sideTool, &mainTool});
    const int mainStatus = mainTool.Wait();
    if (mainStatus != 0)
        sideTool.Stop();
    const int sideStatus = sideTool.Wait();
    window_->EndSection(sideStatus);
    window_->EndStep(mainStatus);
    return {sideStatus, mainStatus, window_->SideNamedSound()};
}

bool CJobWindow::Cancelled() const { return window_->Cancelled(); }

void CJobWindow::CloseCancelled()
{
    window_->LogCancelled();
    Close();
}

void CJobWindow::Close()
{
    window_->AllowClosing(nullptr);
    window_->CloseWindow();
}

void CJobWindow::ShowFailed() { window_->AllowClosing(L"Reelwright - 変換失敗(Failed)"); }

void CJobWindow::RunModalLoop() { window_->RunModalLoop(); }

HWND CJobWindow::GetWidget() const { return window_->Handle(); }
