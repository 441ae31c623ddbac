/*
 * Puts the playback core into a native Windows window. Keys, menu picks, buttons, slider moves,
 * drops and timer messages come in through one message loop and become calls on the core; the
 * core's events come back as status texts, control states and invalidated frames, which are drawn
 * when the next paint message arrives. The core holds the file, the frame and the playing state,
 * and the controls are set again from it after a command or an event. Sizes come from the zoom and
 * the screen's scale, and the window is fitted around them. create() has to succeed before a file
 * is opened or the loop is run.
 */
#include "player_window_win32.h"

#include "frame_pixels.h"
#include "frame_places.h"
#include "output_file.h"
#include "playback_clock.h"
#include "playback_core.h"
#include "player_commands.h"
#include "player_texts.h"
#include "png_writing.h"
#include "sound_output.h"
#include "zoom_rules.h"

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

namespace {

// The playback timer only asks the clock; the system's timers come every
// 10-16 ms whatever is asked, which keeps each frame within its 33 ms.
constexpr UINT kTickMilliseconds = 5;
// Starting, stopping and receiving the timer share this ID, and setting it again while it runs
// replaces the timer instead of adding a second one.
constexpr UINT_PTR kPlaybackTimer = 1;

// Between two files side by side, as on Linux: two pictures, not one wide one.
constexpr int kCompareGap = 12;
// These three heights are for 96 dots per inch and go through rows() before use: 30 becomes 45 at
// a scale of 1.5. The margin and the gap between frames are used as they stand.
constexpr int kNameRowHeight = 22;
constexpr int kRowHeight = 30;
constexpr int kButtonHeight = 24;
constexpr int kMargin = 6;

// Child window IDs: the buttons take their command's number from here on.
constexpr int kCommandIdBase = 100;
// These stay below kCommandIdBase, so that a WM_COMMAND from one of these controls is not taken
// for a player command.
constexpr int kSliderId = 10;
constexpr int kCounterId = 11;
constexpr int kZoomLabelId = 12;
constexpr int kStatusId = 13;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kTextGrey = RGB(0xd0, 0xd0, 0xd0);

// Two passes: the first, without a buffer, only counts the wide characters, and the second fills a
// string of that size. The length is passed, so no terminator is counted in. Empty text returns
// early because the system call fails on a length of zero.
std::wstring wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
    return out;
}

// The way back from wide(), in the same two passes. The last two arguments must be null for UTF-8,
// or the call fails.
std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr, nullptr);
    return out;
}

// A menu item and a button for the same command carry the same ID, so one WM_COMMAND branch serves
// both; a command of value 3 is sent as 103 and read back by taking 100 off.
int commandId(Command command)
{
    return kCommandIdBase + static_cast<int>(command);
}

// Turns a virtual key into the key press that the shared command table knows. No value means that
// the key is not the player's, and takeKey() then leaves the message to its usual handling.
std::optional<KeyPress> keyPressOf(WPARAM virtualKey)
{
    // Alt with a letter opens the menu that has it underlined.
    if (GetKeyState(VK_MENU) < 0)
        return std::nullopt;
    // A held key sets the high bit of the state, which makes the short negative. The state belongs
    // to the message being handled, not to the moment of the call, so a quick release of Ctrl is
    // not misread.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (virtualKey) {
    case VK_SPACE: return KeyPress{U' ', ctrl};
    case VK_HOME: return keyOf(NamedKey::Home, ctrl);
    case VK_END: return keyOf(NamedKey::End, ctrl);
    case VK_LEFT: return keyOf(NamedKey::Left, ctrl);
    case VK_RIGHT: return keyOf(NamedKey::Right, ctrl);
    case VK_ESCAPE: return keyOf(NamedKey::Escape, ctrl);
    case VK_ADD: return KeyPress{U'+', ctrl};
    case VK_SUBTRACT:
    case VK_OEM_MINUS: return KeyPress{U'-', ctrl};
    // One key carries both signs, so Shift decides which is meant. The number pad's keys have
    // codes of their own above.
    case VK_OEM_PLUS: return KeyPress{shift ? U'+' : U'=', ctrl};
    default: break;
    }
    // The virtual keys of letters and digits equal their ASCII capitals and digits, so "o" and "O"
    // both come out as U'O' and Shift is not passed on.
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return KeyPress{static_cast<char32_t>(virtualKey), ctrl};
    return std::nullopt;
}

// For fonts, brushes and bitmaps held by GdiObject. An object must be selected out of its device
// context before this runs, since GDI does not delete a bitmap still in use.
struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using GdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, GdiObjectDeleter>;

struct MenuDestroyer {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};

// The frame as a top-down 32-bit DIB of the shared screen pixels.
void paintFrame(HDC dc, const FrameRgb& rgb, int left, int top, int zoom)
{
    ScreenPixels pixels{};
    toScreenPixels(rgb, pixels);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(kFrameWidth);
    // A negative height says that the first row in memory is the top one; a positive one would
    // draw the frame upside down.
    info.bmiHeader.biHeight = -static_cast<LONG>(kFrameHeight);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Each pixel repeated, never blended: a square of the zoom's size.
    SetStretchBltMode(dc, COLORONCOLOR);
    // The stretch is a whole multiple both ways: a 96x64 frame at zoom 4 covers 384x256 device
    // pixels.
    StretchDIBits(dc, left, top, static_cast<int>(kFrameWidth) * zoom, static_cast<int>(kFrameHeight) * zoom, 0, 0,
                  static_cast<int>(kFrameWidth), static_cast<int>(kFrameHeight), pixels.data(), &info, DIB_RGB_COLORS,
                  SRCCOPY);
}

// The calls have an order: create() makes the handles, openFile() and openCompared() fill the
// window, and run() blocks until it closes.
class PlayerWindow {
public:
    PlayerWindow(std::unique_ptr<PlaybackClock> clock, std::unique_ptr<SoundOutput> sound);
    // The system window, the slider's subclass and the core's event handlers all keep the plain
    // address of this object, so it can be neither copied nor moved, and it must outlive the
    // window.
    PlayerWindow(const PlayerWindow&) = delete;
    PlayerWindow& operator=(const PlayerWindow&) = delete;

    bool create(HINSTANCE instance);
    void openFile(const std::string& path, std::optional<Layout> layout = std::nullopt);
    void openCompared(const std::string& path);
    int run();

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK sliderProcedure(HWND slider, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR self);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool takeKey(const MSG& message);

    void buildChildren();
    void buildMenu();
    void followCore();
    void perform(Command command);
    void slide(WPARAM wParam);
    void sliderClicked(LPARAM point);

    void chooseFile();
    void chooseSaveFrame();
    void saveFrame(const std::string& path);
    void switchLayout();
    void dropped(HDROP drop);
    void setZoom(int zoom);

    std::vector<FramePlace> places() const;
    PixelSize framesSize() const;
    int controlsWidth() const;
    void layOut();
    void fitToContents();
    int fittingZoom() const;
    void paint();

    void say(const std::string& message);
    void showFileFacts();
    void showTitle();
    void failFile(const FileLoss& loss);
    void updateControls();
    void showPlaying();
    void invalidateFrames();

    PlaybackCore core_;
    // Null until create() makes them; the core's handlers are set earlier, in the constructor. The
    // children are destroyed with the window by the system.
    HWND window_ = nullptr;
    HWND slider_ = nullptr;
    HWND counter_ = nullptr;
    HWND zoomLabel_ = nullptr;
    HWND status_ = nullptr;
    // Kept in the order of the enum's values, which serves for lookups and sums of widths; the
    // order on screen comes from buttonRow().
    std::map<Command, HWND> buttons_;
    HMENU menu_ = nullptr;  // the window's, destroyed with it
    GdiObject font_;
    // Device pixels for each side of a frame pixel. The 4 is only a start: create() replaces it
    // with the zoom that fits the screen.
    int zoom_ = 4;
    // The screen's scale (its dots per inch over 96): the zoom counts
    // device pixels, and the rows of controls grow with the font.
    double scale_ = 1.0;
    // Rounds to the nearest pixel: 22 at a scale of 1.25 is 27.5 and gives 28.
    int rows(int unscaled) const { return static_cast<int>(unscaled * scale_ + 0.5); }
    DeviceSizeToggle deviceSize_;
    // Drawn in place of a frame while no file is open; a failure that leaves no file puts its
    // reason here.
    std::string emptyText_ = emptyWindowText();
    std::string message_;
    // True from the first thumb movement until the drag ends. Meanwhile updateControls() leaves
    // the thumb alone, and wasPlaying_ holds whether to play again afterwards; outside a drag its
    // value means nothing.
    bool scrubbing_ = false;
    bool wasPlaying_ = false;
};

PlayerWindow::PlayerWindow(std::unique_ptr<PlaybackClock> clock, std::unique_ptr<SoundOutput> sound)
    : core_(std::move(clock), std::move(sound))
{
    followCore();
}

// The core's only way back to the window. A new frame is only invalidated here, not drawn, so
// several changes before the next paint cost one drawing. A change of file clears the message
// first, so that an old failure does not stand beside the new file's facts.
void PlayerWindow::followCore()
{
    PlaybackCore::Events events;
    events.fileChanged = [this] {
        say({});
        showFileFacts();
    };
    events.reloaded = [this](std::uint64_t frame) { say(reloadedText(fileNameOf(core_.file()->path()), frame)); };
    events.frameChanged = [this] {
        invalidateFrames();
        updateControls();
    };
    events.playingChanged = [this] { showPlaying(); };
    events.fileLost = [this](const FileLoss& loss) { failFile(loss); };
    events.playingSilently = [this] { say(silentText()); };
    events.compareViewChanged = [this] {
        updateControls();
        fitToContents();
    };
    events.loopingChanged = [this] { updateControls(); };
    core_.setEvents(std::move(events));
}

bool PlayerWindow::create(HINSTANCE instance)
{
    // Registers the trackbar and status bar classes that buildChildren() later asks for by name.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Any change of size repaints the whole client area, since the frames are centred and move
    // when the width does.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &PlayerWindow::procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"MoxplayWindow";
    if (RegisterClassExW(&windowClass) == 0)
        return false;

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // The font is made before the children because each is handed it on creation. Should this
    // fail, font_ stays empty and the controls keep the system's default font.
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font_.reset(CreateFontIndirectW(&metrics.lfMessageFont));

    // The last argument comes back in WM_NCCREATE, where procedure() ties the window to this
    // object. The extended style lets files be dropped, and WS_CLIPCHILDREN keeps paint() from
    // drawing over the controls. The size given is provisional; fitToContents() sets the real one
    // before the window is shown.
    window_ = CreateWindowExW(WS_EX_ACCEPTFILES, windowClass.lpszClassName, L"Moxplay",
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, nullptr,
                              nullptr, instance, this);
    if (window_ == nullptr)
        return false;
    if (HDC screen = GetDC(nullptr)) {
        // 144 dots per inch give 1.5. This has to be known before the first use of rows() and
        // fittingZoom(); without a screen context the scale stays 1.
        scale_ = GetDeviceCaps(screen, LOGPIXELSY) / 96.0;
        ReleaseDC(nullptr, screen);
    }
    // The order matters: the fitting zoom is measured with the menu and the status bar in place,
    // the controls are then set from that zoom, and the window is sized before it is shown, so
    // that the provisional size is never seen.
    buildMenu();
    buildChildren();
    zoom_ = fittingZoom();
    updateControls();
    fitToContents();
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    return true;
}

// The texts and key names come from the shared command entries. The part after the tab is only
// shown, in the menu's right column; the keys themselves are acted on in takeKey().
void PlayerWindow::buildMenu()
{
    const auto item = [](HMENU menu, Command command) {
        const CommandEntry& entry = entryOf(command);
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(commandId(command)),
                    (wide(entry.text) + L"\t" + wide(entry.keyName)).c_str());
    };
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    for (Command command : {Command::Open, Command::SaveFrame, Command::Layout})
        item(file, command);
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    item(file, Command::Close);
    HMENU play = CreatePopupMenu();
    for (Command command : {Command::PlayPause, Command::First, Command::Back, Command::Forward, Command::Last,
                            Command::Loop})
        item(play, command);
    HMENU view = CreatePopupMenu();
    for (Command command : {Command::ZoomIn, Command::ZoomOut, Command::DeviceSize, Command::Difference, Command::Flip})
        item(view, command);
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(play), L"&Play");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), L"&View");
    SetMenu(window_, bar);
    menu_ = bar;
}

// Makes the controls at a token size and place; layOut() moves them to where they belong.
void PlayerWindow::buildChildren()
{
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE));
    // For a child window the menu argument carries its ID instead of a menu, hence the cast.
    const auto child = [&](const wchar_t* kind, const std::wstring& text, DWORD style, int id) {
        HWND made = CreateWindowExW(0, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, window_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        if (font_)
            SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        return made;
    };
    slider_ = child(TRACKBAR_CLASSW, L"", TBS_HORZ | TBS_NOTICKS, kSliderId);
    // The subclass sees the slider's messages before the trackbar does; the last argument is
    // handed back to sliderProcedure() as its self.
    SetWindowSubclass(slider_, &PlayerWindow::sliderProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
    for (Command command : buttonRow()) {
        // Loop is a check box that looks like a button, so it stays pressed while looping is on.
        // It flips its own look on a click, and updateControls() then sets it to what the core
        // says.
        const DWORD style = command == Command::Loop ? BS_AUTOCHECKBOX | BS_PUSHLIKE : BS_PUSHBUTTON;
        buttons_[command] = child(L"BUTTON", wide(entryOf(command).text), style, commandId(command));
    }
    counter_ = child(L"STATIC", L"", SS_LEFT | SS_CENTERIMAGE, kCounterId);
    zoomLabel_ = child(L"STATIC", L"", SS_CENTER | SS_CENTERIMAGE, kZoomLabelId);
    // Made last on purpose for updateControls(): once this handle is set, the other controls exist
    // too.
    status_ = child(STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, kStatusId);
}

// The keys are the window's whatever child has the focus: a focused
// button would take Space for itself, the trackbar the arrows.
bool PlayerWindow::takeKey(const MSG& message)
{
    // The system variant comes with Alt, which keyPressOf() turns away, and also when no window
    // has the keyboard focus.
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return false;
    // A key may be addressed to a child, so its top-level window is compared; keys for another
    // top-level window pass through.
    if (message.hwnd != window_ && GetAncestor(message.hwnd, GA_ROOT) != window_)
        return false;
    const std::optional<KeyPress> key = keyPressOf(message.wParam);
    if (!key)
        return false;
    const std::optional<Command> command = commandForKey(*key);
    if (!command)
        return false;
    // The true that follows makes run() drop the message, so no character is made of it and the
    // focused control does not act on it a second time.
    perform(*command);
    return true;
}

int PlayerWindow::run()
{
    MSG message{};
    // The result is 0 for the quit message and -1 for an error. A plain test for nonzero would
    // take the error for a message and go on looping.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (takeKey(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The value given to PostQuitMessage() when the window was destroyed, which is 0.
    return static_cast<int>(message.wParam);
}

// Menu, buttons and keys all meet here. The controls are refreshed at the end even when the core
// reports no change, which also sets right a Loop button that has flipped itself.
void PlayerWindow::perform(Command command)
{
    switch (command) {
    case Command::Open: chooseFile(); break;
    case Command::PlayPause: core_.togglePlay(); break;
    case Command::First: core_.goFirst(); break;
    case Command::Back: core_.stepBack(); break;
    case Command::Forward: core_.stepForward(); break;
    case Command::Last: core_.goLast(); break;
    case Command::Loop: core_.setLooping(!core_.isLooping()); break;
    case Command::ZoomOut: setZoom(zoom_ - 1); break;
    case Command::ZoomIn: setZoom(zoom_ + 1); break;
    case Command::SaveFrame: chooseSaveFrame(); break;
    case Command::Layout: switchLayout(); break;
    // Any view but the difference leads to the difference; from there it is back to side by side.
    case Command::Difference:
        core_.setCompareView(core_.compareView() == CompareView::Difference ? CompareView::SideBySide
                                                                            : CompareView::Difference);
        break;
    case Command::Flip: core_.flip(); break;
    case Command::DeviceSize: setZoom(deviceSize_.next(zoom_)); break;
    // Posted, not carried out here, so that the window and its controls still exist for the
    // refresh below.
    case Command::Close: PostMessageW(window_, WM_CLOSE, 0, 0); break;
    }
    updateControls();
}

// The system calls a plain function, so this finds the object and passes the message on. A few
// messages arrive before WM_NCCREATE, when no object is stored yet, and get the default handling.
LRESULT CALLBACK PlayerWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<PlayerWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // Set here because handle() uses window_ for messages that arrive before CreateWindowExW()
        // has returned.
        self->window_ = window;
    }
    auto* self = reinterpret_cast<PlayerWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT PlayerWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // The range ends at Close, so Close must remain the highest command value; a command
        // placed after it in the enum would not be carried out from the menu or a button.
        if (id >= kCommandIdBase && id <= commandId(Command::Close)) {
            perform(static_cast<Command>(id - kCommandIdBase));
            // The keys stay the window's after a click on a button.
            if (lParam != 0)
                SetFocus(window_);
            return 0;
        }
        break;
    }
    case WM_NOTIFY: {
        const auto* note = reinterpret_cast<const NMHDR*>(lParam);
        // The status bar's last part is the layout read: a click reads the other.
        if (note->hwndFrom == status_ && note->code == NM_CLICK) {
            RECT layoutPart{};
            SendMessageW(status_, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&layoutPart));
            // The position comes packed in screen coordinates. The casts to short keep the sign,
            // which is needed on a monitor to the left of or above the main one, and the point is
            // then moved into the status bar's own coordinates, those of the part's rectangle.
            const DWORD at = GetMessagePos();
            POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
            ScreenToClient(status_, &point);
            if (PtInRect(&layoutPart, point))
                switchLayout();
        }
        break;
    }
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lParam) == slider_)
            slide(wParam);
        return 0;
    case WM_TIMER:
        if (wParam == kPlaybackTimer)
            core_.tick();
        return 0;
    case WM_DROPFILES:
        dropped(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_SIZE:
        // The status bar places itself along the bottom edge when told of a change of size and
        // works out the numbers itself, so zeros do. layOut() therefore does not move it.
        SendMessageW(status_, WM_SIZE, 0, 0);
        layOut();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint();
        return 0;
    case WM_CLOSE:
        // Playback stops while the window and its controls still exist, so that what the pause
        // reports can still be shown and the timer stopped.
        core_.pause();
        DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        KillTimer(window_, kPlaybackTimer);
        // Ends the loop in run().
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

// A click on the trackbar's channel goes to the frame under it, as in the
// players users know, instead of a page toward it; the thumb is then under
// the mouse, and the trackbar's own handling drags it from there.
LRESULT CALLBACK PlayerWindow::sliderProcedure(HWND slider, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                               DWORD_PTR self)
{
    if (message == WM_LBUTTONDOWN)
        reinterpret_cast<PlayerWindow*>(self)->sliderClicked(lParam);
    return DefSubclassProc(slider, message, wParam, lParam);
}

void PlayerWindow::sliderClicked(LPARAM point)
{
    if (!core_.hasFile())
        return;
    RECT channel{};
    RECT thumb{};
    SendMessageW(slider_, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    SendMessageW(slider_, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    const POINT at{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    // A press on the thumb itself is left to the trackbar; jumping here would shift the thumb by
    // up to half its width before the drag began.
    if (PtInRect(&thumb, at))
        return;
    // The thumb's middle travels from the channel's start plus half a
    // thumb to its end less half a thumb.
    const int half = (thumb.right - thumb.left) / 2;
    // With a channel from 10 to 210 and a thumb 10 wide, half is 5, from is 15 and span is 190. A
    // click at 110 is (110 - 15) / 190 = 0.5 of the way; with 299 as the last frame that is 149.5,
    // and rounding gives frame 150.
    const int from = channel.left + half;
    // At least 1, so that a channel no wider than the thumb does not divide by zero.
    const int span = std::max(1, static_cast<int>(channel.right - channel.left) - 2 * half);
    const LONG last = static_cast<LONG>(SendMessageW(slider_, TBM_GETRANGEMAX, 0, 0));
    // The clamp takes clicks within half a thumb of either end, which land on the first or the
    // last frame.
    const double part = std::clamp((at.x - from) / static_cast<double>(span), 0.0, 1.0);
    const LONG frame = static_cast<LONG>(part * last + 0.5);
    // Setting the position by message sends no WM_HSCROLL, so slide() does not run and the core
    // has to be told in the next line.
    SendMessageW(slider_, TBM_SETPOS, TRUE, frame);
    core_.seek(static_cast<std::uint64_t>(frame));
}

// Scrubbing holds playback while the thumb is held.
void PlayerWindow::slide(WPARAM wParam)
{
    if (!core_.hasFile())
        return;
    const int code = LOWORD(wParam);
    // The code repeats throughout a drag. Only its first arrival may record whether the file was
    // playing, since later ones would find it already paused by this very branch.
    if (code == TB_THUMBTRACK && !scrubbing_) {
        scrubbing_ = true;
        wasPlaying_ = core_.isPlaying();
        core_.pause();
    }
    // Asked of the slider because the message carries only 16 bits of the position: frame 70000
    // would arrive there as 4464.
    const auto position = static_cast<std::uint64_t>(SendMessageW(slider_, TBM_GETPOS, 0, 0));
    // The end of a drag usually repeats the last position, and seeking again to the frame shown is
    // left out.
    if (position != core_.currentFrame())
        core_.seek(position);
    // This code also ends clicks and other moves that were no drag, which scrubbing_ tells apart.
    // It comes after the seek, so playback goes on from where the thumb was let go.
    if (code == TB_ENDTRACK && scrubbing_) {
        scrubbing_ = false;
        if (wasPlaying_)
            core_.play();
    }
}

void PlayerWindow::openFile(const std::string& path, std::optional<Layout> layout)
{
    if (const auto problem = core_.open(path, layout)) {
        // A failure may leave the earlier file open, and then only the status bar speaks. With no
        // file left, the reason also takes the frame's place.
        if (!core_.hasFile()) {
            emptyText_ = *problem;
            invalidateFrames();
        }
        say(*problem);
        return;
    }
    updateControls();
    core_.play();
}

void PlayerWindow::openCompared(const std::string& path)
{
    // Beside nothing (the first file did not open) there is nothing to compare.
    if (!core_.hasFile())
        return;
    if (const auto problem = core_.openCompared(path)) {
        say(*problem);
        return;
    }
    showTitle();
    // Two frames side by side need more width than one, so the zoom is worked out afresh and a
    // zoom chosen earlier is given up.
    zoom_ = fittingZoom();
    updateControls();
    fitToContents();
}

namespace {

// The folder of a path, with its last separator.
std::wstring folderOf(const std::string& path)
{
    // Cuts the name's length off the end of the path: "C:\films\a.mox" gives "C:\films\". A bare
    // name gives an empty folder, which chooseName() passes on as null.
    return wide(path.substr(0, path.size() - fileNameOf(path).size()));
}

// The system's Open or Save As dialog over the window, with its own title
// and filter, in the folder given, the name suggested; the name chosen.
std::optional<std::string> chooseName(HWND owner, bool save, const wchar_t* title, const wchar_t* filter,
                                      const std::wstring& folder, const std::wstring& suggestion = {})
{
    std::array<wchar_t, 32768> name{};
    // The buffer carries the suggested name in and the chosen path out. It starts zeroed and at
    // most its size less one is copied, so the suggestion stays terminated.
    std::copy(suggestion.begin(), suggestion.begin() + std::min(suggestion.size(), name.size() - 1), name.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // Pairs of a label and a pattern, each ended by a null, with one more null after the last. The
    // callers write all but that one, and the string literal's own terminator supplies it.
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title;
    // A name typed without ".png" gets it; the dialog asks before replacing.
    dialog.lpstrDefExt = save ? L"png" : nullptr;
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_EXPLORER | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    // False stands for a cancelled dialog as well as a failed one; the callers do nothing in
    // either case.
    if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog)))
        return std::nullopt;
    return utf8(name.data());
}

}  // namespace

void PlayerWindow::chooseFile()
{
    const std::wstring folder = core_.hasFile() ? folderOf(core_.file()->path()) : std::wstring();
    if (const auto chosen = chooseName(window_, false, L"Open a .mox file",
                                       L".mox files (*.mox)\0*.mox\0All files (*.*)\0*.*\0", folder))
        openFile(*chosen);
}

void PlayerWindow::chooseSaveFrame()
{
    if (!core_.hasFile())
        return;
    // The dialog runs a message loop of its own that still delivers the timer, so without the
    // pause the film would move on and another frame would be saved than the one the user picked.
    core_.pause();
    const std::string path = core_.file()->path();
    const std::string name = fileNameOf(path);
    const std::size_t dot = name.find_last_of('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    // For "film.mox" at frame index 0 the parts handed over are "film-" and 1: the suggested name
    // counts frames from one, while the core counts from zero. A name without a dot is used whole.
    const std::wstring suggestion = wide(frameFileName(base + "-", core_.currentFrame() + 1));
    if (const auto chosen = chooseName(window_, true, L"Save the frame as a PNG file",
                                       L"PNG pictures (*.png)\0*.png\0", folderOf(path), suggestion))
        saveFrame(*chosen);
}

void PlayerWindow::saveFrame(const std::string& path)
{
    std::vector<std::uint8_t> png;
    // Encoded in memory first, so a frame that cannot be encoded ends here, before the output is
    // opened.
    if (!encodeFramePng(core_.frame(), png)) {
        say(unencodedText(path));
        return;
    }
    OutputFile output(path);
    // The commit is reached only when all bytes were written; a failure of either step is reported
    // by the output itself.
    if (!output.write(png.data(), png.size()) || !output.commit()) {
        say(output.problem());
        return;
    }
    say(savedText(core_.currentFrame(), path));
}

void PlayerWindow::switchLayout()
{
    // The status bar can be clicked with no file open, so the greyed menu item alone does not keep
    // such calls away.
    if (!core_.hasFile())
        return;
    if (const auto problem = core_.switchLayout()) {
        if (!core_.hasFile()) {
            emptyText_ = *problem;
            invalidateFrames();
        }
        say(*problem);
        return;
    }
    if (const MoxFile* file = core_.file())
        say(layoutReadText(file->layout(), file->frames()));
}

void PlayerWindow::dropped(HDROP drop)
{
    // The length leaves out the terminator, which the second call still writes: hence one more
    // character in the buffer, cut off afterwards. Index 0 is the first file dropped, and the
    // others are ignored.
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    std::wstring name(length + 1, L'\0');
    DragQueryFileW(drop, 0, name.data(), length + 1);
    DragFinish(drop);
    name.resize(length);
    if (!name.empty())
        openFile(utf8(name));
}

void PlayerWindow::setZoom(int zoom)
{
    // Callers may pass a zoom one step beyond the range, as the zoom commands do; it is brought
    // back here.
    zoom_ = clampedZoom(zoom, scale_);
    updateControls();
    fitToContents();
}

// Without a file, the one place says how to open one, or why the last
// one could not be shown.
std::vector<FramePlace> PlayerWindow::places() const
{
    // The null frame is what makes paint() write the text instead of drawing a picture. The single
    // place also gives the empty window the size of one frame.
    if (!core_.hasFile())
        return {FramePlace{nullptr, emptyText_, {}}};
    return framePlaces(core_);
}

// Two 96x64 frames at zoom 4 and scale 1 need 2 * 384 + 12 = 780 by 256 + 22 = 278 pixels. The gap
// does not grow with the zoom, and the row of names depends on there being a second file, not on
// the number of places.
PixelSize PlayerWindow::framesSize() const
{
    const int count = static_cast<int>(places().size());
    const int names = core_.comparedFile() != nullptr ? rows(kNameRowHeight) : 0;
    return {count * static_cast<int>(kFrameWidth) * zoom_ + (count - 1) * kCompareGap,
            static_cast<int>(kFrameHeight) * zoom_ + names};
}

namespace {

int textWidth(HWND control, HGDIOBJ font, const std::wstring& text)
{
    HDC dc = GetDC(control);
    // A fresh device context measures with the system's default font, so the control's font is
    // selected first and the former one put back before the release.
    HGDIOBJ before = font ? SelectObject(dc, font) : nullptr;
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (before)
        SelectObject(dc, before);
    ReleaseDC(control, dc);
    return size.cx;
}

int buttonWidth(HWND button, HGDIOBJ font, Command command)
{
    int width = textWidth(button, font, wide(entryOf(command).text));
    // As wide as the wider of its words, so that the row keeps its place.
    if (command == Command::PlayPause)
        width = std::max(width, textWidth(button, font, wide(pauseText())));
    // Eight pixels of air on each side and a least width for short signs: a text 20 wide gives 36,
    // one 5 wide gives 28.
    return std::max(28, width + 16);
}

}  // namespace

// Adds up the same widths and gaps that layOut() hands out, so that the window is wide enough for
// the row. The two must be changed together.
int PlayerWindow::controlsWidth() const
{
    int width = kMargin * 2;
    for (const auto& [command, button] : buttons_)
        width += buttonWidth(button, font_.get(), command) + 2;
    const std::uint64_t frames = core_.frameCount();
    // Measured with the file's last frame, the longest number the counter will show, so the row
    // does not shift during playback. The test for zero keeps the unsigned subtraction from
    // wrapping when no file is open.
    width += textWidth(counter_, font_.get(), wide(counterText(frames > 0 ? frames - 1 : 0, frames))) + 16;
    width += textWidth(zoomLabel_, font_.get(), L"88×") + 8;
    return width;
}

// Stacks the window from the top: frames, slider row, button row. It reads the current zoom and
// the counter's range, so it has to run again after either changes.
void PlayerWindow::layOut()
{
    RECT client{};
    GetClientRect(window_, &client);
    RECT statusRect{};
    GetWindowRect(status_, &statusRect);
    const int statusHeight = statusRect.bottom - statusRect.top;
    const PixelSize frames = framesSize();
    int y = frames.height;
    MoveWindow(slider_, kMargin, y + 2, client.right - 2 * kMargin, rows(kRowHeight) - 4, TRUE);
    y += rows(kRowHeight);
    // Centres the buttons in their row: at scale 1, (30 - 24) / 2 leaves 3 pixels above them.
    const int buttonTop = y + (rows(kRowHeight) - rows(kButtonHeight)) / 2;
    int x = kMargin;
    const std::uint64_t count = core_.frameCount();
    const int counterWidth =
        textWidth(counter_, font_.get(), wide(counterText(count > 0 ? count - 1 : 0, count))) + 16;
    const int zoomWidth = textWidth(zoomLabel_, font_.get(), L"88×") + 8;
    const auto place = [&](HWND control, int width) {
        MoveWindow(control, x, buttonTop, width, rows(kButtonHeight), TRUE);
        x += width + 2;
    };
    // Open, the steps and the counter on the left; loop, zoom and save
    // on the right.
    for (Command command : buttonRow()) {
        if (command == Command::Loop) {
            int rest = 0;
            for (Command right : {Command::Loop, Command::ZoomOut, Command::ZoomIn, Command::SaveFrame})
                rest += buttonWidth(buttons_[right], font_.get(), right) + 2;
            // Starts the right-hand group so that it ends at the margin: with a client width of
            // 800, a rest of 200 and a zoom label of 40, x is 800 - 6 - 200 - 40 - 2 = 552. In a
            // narrow window it follows the left group instead of overlapping it. The sum relies on
            // Loop coming first of these four in buttonRow().
            x = std::max(x, static_cast<int>(client.right) - kMargin - rest - zoomWidth - 2);
        }
        place(buttons_[command], buttonWidth(buttons_[command], font_.get(), command));
        if (command == Command::Last)
            place(counter_, counterWidth);
        if (command == Command::ZoomOut)
            place(zoomLabel_, zoomWidth);
    }
    // The message, the facts of the file, and the layout read.
    const int right = client.right;
    // The numbers are the right edges of the parts, and -1 runs to the window's edge. A width of
    // 800 gives 420 and 650; the lower limits keep the edges in rising order when the window is
    // narrow.
    std::array<int, 3> parts{std::max(80, right - 380), std::max(160, right - 150), -1};
    SendMessageW(status_, SB_SETPARTS, parts.size(), reinterpret_cast<LPARAM>(parts.data()));
    (void)statusHeight;
    invalidateFrames();
}

// The window follows the frames' and the controls' size unless the user
// made it fill the screen.
void PlayerWindow::fitToContents()
{
    if (window_ == nullptr)
        return;
    // A maximised window keeps its size, and only its contents are arranged anew.
    if (IsZoomed(window_)) {
        layOut();
        return;
    }
    RECT statusRect{};
    GetWindowRect(status_, &statusRect);
    const PixelSize frames = framesSize();
    RECT wanted{0, 0, std::max(frames.width, controlsWidth()),
                frames.height + 2 * rows(kRowHeight) + (statusRect.bottom - statusRect.top)};
    // Turns the client size wanted into a window size by adding the borders and, for the TRUE, the
    // menu bar. The left and top edges become negative, so the size is taken from differences.
    AdjustWindowRectEx(&wanted, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), TRUE,
                       static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    SetWindowPos(window_, nullptr, 0, 0, wanted.right - wanted.left, wanted.bottom - wanted.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A change of size has already done this through WM_SIZE; the call is for when the size stays
    // the same but the contents do not.
    layOut();
}

int PlayerWindow::fittingZoom() const
{
    RECT room{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &room, 0);
    RECT statusRect{};
    GetWindowRect(status_, &statusRect);
    // An empty client area put through the adjustment leaves just the borders, the caption and the
    // menu.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), TRUE,
                       static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    // Only the side-by-side view needs room for two frames; the other views of two files share one
    // place but keep the names.
    const int views = core_.comparedFile() != nullptr && core_.compareView() == CompareView::SideBySide ? 2 : 1;
    const int names = core_.comparedFile() != nullptr ? rows(kNameRowHeight) : 0;
    const PixelSize chrome{(frame.right - frame.left) + (views - 1) * kCompareGap,
                           (frame.bottom - frame.top) + names + 2 * rows(kRowHeight)
                               + (statusRect.bottom - statusRect.top)};
    // The rules count in units of the scale; here everything is device pixels.
    const auto units = [this](LONG pixels) { return static_cast<int>(pixels / scale_); };
    // The leading colons pick the shared rule; without them the name would find this method.
    return ::fittingZoom({units(room.right - room.left), units(room.bottom - room.top)},
                         {units(chrome.width), units(chrome.height)}, views, scale_);
}

void PlayerWindow::invalidateFrames()
{
    if (window_ == nullptr)
        return;
    RECT client{};
    GetClientRect(window_, &client);
    // The full width, since the black beside the frames belongs to the field too, but only down to
    // the frames' lower edge, so that the controls are not repainted with each frame.
    RECT field{0, 0, client.right, framesSize().height};
    InvalidateRect(window_, &field, FALSE);
}

void PlayerWindow::paint()
{
    PAINTSTRUCT painting{};
    HDC dc = BeginPaint(window_, &painting);
    RECT client{};
    GetClientRect(window_, &client);
    const PixelSize frames = framesSize();
    // A minimised window has a client width of zero, for which no usable bitmap could be made.
    const int width = std::max<int>(client.right, 1);
    const int height = std::max(frames.height, 1);
    // Drawn aside and copied whole: no black flash between frames.
    HDC aside = CreateCompatibleDC(dc);
    // Made to match the window's context, not the new one beside it: that one starts with a single
    // monochrome pixel, and a bitmap matching it would have no colours.
    GdiObject bitmap(CreateCompatibleBitmap(dc, width, height));
    HGDIOBJ before = SelectObject(aside, bitmap.get());
    GdiObject black(CreateSolidBrush(kBlack));
    RECT all{0, 0, width, height};
    FillRect(aside, &all, static_cast<HBRUSH>(black.get()));
    SetBkMode(aside, TRANSPARENT);
    SetTextColor(aside, kTextGrey);
    HGDIOBJ fontBefore = font_ ? SelectObject(aside, font_.get()) : nullptr;

    const int names = core_.comparedFile() != nullptr ? rows(kNameRowHeight) : 0;
    // Centres the group: 780 in a width of 1000 starts at 110. In a window narrower than the
    // frames this is negative, and both sides are cut alike.
    int left = (width - frames.width) / 2;
    const int frameWidth = static_cast<int>(kFrameWidth) * zoom_;
    for (const FramePlace& place : places()) {
        if (!place.name.empty()) {
            RECT nameRect{left, 0, left + frameWidth, names};
            const std::wstring name = wide(place.name);
            DrawTextW(aside, name.c_str(), static_cast<int>(name.size()), &nameRect,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        if (place.frame != nullptr) {
            paintFrame(aside, *place.frame, left, names, zoom_);
        } else {
            RECT textRect{left + 12, names + 12, left + frameWidth - 12, height - 12};
            const std::wstring text = wide(place.text);
            // The first drawing call only measures, because the system centres by height for
            // single lines alone. In a room 232 high, a text of 40 leaves 192 spare and starts 96
            // lower; a text too tall for the room starts at its top.
            RECT measured = textRect;
            DrawTextW(aside, text.c_str(), -1, &measured, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
            const int spare = (textRect.bottom - textRect.top) - (measured.bottom - measured.top);
            textRect.top += std::max(0, spare / 2);
            DrawTextW(aside, text.c_str(), -1, &textRect, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        }
        left += frameWidth + kCompareGap;
    }
    BitBlt(dc, 0, 0, width, height, aside, 0, 0, SRCCOPY);
    // Under the frames, around the controls: the dialog colour (the
    // background is not erased, so that frames do not flash).
    RECT below{0, height, client.right, client.bottom};
    FillRect(dc, &below, GetSysColorBrush(COLOR_BTNFACE));
    if (fontBefore)
        SelectObject(aside, fontBefore);
    // The bitmap has to be out of the context before its owner deletes it at the end of the
    // method. The font must be out as well, as it lives on for the next paint.
    SelectObject(aside, before);
    DeleteDC(aside);
    EndPaint(window_, &painting);
}

// An empty message clears the first part of the status bar. The temporary wide string is enough,
// since the call returns only after the bar has taken the text.
void PlayerWindow::say(const std::string& message)
{
    message_ = message;
    SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(wide(message).c_str()));
}

// Needs an open file, which it uses without asking; the callers see to that.
void PlayerWindow::showTitle()
{
    const MoxFile* compared = core_.comparedFile();
    const std::string title = titleText(fileNameOf(core_.file()->path()),
                                        compared ? std::optional(fileNameOf(compared->path())) : std::nullopt);
    SetWindowTextW(window_, wide(title).c_str());
}

void PlayerWindow::showFileFacts()
{
    const MoxFile& file = *core_.file();
    showTitle();
    SendMessageW(slider_, TBM_SETRANGEMIN, FALSE, 0);
    // Positions count from zero, so 300 frames give 0 to 299. The trackbar holds a signed 32-bit
    // position, hence the cap. The file must have at least one frame, or the unsigned subtraction
    // would wrap.
    SendMessageW(slider_, TBM_SETRANGEMAX, TRUE,
                 static_cast<LPARAM>(std::min<std::uint64_t>(file.frames() - 1, INT32_MAX)));
    // A page of the slider is one second of film.
    SendMessageW(slider_, TBM_SETPAGESIZE, 0, kFramesPerSecond);
    // The empty text is set as well, to wipe what was said of the file before.
    const std::string facts = file.trailingBytes() > 0 ? trailingText(file.trailingBytes()) : std::string();
    SendMessageW(status_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(wide(facts).c_str()));
    SendMessageW(status_, SB_SETTEXTW, 2,
                 reinterpret_cast<LPARAM>(wide(layoutText(file.layout(), file.layoutGuessed())).c_str()));
    SendMessageW(status_, SB_SETTIPTEXTW, 2, reinterpret_cast<LPARAM>(wide(layoutTip(file.layout())).c_str()));
    fitToContents();
}

// Takes away what was said of the lost file: the title loses its name, the facts are cleared and
// the layout part falls back to the command's own text. The reason is stored before the window is
// fitted, because the repaint that follows draws it in the frame's place.
void PlayerWindow::failFile(const FileLoss& loss)
{
    const std::string message = lostText(loss);
    SetWindowTextW(window_, L"Moxplay");
    SendMessageW(status_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(L""));
    SendMessageW(status_, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(wide(entryOf(Command::Layout).text).c_str()));
    emptyText_ = message;
    say(message);
    updateControls();
    fitToContents();
}

// The timer exists only while the film plays, so a paused window gets no wake-ups from it.
void PlayerWindow::showPlaying()
{
    if (core_.isPlaying())
        SetTimer(window_, kPlaybackTimer, kTickMilliseconds, nullptr);
    else
        KillTimer(window_, kPlaybackTimer);
    updateControls();
}

// Sets every control from the core's present state, not from what changed, so calling it once too
// often does no harm.
void PlayerWindow::updateControls()
{
    if (window_ == nullptr || status_ == nullptr)
        return;
    const bool open = core_.hasFile();
    const bool two = open && core_.comparedFile() != nullptr;
    const auto enable = [this](Command command, bool on) {
        EnableMenuItem(menu_, static_cast<UINT>(commandId(command)), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
        // A command may be in the menu without having a button, so a missing one is passed over.
        if (const auto button = buttons_.find(command); button != buttons_.end())
            EnableWindow(button->second, on);
    };
    for (Command command : {Command::PlayPause, Command::Back, Command::Forward, Command::First, Command::Last,
                            Command::SaveFrame, Command::Layout})
        enable(command, open);
    enable(Command::Difference, two);
    enable(Command::Flip, two);
    enable(Command::ZoomIn, zoom_ < largestZoom(scale_));
    enable(Command::ZoomOut, zoom_ > kSmallestZoom);
    EnableWindow(slider_, open);
    const std::wstring play = wide(core_.isPlaying() ? pauseText() : entryOf(Command::PlayPause).text);
    SetWindowTextW(buttons_[Command::PlayPause], play.c_str());
    ModifyMenuW(menu_, static_cast<UINT>(commandId(Command::PlayPause)), MF_BYCOMMAND | MF_STRING,
                static_cast<UINT_PTR>(commandId(Command::PlayPause)),
                (play + L"\t" + wide(entryOf(Command::PlayPause).keyName)).c_str());
    CheckMenuItem(menu_, static_cast<UINT>(commandId(Command::Loop)),
                  MF_BYCOMMAND | (core_.isLooping() ? MF_CHECKED : MF_UNCHECKED));
    SendMessageW(buttons_[Command::Loop], BM_SETCHECK, core_.isLooping() ? BST_CHECKED : BST_UNCHECKED, 0);
    // While the thumb is held it belongs to the mouse; setting it here would pull it away from the
    // hand.
    if (open && !scrubbing_)
        SendMessageW(slider_, TBM_SETPOS, TRUE,
                     static_cast<LPARAM>(std::min<std::uint64_t>(core_.currentFrame(), INT32_MAX)));
    const std::wstring counter = open ? wide(counterText(core_.currentFrame(), core_.frameCount())) : std::wstring();
    SetWindowTextW(counter_, counter.c_str());
    SetWindowTextW(zoomLabel_, wide(zoomText(zoom_)).c_str());
}

}  // namespace

// Blocks until the window is closed and returns the program's exit code: 1 when the window could
// not be made.
int runPlayerWindow(const WindowStart& start)
{
    PlayerWindow window(std::make_unique<SteadyClock>(), std::make_unique<DeviceSoundOutput>());
    // No desktop to open it on (a service, Wine without a display): said,
    // as the console jobs say what fails.
    if (!window.create(GetModuleHandleW(nullptr))) {
        std::cerr << "Moxplay: cannot open the window (error " << GetLastError()
                  << "); the console jobs run without one (Moxplay --help)\n";
        return 1;
    }
    // A file that fails to open does not end the program; the window stays, with the reason shown
    // in it.
    if (!start.file.empty())
        window.openFile(start.file, start.layout);
    // Has to follow the first file, since openCompared() returns at once when there is none.
    if (!start.comparedFile.empty())
        window.openCompared(start.comparedFile);
    return window.run();
}
