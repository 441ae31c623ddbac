// What the Wine tests of Reelwright.exe cannot see through X: the controls
// inside a window (Wine draws them into one X window), the focus, check
// states and message texts. Also plays the program a user copies a path
// from, since typing cannot enter every character.
//
//   dialog_probe.exe controls TITLE FACE POINTS
//                                     the base units of that font as the dialog
//                                     manager takes them ("units X Y": pixels of
//                                     4 horizontal and 8 vertical dialog units)
//                                     and each control in creation order:
//                                     "control ID CLASS X Y W H STYLE CHECK"
//                                     (client pixels, style in hex)
//   dialog_probe.exe focus TITLE      the ID of the control with the focus
//   dialog_probe.exe texts TITLE      each control's text: "text ID TEXT"
//   dialog_probe.exe items TITLE ID   each entry of the combo box ID: "item TEXT"
//   dialog_probe.exe rows TITLE ID    each row of the list view ID, its cells
//                                     between tabs: "row TEXT\tTEXT..."
//   dialog_probe.exe windows          each visible top-level window: "window TITLE"
//   dialog_probe.exe boxes            each message box: "box TITLE|TEXT"
//   dialog_probe.exe copy TEXT        puts the text on the clipboard
//   dialog_probe.exe version FILE     the program file's version texts
//   dialog_probe.exe trackbar TITLE ID POS
//                                     moves the trackbar ID as a drag let go
//                                     there does: the position, then the
//                                     dialog's WM_HSCROLL TB_THUMBPOSITION and
//                                     TB_ENDTRACK; prints "position POS"
//   dialog_probe.exe shows TITLE FILE.mox
//                                     where the dialog's client area shows the
//                                     first frame of the .mox as the display
//                                     does, one pixel a pixel: "frame X Y";
//                                     exit status 3 when nowhere
// Output is UTF-8. Exit status 1 when the window is not there.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <commctrl.h>

#include "frame_colours.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text)
{
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                            nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), bytes, nullptr,
                          nullptr);
    return out;
}

std::wstring TextOf(HWND window)
{
    wchar_t buffer[1024] = {};
    // WM_GETTEXT rather than GetWindowText: the latter does not read the
    // controls of another process.
    ::SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

std::wstring ClassOf(HWND window)
{
    wchar_t buffer[256] = {};
    ::GetClassNameW(window, buffer, 256);
    return buffer;
}

// A program file's version block: "FileVersion 1.0.1.0" and so on, a line
// for each of its texts, as Explorer's Details show them.
int PrintVersion(const wchar_t* path)
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0)
        return 1;
    std::string block(size, '\0');
    if (!::GetFileVersionInfoW(path, 0, size, block.data()))
        return 1;
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                          &length)
        || length < sizeof(Translation))
        return 1;
    for (const wchar_t* key : {L"FileDescription", L"FileVersion", L"ProductName", L"ProductVersion",
                               L"OriginalFilename"}) {
        wchar_t query[128];
        std::swprintf(query, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations->language,
                      translations->codePage, key);
        wchar_t* value = nullptr;
        UINT valueLength = 0;
        if (::VerQueryValueW(block.data(), query, reinterpret_cast<void**>(&value), &valueLength) && valueLength > 0)
            std::printf("%s %s\n", Utf8(key).c_str(), Utf8(value).c_str());
    }
    return 0;
}

HWND FindTopLevel(const wchar_t* title)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (HWND window = ::FindWindowW(nullptr, title); window != nullptr && ::IsWindowVisible(window))
            return window;
        ::Sleep(100);
    }
    return nullptr;
}

// The dialog manager's base units of a font: the average width of the Latin
// letters, rounded, and the font's height. MapDialogRect does not read the
// dialog of another process.
void PrintUnits(const wchar_t* face, int points)
{
    HDC screen = ::GetDC(nullptr);
    const int height = -::MulDiv(points, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    HFONT font = ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
    HGDIOBJ previous = ::SelectObject(screen, font);
    SIZE letters{};
    ::GetTextExtentPoint32W(screen, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen, &metrics);
    ::SelectObject(screen, previous);
    ::DeleteObject(font);
    ::ReleaseDC(nullptr, screen);
    std::printf("units %ld %ld\n", (letters.cx / 26 + 1) / 2, metrics.tmHeight);
}

void PrintControls(HWND dialog)
{
    for (HWND control = ::GetWindow(dialog, GW_CHILD); control != nullptr;
         control = ::GetWindow(control, GW_HWNDNEXT)) {
        RECT place{};
        ::GetWindowRect(control, &place);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        const LONG style = ::GetWindowLongW(control, GWL_STYLE);
        const LRESULT check = ::SendMessageW(control, BM_GETCHECK, 0, 0);
        std::printf("control %d %s %ld %ld %ld %ld %08lX %ld\n", ::GetDlgCtrlID(control),
                    Utf8(ClassOf(control)).c_str(), place.left, place.top, place.right - place.left,
                    place.bottom - place.top, static_cast<unsigned long>(style),
                    ClassOf(control) == L"Button" ? static_cast<long>(check) : -1L);
    }
}

int PrintFocus(HWND dialog)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &info) || info.hwndFocus == nullptr)
        return 1;
    std::printf("%d\n", ::GetDlgCtrlID(info.hwndFocus));
    return 0;
}

void PrintTexts(HWND dialog)
{
    for (HWND control = ::GetWindow(dialog, GW_CHILD); control != nullptr;
         control = ::GetWindow(control, GW_HWNDNEXT))
        std::printf("text %d %s\n", ::GetDlgCtrlID(control), Utf8(TextOf(control)).c_str());
}

void PrintItems(HWND dialog, int id)
{
    HWND combo = ::GetDlgItem(dialog, id);
    const LRESULT count = combo != nullptr ? ::SendMessageW(combo, CB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[512] = {};
        if (::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 512)
            ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        std::printf("item %s\n", Utf8(text).c_str());
    }
}

// A list view hands its texts only into its own program's memory: the
// request and the text go through a piece of memory taken there.
void PrintRows(HWND dialog, int id)
{
    HWND list = ::GetDlgItem(dialog, id);
    DWORD processId = 0;
    if (list == nullptr || ::GetWindowThreadProcessId(list, &processId) == 0)
        return;
    HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr)
        return;
    constexpr int kTextUnits = 1024;
    void* there = ::VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kTextUnits * sizeof(wchar_t),
                                   MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    const LRESULT columns = header != nullptr ? ::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) : 1;
    const LRESULT rows = ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    auto* textThere = static_cast<wchar_t*>(there) + sizeof(LVITEMW) / sizeof(wchar_t) + 1;
    for (LRESULT row = 0; there != nullptr && row < rows; ++row) {
        std::wstring line;
        for (LRESULT column = 0; column < columns; ++column) {
            LVITEMW item{};
            item.iSubItem = static_cast<int>(column);
            item.pszText = textThere;
            item.cchTextMax = kTextUnits;
            wchar_t text[kTextUnits] = {};
            ::WriteProcessMemory(process, there, &item, sizeof(item), nullptr);
            ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(there));
            ::ReadProcessMemory(process, textThere, text, sizeof(text) - sizeof(wchar_t), nullptr);
            line += (column > 0 ? L"\t" : L"") + std::wstring(text);
        }
        std::printf("row %s\n", Utf8(line).c_str());
    }
    if (there != nullptr)
        ::VirtualFreeEx(process, there, 0, MEM_RELEASE);
    ::CloseHandle(process);
}

BOOL CALLBACK PrintWindow(HWND window, LPARAM)
{
    if (::IsWindowVisible(window) && ::GetWindowTextLengthW(window) > 0)
        std::printf("window %s\n", Utf8(TextOf(window)).c_str());
    return TRUE;
}

// A message box is a dialog with its text in the static control 0xFFFF.
BOOL CALLBACK PrintBox(HWND window, LPARAM)
{
    HWND text = ::GetDlgItem(window, 0xFFFF);
    if (::IsWindowVisible(window) && ClassOf(window) == L"#32770" && text != nullptr)
        std::printf("box %s|%s\n", Utf8(TextOf(window)).c_str(), Utf8(TextOf(text)).c_str());
    return TRUE;
}

int Copy(const wchar_t* text)
{
    const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr)
        return 1;
    std::memcpy(::GlobalLock(memory), text, bytes);
    ::GlobalUnlock(memory);
    if (!::OpenClipboard(nullptr))
        return 1;
    ::EmptyClipboard();
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
    // The X side takes the text from this process: it stays a while.
    ::Sleep(3000);
    return 0;
}

int MoveTrackbar(HWND dialog, int id, int position)
{
    HWND trackbar = ::GetDlgItem(dialog, id);
    if (trackbar == nullptr)
        return 1;
    ::SendMessageW(trackbar, TBM_SETPOS, TRUE, position);
    const LRESULT now = ::SendMessageW(trackbar, TBM_GETPOS, 0, 0);
    ::SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, static_cast<WORD>(now)),
                   reinterpret_cast<LPARAM>(trackbar));
    ::SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(trackbar));
    std::printf("position %ld\n", static_cast<long>(now));
    return 0;
}

// The client area's pixels as 8-bit blue, green, red and a spare byte, rows
// from the top.
std::vector<std::uint8_t> ClientPixels(HWND dialog, int& width, int& height)
{
    RECT client{};
    ::GetClientRect(dialog, &client);
    width = client.right;
    height = client.bottom;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    HDC window = ::GetDC(dialog);
    HDC memory = ::CreateCompatibleDC(window);
    HBITMAP bitmap = ::CreateCompatibleBitmap(window, width, height);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY);
    ::SelectObject(memory, previous);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(dialog, window);
    return pixels;
}

int FindFrame(HWND dialog, const wchar_t* moxPath)
{
    std::ifstream in(moxPath, std::ios::binary);
    std::vector<std::uint8_t> record(kFrameRecordSize);
    in.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()));
    if (in.gcount() != static_cast<std::streamsize>(record.size()))
        return 2;
    FrameRgb frame{};
    frameToRgb(record.data(), frame);
    int width = 0, height = 0;
    const std::vector<std::uint8_t> pixels = ClientPixels(dialog, width, height);
    const auto same = [&](int left, int top) {
        for (int y = 0; y < int(kFrameHeight); ++y)
            for (int x = 0; x < int(kFrameWidth); ++x) {
                const std::uint8_t* shown = pixels.data() + ((top + y) * width + left + x) * 4;
                const std::uint8_t* own = frame.data() + y * kRgbRowBytes + x * 3;
                if (shown[2] != own[0] || shown[1] != own[1] || shown[0] != own[2])
                    return false;
            }
        return true;
    };
    for (int top = 0; top + int(kFrameHeight) <= height; ++top)
        for (int left = 0; left + int(kFrameWidth) <= width; ++left)
            if (same(left, top)) {
                std::printf("frame %d %d\n", left, top);
                return 0;
            }
    return 3;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 2 && std::wcscmp(argv[1], L"windows") == 0) {
        ::EnumWindows(PrintWindow, 0);
        return 0;
    }
    if (argc == 2 && std::wcscmp(argv[1], L"boxes") == 0) {
        ::EnumWindows(PrintBox, 0);
        return 0;
    }
    if (argc == 5 && std::wcscmp(argv[1], L"controls") == 0) {
        HWND dialog = FindTopLevel(argv[2]);
        if (dialog == nullptr)
            return 1;
        PrintUnits(argv[3], _wtoi(argv[4]));
        PrintControls(dialog);
        return 0;
    }
    if (argc == 4 && std::wcscmp(argv[1], L"items") == 0) {
        HWND dialog = FindTopLevel(argv[2]);
        if (dialog == nullptr)
            return 1;
        PrintItems(dialog, _wtoi(argv[3]));
        return 0;
    }
    if (argc == 4 && std::wcscmp(argv[1], L"rows") == 0) {
        HWND dialog = FindTopLevel(argv[2]);
        if (dialog == nullptr)
            return 1;
        PrintRows(dialog, _wtoi(argv[3]));
        return 0;
    }
    if (argc == 5 && std::wcscmp(argv[1], L"trackbar") == 0) {
        HWND dialog = FindTopLevel(argv[2]);
        return dialog == nullptr ? 1 : MoveTrackbar(dialog, _wtoi(argv[3]), _wtoi(argv[4]));
    }
    if (argc == 4 && std::wcscmp(argv[1], L"shows") == 0) {
        HWND dialog = FindTopLevel(argv[2]);
        return dialog == nullptr ? 1 : FindFrame(dialog, argv[3]);
    }
    if (argc != 3)
        return 2;
    const std::wstring command = argv[1];
    if (command == L"copy")
        return Copy(argv[2]);
    if (command == L"version")
        return PrintVersion(argv[2]);
    HWND dialog = FindTopLevel(argv[2]);
    if (dialog == nullptr)
        return 1;
    if (command == L"focus")
        return PrintFocus(dialog);
    else if (command == L"texts")
        PrintTexts(dialog);
    else
        return 2;
    return 0;
}
