// The queue window on Windows: a window of our own over the dialog, which
// is disabled while it is shown, that shows what QueueModel hands it and
// hands the user's actions back. The movies' tools run while 開始(Start) is
// being handled: ToolProcess's Wait hands this thread's messages out, so
// the window repaints and its buttons still answer. The selected row's
// start and length are typed in the two boxes under the list, and go to the
// model when the box loses the focus or Enter is pressed.
#include "queue_window.h"

#include "queue_jobs.h"
#include "queue_model.h"
#include "settings_store.h"

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace {

// Shows the conversion queue in a plain Win32 window driven like a dialog by its own modal loop.
// Procedure finds the object behind the window and passes messages to Handle and Command, which
// call the model; the model answers through ShowRows, ShowRow and ShowQueue. Typing happens in two
// edit boxes, so editing_ remembers whose texts they hold, and Commit must run before an action
// that uses those texts or moves the rows. While Run is working inside Start, Close only asks the
// model to stop; closed_, which ends the loop, is set once Run has returned.
constexpr wchar_t kWindowClass[] = L"ReelwrightQueueWindow";
// The controls' IDs, by which tests/windows/reelwright_test.sh finds them.
constexpr int kCommitId = IDOK;   // Enter: the typed start and length go to the model
constexpr int kCloseId = IDCANCEL;  // Esc and the close box do what 閉じる(Close) does
constexpr int kRowsId = 1101;
constexpr int kStartEditId = 1102;
constexpr int kLengthEditId = 1103;
constexpr int kNoteId = 1104;
constexpr int kBarId = 1105;
constexpr int kLeftId = 1106;
constexpr int kStartLabelId = 1107;
constexpr int kLengthLabelId = 1108;
constexpr int kRemoveId = 1110;
constexpr int kSettingsId = 1111;
constexpr int kStartId = 1112;
constexpr int kCancelMovieId = 1113;
constexpr int kStopId = 1114;
// Size of the client area that Lay divides up; the constructor adds the frame and caption round
// it.
constexpr int kWidth = 720;
constexpr int kHeight = 400;
constexpr int kMargin = 8;
constexpr int kLineHeight = 18;
constexpr int kEditHeight = 22;
constexpr int kButtonHeight = 26;

enum Column { MovieColumn, StartColumn, LengthColumn, StateColumn, Columns };

// Reads UTF-16 text as wchar_t, which is 16 bits wide on Windows. The pointer belongs to the
// string, so a temporary may be passed only within the one call that uses it.
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

std::u16string WindowText(HWND control)
{
    const int length = ::GetWindowTextLengthW(control);
    // One more for the terminating null that GetWindowTextW writes, cut off again below: "1:30"
    // has length 4, is read into 5 characters and resized to 4.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    ::GetWindowTextW(control, reinterpret_cast<wchar_t*>(text.data()), length + 1);
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return text;
}

// The window's own timers, for the steps' model: WM_TIMER comes to the
// window whichever loop hands it out. The window only fires the timers that
// are still there, by their address.
class WindowTimer final : public StepTimer {
public:
    WindowTimer(HWND window, std::set<WindowTimer*>& live) : window_(window), live_(live) { live_.insert(this); }
    ~WindowTimer() override
    {
        Stop();
        live_.erase(this);
    }
    WindowTimer(const WindowTimer&) = delete;
    WindowTimer& operator=(const WindowTimer&) = delete;

    void Start(std::chrono::milliseconds after, bool repeating, std::function<void()> action) override
    {
        // SetTimer with an ID already in use on the window replaces that timer, so a second Start
        // restarts it with the new action. The delay is raised to at least 1 ms: 0 becomes 1.
        action_ = std::move(action);
        repeating_ = repeating;
        ::SetTimer(window_, Id(), static_cast<UINT>(std::max<std::chrono::milliseconds::rep>(after.count(), 1)),
                   nullptr);
    }
    void Stop() override { ::KillTimer(window_, Id()); }

    // The address serves as the ID: it is distinct among timers alive together, and Handle turns
    // it back into the pointer.
    UINT_PTR Id() const { return reinterpret_cast<UINT_PTR>(this); }
    void Fire()
    {
        // Win32 timers repeat until killed, so a one-shot is killed here, before its action, and
        // cannot come due again while the action runs.
        if (!repeating_)
            Stop();
        if (action_)
            action_();
    }

private:
    HWND window_;
    std::set<WindowTimer*>& live_;
    std::function<void()> action_;
    bool repeating_ = false;
};

class QueueWindowWidget final : private QueueView {
public:
    QueueWindowWidget(HWND owner, const QueueWindowRequest& request)
        : owner_(owner),
          request_(request),
          model_(*this, [] { return SettingsFromText(ReadSettingsFile()); }),
          jobs_(request.withSound, [this] { return std::make_unique<WindowTimer>(window_, timers_); })
    {
        RegisterWindowClass();
        RECT frame{0, 0, kWidth, kHeight};
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
        ::AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
        // The object travels as the creation parameter to WM_NCCREATE, where Procedure stores it.
        // Messages reach Handle before this call returns, while window_ is still null.
        window_ = ::CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kWindowClass, Wide(kQueueTitle), style,
                                    CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                    owner, nullptr, ::GetModuleHandleW(nullptr), this);
        // Made before Lay, because Control sends font_ to each control as it creates it. The
        // negative height asks for characters 12 units high rather than cells.
        font_ = ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS UI Gothic");
        Lay();
        // Lay must have made the list by now: the model reports added rows through ShowRows, which
        // fills it.
        for (const CString& movie : request.movies)
            model_.Add(movie.str());
        if (!model_.Rows().empty())
            Select(0);
        ShowQueue();
    }

    ~QueueWindowWidget() override
    {
        // The window is destroyed in the body, while the members still live, since DestroyWindow
        // sends messages that Procedure passes to this object. The font goes after the controls
        // that use it.
        EnableOwner();
        if (window_ != nullptr)
            ::DestroyWindow(window_);
        ::DeleteObject(font_);
    }

    QueueWindowWidget(const QueueWindowWidget&) = delete;
    QueueWindowWidget& operator=(const QueueWindowWidget&) = delete;

    // Shown in the middle of its owner, which takes no input meanwhile.
    void ShowOver()
    {
        if (owner_ != nullptr) {
            RECT ownerFrame{};
            RECT frame{};
            ::GetWindowRect(owner_, &ownerFrame);
            ::GetWindowRect(window_, &frame);
            // Centred on the owner, but not left of or above 0: an owner from 100 to 500 and a
            // window 740 wide give (600 - 740) / 2 = -70, so x becomes 0.
            const int width = frame.right - frame.left;
            const int height = frame.bottom - frame.top;
            const int x = std::max<LONG>(0, (ownerFrame.left + ownerFrame.right - width) / 2);
            const int y = std::max<LONG>(0, (ownerFrame.top + ownerFrame.bottom - height) / 2);
            ::SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            ::EnableWindow(owner_, FALSE);
        }
        ::ShowWindow(window_, SW_SHOW);
        ::SetFocus(rows_);
    }

    // Returns when the user has closed the window.
    void RunModalLoop()
    {
        MSG message{};
        // closed_ is looked at again after each message. During a conversion this loop sits inside
        // the handling of one message, the one that led to Start, and goes on when Run returns.
        while (!closed_) {
            if (::GetMessageW(&message, nullptr, 0, 0) <= 0) {
                // A quit of the program is the outer loop's to see.
                ::PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            // Gives the window a dialog's keys: Tab moves between the controls, Esc arrives as the
            // command IDCANCEL and Enter, where no button claims it, as IDOK.
            if (!::IsDialogMessageW(window_, &message)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
        // The owner takes its input back before this window goes, so that
        // the system activates the owner rather than another program.
        EnableOwner();
        ::ShowWindow(window_, SW_HIDE);
    }

private:
    void Lay()
    {
        // Laid out from the bottom up, the list taking what remains: 400 - 8 - 26 puts the buttons
        // at 366, then the bar comes at 342, the note at 320 and the boxes at 294, and the list
        // runs from 8 to 286.
        const int inner = kWidth - 2 * kMargin;
        const int buttonsTop = kHeight - kMargin - kButtonHeight;
        const int barTop = buttonsTop - kMargin - 16;
        const int noteTop = barTop - 4 - kLineHeight;
        const int editTop = noteTop - 4 - kEditHeight;
        const int rowsBottom = editTop - kMargin;

        rows_ = Control(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, kMargin,
                        kMargin, inner, rowsBottom - kMargin, kRowsId);
        ::SendMessageW(rows_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                       LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        const char16_t* headers[Columns] = {kMovieColumn, kStartColumn, kLengthColumn, kStateColumn};
        // The state column gets the rest: 704 - 250 - 160 - 4 = 290, the 160 being the two time
        // columns; 4 pixels stay spare.
        const int widths[Columns] = {250, 80, 80, inner - 250 - 160 - 4};
        for (int column = 0; column < Columns; ++column) {
            LVCOLUMNW shown{};
            shown.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            shown.pszText = const_cast<wchar_t*>(Wide(headers[column]));
            shown.cx = widths[column];
            shown.iSubItem = column;
            ::SendMessageW(rows_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&shown));
        }

        const int labelWidth = 80;
        const int editWidth = 120;
        int x = kMargin;
        Label(kStartColumn, x, editTop + 3, labelWidth, kStartLabelId);
        x += labelWidth;
        startEdit_ = Control(L"EDIT", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, x, editTop, editWidth, kEditHeight,
                             kStartEditId);
        x += editWidth + 2 * kMargin;
        Label(kLengthColumn, x, editTop + 3, labelWidth, kLengthLabelId);
        x += labelWidth;
        lengthEdit_ = Control(L"EDIT", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, x, editTop, editWidth, kEditHeight,
                              kLengthEditId);

        note_ = Control(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, kMargin, noteTop, inner, kLineHeight,
                        kNoteId);
        const int leftWidth = 200;
        bar_ = Control(PROGRESS_CLASSW, PBS_SMOOTH, kMargin, barTop, inner - leftWidth - kMargin, 16, kBarId);
        left_ = Control(L"STATIC", SS_RIGHT | SS_NOPREFIX, kWidth - kMargin - leftWidth, barTop, leftWidth,
                        kLineHeight, kLeftId);

        // Each entry points to the member that receives the created handle, so one loop can make
        // and store a group of buttons.
        struct Placed {
            HWND* button;
            const char16_t* text;
            int id;
            int width;
        };
        const Placed leftButtons[] = {{&remove_, kRemoveButtonText, kRemoveId, 100},
                                      {&settings_, kQueueSettingsButtonText, kSettingsId, 110}};
        const Placed rightButtons[] = {{&start_, kStartButtonText, kStartId, 90},
                                       {&cancel_, kCancelMovieButtonText, kCancelMovieId, 170},
                                       {&stop_, kStopButtonText, kStopId, 80},
                                       {&close_, kCloseButtonText, kCloseId, 100}};
        x = kMargin;
        for (const Placed& placed : leftButtons) {
            *placed.button = Button(placed.text, x, buttonsTop, placed.width, placed.id);
            x += placed.width + kMargin;
        }
        // Starts at minus one margin because the loop adds a margin per button, one more than
        // there are gaps: 440 + 32 - 8 = 464. The right-hand group then begins at 720 - 8 - 464 =
        // 248, past the left group's end at 226.
        int rightWidth = -kMargin;
        for (const Placed& placed : rightButtons)
            rightWidth += placed.width + kMargin;
        x = kWidth - kMargin - rightWidth;
        for (const Placed& placed : rightButtons) {
            *placed.button = Button(placed.text, x, buttonsTop, placed.width, placed.id);
            x += placed.width + kMargin;
        }
    }

    // Runs for each window opened; once the class exists, a further registration fails and changes
    // nothing, so the result is not looked at.
    static void RegisterWindowClass()
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &QueueWindowWidget::Procedure;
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
            auto* self = static_cast<QueueWindowWidget*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        // Null for messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO; these get the
        // default handling.
        auto* self = reinterpret_cast<QueueWindowWidget*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && self->Handle(message, wParam, lParam))
            return 0;
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    // The user's actions go to the model, which decides what they do.
    bool Handle(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_COMMAND:
            return Command(LOWORD(wParam), HIWORD(wParam));
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->idFrom == kRowsId && header->code == LVN_ITEMCHANGED) {
                const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
                // A change of row brings a notification for the row that loses the selection and
                // one for the row that gains it; only the second counts. Those caused while
                // ShowRows refills the list are skipped through showing_.
                if ((change->uChanged & LVIF_STATE) != 0 && (change->uNewState & LVIS_SELECTED) != 0
                    && (change->uOldState & LVIS_SELECTED) == 0 && !showing_)
                    Selected();
            }
            return false;
        }
        case WM_CLOSE:
            Close();
            // Reported as handled, because DefWindowProcW would answer WM_CLOSE by destroying the
            // window.
            return true;
        case WM_TIMER: {
            auto* timer = reinterpret_cast<WindowTimer*>(wParam);
            // A WM_TIMER may still arrive for a timer that has been destroyed, so the pointer is
            // looked up in the set before it is used; an unknown ID is killed.
            if (timers_.count(timer) != 0)
                timer->Fire();
            else
                ::KillTimer(window_, wParam);
            return true;
        }
        default:
            return false;
        }
    }

    bool Command(int id, int code)
    {
        switch (id) {
        case kCommitId:
            Commit();
            return true;
        case kCloseId:
            Close();
            return true;
        case kStartEditId:
        case kLengthEditId:
            if (code == EN_KILLFOCUS)
                Commit();
            return true;
        case kRemoveId:
            // Before the removal, while editing_ still names the row the boxes belong to: the rows
            // below move up by one afterwards.
            Commit();
            model_.Remove(SelectedRow());
            return true;
        case kCancelMovieId:
            model_.CancelRunning();
            return true;
        case kStopId:
            model_.Stop();
            return true;
        case kStartId:
            Start();
            return true;
        case kSettingsId:
            OpenSettings();
            return true;
        default:
            return false;
        }
    }

    // The close box, Esc and 閉じる(Close): a running queue stops, and the
    // window goes once its movie's tools are gone.
    void Close()
    {
        // A running queue has Run on the call stack, so the window must stay; Start sets closed_
        // after Run returns.
        if (model_.Running())
            model_.Close();
        else
            closed_ = true;
    }

    void Start()
    {
        // A row that is converting can no longer be changed, and Commit would then pass over its
        // boxes, so their texts must go in before Run.
        Commit();
        model_.Run(jobs_);
        if (model_.Closed())
            closed_ = true;
    }

    // Settings over this window: the dialog's own modal loop gives the
    // dialog its input back when it ends, which this window then takes again.
    void OpenSettings()
    {
        // RangeOf reads the texts from the model's row, so typed ones must be there first. After a
        // refusal the row's former text counts.
        Commit();
        const int row = SelectedRow();
        if (row < 0 || !request_.openSettings)
            return;
        const QueueRow& shown = model_.Rows()[static_cast<std::size_t>(row)];
        ::EnableWindow(window_, FALSE);
        request_.openSettings(window_, CString(shown.movie.c_str()), RangeOf(shown));
        if (owner_ != nullptr)
            ::EnableWindow(owner_, FALSE);
        ::EnableWindow(window_, TRUE);
        ::SetActiveWindow(window_);
    }

    int SelectedRow() const
    {
        // The search starts before the first row because of the -1; the answer is -1 too when no
        // row is selected.
        return static_cast<int>(::SendMessageW(rows_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }

    void Select(int index)
    {
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageW(rows_, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
        // Called directly because a row that is already selected causes no notification. When one
        // does come, Selected runs twice to the same effect.
        Selected();
    }

    // The boxes take the selected row's texts; what was typed for the row
    // before went to the model when its box lost the focus.
    void Selected()
    {
        editing_ = SelectedRow();
        ShowEdits();
        ShowQueue();
    }

    void ShowEdits()
    {
        const bool shown = editing_ >= 0 && editing_ < static_cast<int>(model_.Rows().size());
        const QueueRow* row = shown ? &model_.Rows()[static_cast<std::size_t>(editing_)] : nullptr;
        ::SetWindowTextW(startEdit_, row != nullptr ? Wide(row->start) : L"");
        ::SetWindowTextW(lengthEdit_, row != nullptr ? Wide(row->length) : L"");
    }

    // The boxes' texts to the model, for the row they show; a text that is
    // not a time is refused with the note, and the box shows the row's own.
    void Commit()
    {
        if (editing_ < 0 || editing_ >= static_cast<int>(model_.Rows().size()) || !model_.Removable(editing_))
            return;
        const QueueRow& row = model_.Rows()[static_cast<std::size_t>(editing_)];
        const std::u16string start = WindowText(startEdit_);
        const std::u16string length = WindowText(lengthEdit_);
        std::optional<std::u16string> refusal;
        // Only changed texts go to the model, so leaving a box without typing hands it nothing.
        if (start != row.start)
            refusal = model_.SetStart(editing_, start);
        if (!refusal && length != row.length)
            refusal = model_.SetLength(editing_, length);
        ::SetWindowTextW(note_, refusal ? Wide(*refusal) : L"");
        if (refusal)
            ShowEdits();
    }

    // --- QueueView ---
    void ShowRows() override
    {
        // Read before the list is emptied, which loses the selection. It is clamped when put back:
        // with the last of three rows removed, 2 becomes 1, and -1, for none, becomes 0.
        const int selected = SelectedRow();
        showing_ = true;
        ::SendMessageW(rows_, LVM_DELETEALLITEMS, 0, 0);
        const int count = static_cast<int>(model_.Rows().size());
        for (int index = 0; index < count; ++index) {
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = index;
            item.pszText = const_cast<wchar_t*>(L"");
            ::SendMessageW(rows_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            ShowRow(index);
        }
        showing_ = false;
        if (count > 0)
            Select(std::clamp(selected, 0, count - 1));
        else
            Selected();
    }

    void ShowRow(int index) override
    {
        const QueueRow& row = model_.Rows()[static_cast<std::size_t>(index)];
        // Kept in an array because Wide returns pointers into these strings, which must live until
        // the messages have been handled.
        const std::u16string texts[Columns] = {MovieText(row), row.start, row.length, StateText(row)};
        for (int column = 0; column < Columns; ++column) {
            LVITEMW item{};
            item.iSubItem = column;
            item.pszText = const_cast<wchar_t*>(Wide(texts[column]));
            ::SendMessageW(rows_, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        }
        // While either box has the focus, its text may be half typed and is left alone; otherwise
        // a redraw of the row would overwrite it.
        if (index == editing_ && ::GetFocus() != startEdit_ && ::GetFocus() != lengthEdit_)
            ShowEdits();
    }

    void ShowQueue() override
    {
        const int selected = SelectedRow();
        const bool editable = model_.Removable(selected);
        ::EnableWindow(remove_, editable ? TRUE : FALSE);
        ::EnableWindow(startEdit_, editable ? TRUE : FALSE);
        ::EnableWindow(lengthEdit_, editable ? TRUE : FALSE);
        ::EnableWindow(cancel_, model_.Running() ? TRUE : FALSE);
        ::EnableWindow(stop_, model_.Running() ? TRUE : FALSE);
        ::EnableWindow(start_, model_.Startable() ? TRUE : FALSE);
        ::EnableWindow(settings_, selected >= 0 && request_.openSettings ? TRUE : FALSE);
        if (const std::optional<int> running = model_.RunningRow()) {
            const JobProgress& progress = model_.Rows()[static_cast<std::size_t>(*running)].progress;
            // Without a total there is no position to show. With one, the count is capped: 305 of
            // 300 is shown as 300.
            if (progress.frames > 0)
                ShowBar(std::min(progress.frame, progress.frames), progress.frames);
            else
                ShowWaiting();
        } else {
            ShowBar(0, 1);
        }
        ::SetWindowTextW(left_, Wide(model_.TimeLeftText()));
        // Last, since the EnableWindow calls above may have disabled the control that has the
        // focus.
        KeepFocus();
    }

    // A button that took the focus and was then disabled (開始(Start) once
    // the queue runs) leaves the window without one, and Esc would reach
    // nothing: the list takes it.
    void KeepFocus()
    {
        // Null when no window of this thread has the focus. The test for the active window below
        // keeps the list from taking the focus while another window, such as the Settings dialog,
        // is in front.
        const HWND focus = ::GetFocus();
        const bool lost = focus == nullptr || (::IsChild(window_, focus) && !::IsWindowEnabled(focus));
        if (lost && ::GetActiveWindow() == window_)
            ::SetFocus(rows_);
    }

    // Frames still unknown: the bar runs to and fro.
    void ShowWaiting()
    {
        // ShowQueue may come here many times during one conversion; the style and the animation
        // are set once, on entering this state.
        if (marquee_)
            return;
        marquee_ = true;
        ::SetWindowLongW(bar_, GWL_STYLE, ::GetWindowLongW(bar_, GWL_STYLE) | PBS_MARQUEE);
        ::SendMessageW(bar_, PBM_SETMARQUEE, TRUE, 50);
    }

    void ShowBar(int done, int total)
    {
        // The moving bar must be turned off before a position is set, as it does not show one.
        // Message and style are undone in the reverse of ShowWaiting's order.
        if (marquee_) {
            marquee_ = false;
            ::SendMessageW(bar_, PBM_SETMARQUEE, FALSE, 0);
            ::SetWindowLongW(bar_, GWL_STYLE, ::GetWindowLongW(bar_, GWL_STYLE) & ~PBS_MARQUEE);
        }
        ::SendMessageW(bar_, PBM_SETRANGE32, 0, total);
        ::SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(done), 0);
    }

    HWND Control(const wchar_t* windowClass, DWORD style, int x, int y, int width, int height, int id)
    {
        // For a child window the menu parameter holds its ID, which WM_COMMAND and WM_NOTIFY bring
        // back to Handle.
        HWND control = ::CreateWindowExW(0, windowClass, L"", WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                         window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                         ::GetModuleHandleW(nullptr), nullptr);
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return control;
    }

    void Label(const char16_t* text, int x, int y, int width, int id)
    {
        HWND label = Control(L"STATIC", SS_LEFT | SS_NOPREFIX, x, y, width, kLineHeight, id);
        ::SetWindowTextW(label, Wide(text));
    }

    HWND Button(const char16_t* text, int x, int y, int width, int id)
    {
        HWND button = Control(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, x, y, width, kButtonHeight, id);
        ::SetWindowTextW(button, Wide(text));
        return button;
    }

    void EnableOwner()
    {
        if (owner_ != nullptr)
            ::EnableWindow(owner_, TRUE);
    }

    HWND owner_;
    const QueueWindowRequest& request_;
    // Declared before jobs_ and so destroyed after it: timers that jobs_ still holds erase
    // themselves from this set in their destructors.
    std::set<WindowTimer*> timers_;
    QueueModel model_;
    MovieQueueJobs jobs_;
    // Ends RunModalLoop. The model's Closed() is a separate state, which Start turns into this
    // one.
    bool closed_ = false;
    bool marquee_ = false;
    // Rows being shown anew: their selection changes are not the user's.
    bool showing_ = false;
    // The row whose start and length the boxes hold.
    int editing_ = -1;

    // The controls below are its children and go when it is destroyed; font_ has to be deleted
    // separately.
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    HWND rows_ = nullptr;
    HWND startEdit_ = nullptr;
    HWND lengthEdit_ = nullptr;
    HWND note_ = nullptr;
    HWND bar_ = nullptr;
    HWND left_ = nullptr;
    HWND remove_ = nullptr;
    HWND settings_ = nullptr;
    HWND start_ = nullptr;
    HWND cancel_ = nullptr;
    HWND stop_ = nullptr;
    HWND close_ = nullptr;
};

}  // namespace

bool HasQueueWindow() { return true; }

void RunQueueWindow(HWND owner, const QueueWindowRequest& request)
{
    QueueWindowWidget window(owner, request);
    // Disables the owner, which RunModalLoop enables again before it hides the window.
    window.ShowOver();
    window.RunModalLoop();
}
