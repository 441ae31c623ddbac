// Reelwright's resources: the dialog templates, the string table, the icon
// and the version block. Language: Japanese (0x0411).
#include "resource.h"

#include "resources.h"

namespace {

using mfc::ControlClass;
using mfc::DialogItemTemplate;
using mfc::DialogTemplate;

// Every control needs both: without WS_VISIBLE it would be created but not shown. The items add
// what differs. WS_GROUP on the first radio button of a set matters most, since choosing a button
// clears the others only within its group, which ends at the next WS_GROUP.
constexpr DWORD child = WS_CHILD | WS_VISIBLE;

// Positions and sizes are in dialog units, measured from the dialog's corner. OK ends at 113 + 50
// = 163 and 41 + 14 = 55, which leaves 7 units to the edges of the 170 by 62 dialog. The icon item
// has no text and names its resource instead; the others have 0 there.
constexpr DialogItemTemplate aboutBoxItems[] = {
    {ControlClass::Static, IDC_STATIC, nullptr, IDR_MAINFRAME, 14, 14, 20, 20, child | SS_ICON},
    {ControlClass::Static, IDC_STATIC, u"Reelwright, Version 1.01", 0, 42, 14, 114, 8,
     child | SS_LEFT | SS_NOPREFIX | WS_GROUP},
    {ControlClass::Static, IDC_STATIC, u"Copyright (C) 2026", 0, 42, 26, 114, 8, child | SS_LEFT | WS_GROUP},
    {ControlClass::Button, IDOK, u"OK", 0, 113, 41, 50, 14, child | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
};

// The order of the items is the Tab order, not the order on screen, so moving a line changes how
// the keyboard goes through the dialog. Convert has IDOK and Exit IDCANCEL, the ids that Enter and
// Esc stand for in a dialog. ES_AUTOHSCROLL lets a path longer than the box be typed.
constexpr DialogItemTemplate mainDialogItems[] = {
    {ControlClass::Button, IDOK, u"変換(Convert)", 0, 209, 47, 50, 14, child | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {ControlClass::Button, IDCANCEL, u"終了(Exit)", 0, 262, 47, 50, 14, child | BS_PUSHBUTTON | WS_TABSTOP},
    {ControlClass::Edit, IDC_MOVIE_PATH, u"", 0, 15, 23, 246, 13,
     child | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {ControlClass::Button, IDC_BROWSE, u"参照(Browse)", 0, 263, 23, 49, 13, child | BS_PUSHBUTTON | WS_TABSTOP},
    {ControlClass::Static, IDC_STATIC, u"moxに変換する動画ファイル(Movie file to convert to mox)", 0, 16, 12, 175, 10,
     child | SS_LEFT | WS_GROUP},
    {ControlClass::Button, IDC_WITH_SOUND, u"音声を入れる(With sound)", 0, 15, 39, 90, 10,
     child | BS_AUTOCHECKBOX | WS_TABSTOP},
};

// Four groups of choices on the left, the preview of a frame on the right.
// The dialog paints the frame itself into the two areas that no control
// covers (SettingsDlg.cpp): large, each pixel a square, above; at the
// display's own size, one screen pixel a pixel, below it, beside the note
// and the slider that picks the moment over the movie's length.
constexpr DialogItemTemplate settingsItems[] = {
    {ControlClass::Button, IDC_STATIC, u"画面の合わせ方(Framing)", 0, 7, 7, 180, 62, child | BS_GROUPBOX},
    {ControlClass::Button, IDC_FRAMING_CROP, u"高さ64・中央96列(64 high, middle 96 wide)", 0, 14, 19, 168, 10,
     child | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {ControlClass::Button, IDC_FRAMING_FILL, u"切り取って埋める(Crop to fill)", 0, 14, 31, 168, 10,
     child | BS_AUTORADIOBUTTON},
    {ControlClass::Button, IDC_FRAMING_FIT, u"黒帯で全体を収める(Fit with bars)", 0, 14, 43, 168, 10,
     child | BS_AUTORADIOBUTTON},
    {ControlClass::Button, IDC_FRAMING_STRETCH, u"引き伸ばす(Stretch)", 0, 14, 55, 168, 10, child | BS_AUTORADIOBUTTON},
    {ControlClass::Button, IDC_STATIC, u"縮小(Scaling)", 0, 7, 72, 180, 38, child | BS_GROUPBOX},
    {ControlClass::Button, IDC_SCALING_DEFAULT, u"ffmpegの標準(ffmpeg's default)", 0, 14, 84, 168, 10,
     child | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {ControlClass::Button, IDC_SCALING_LINEAR, u"リニア光で面積平均(Linear light, area)", 0, 14, 96, 168, 10,
     child | BS_AUTORADIOBUTTON},
    {ControlClass::Button, IDC_STATIC, u"色の段階(Picture)", 0, 7, 113, 180, 62, child | BS_GROUPBOX},
    {ControlClass::Button, IDC_LEVELS_TRUNCATE, u"切り捨て(Truncate)", 0, 14, 125, 168, 10,
     child | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {ControlClass::Button, IDC_LEVELS_ROUND, u"四捨五入(Round)", 0, 14, 137, 168, 10, child | BS_AUTORADIOBUTTON},
    {ControlClass::Button, IDC_LEVELS_DITHER, u"ディザ(Ordered dither)", 0, 14, 149, 168, 10,
     child | BS_AUTORADIOBUTTON},
    {ControlClass::Button, IDC_LEVELS_BLUE_NOISE, u"ブルーノイズのディザ(Blue-noise dither)", 0, 14, 161, 168, 10,
     child | BS_AUTORADIOBUTTON},
    {ControlClass::Button, IDC_STATIC, u"音声(Sound)", 0, 7, 178, 180, 38, child | BS_GROUPBOX},
    {ControlClass::Button, IDC_SOUND_LOUDNESS, u"小さなスピーカー向けの音量(Loudness)", 0, 14, 190, 168, 10,
     child | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
    {ControlClass::Button, IDC_SOUND_DITHER, u"8ビットのディザ(Dither at 8 bits)", 0, 14, 202, 168, 10,
     child | BS_AUTOCHECKBOX | WS_TABSTOP},
    {ControlClass::Button, IDC_STATIC, u"作業ファイル(Work files)", 0, 7, 219, 180, 26, child | BS_GROUPBOX},
    {ControlClass::Button, IDC_REMOVE_WORK_FILES, u"変換後にフレームと音声を消す(Remove after the job)", 0, 14, 231,
     168, 10, child | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
    {ControlClass::Static, IDC_STATIC, u"プレビュー(Preview)", 0, 194, 7, 196, 10, child | SS_LEFT | WS_GROUP},
    {ControlClass::Static, IDC_PREVIEW_NOTE, u"", 0, 266, 155, 124, 28, child | SS_LEFT | WS_GROUP},
    {ControlClass::Trackbar, IDC_PREVIEW_SLIDER, u"", 0, 262, 183, 130, 15,
     child | TBS_HORZ | TBS_NOTICKS | WS_GROUP | WS_TABSTOP},
    {ControlClass::Button, IDOK, u"OK", 0, 286, 202, 50, 14, child | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
    {ControlClass::Button, IDCANCEL, u"取消(Cancel)", 0, 340, 202, 50, 14, child | BS_PUSHBUTTON | WS_TABSTOP},
};

// Shared by the three dialogs. Dialog units are scaled by the font, so another face or size
// changes the size of the dialogs and the room for their texts, not only the look of the letters.
constexpr const char16_t* dialogFont = u"MS UI Gothic";

// Each entry takes its item table whole, so a control added to a table needs no count changed
// here, but the width and height must still hold it. Only the main dialog has WS_VISIBLE, and
// WS_EX_APPWINDOW gives it a taskbar button.
constexpr DialogTemplate dialogs[] = {
    {IDD_ABOUTBOX, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 170, 62,
     u"バージョン情報 Reelwright", dialogFont, 9, 0, false, 1, aboutBoxItems},
    {IDD_REELWRIGHT_DIALOG, WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, WS_EX_APPWINDOW, 0, 0,
     319, 68, u"Reelwright", dialogFont, 9, 0, false, 1, mainDialogItems},
    {IDD_SETTINGS, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 397, 252,
     u"設定(Settings)", dialogFont, 9, 0, false, 1, settingsItems},
};

// The ampersand marks the access key, here a Latin letter in brackets after the text.
constexpr mfc::StringResource strings[] = {
    {IDS_ABOUTBOX, u"バージョン情報 Reelwright(&A)..."},
    {IDS_SETTINGS, u"設定(Settings)(&S)..."},
};

// 13 images: 16, 24, 32 and 48 pixels at 4, 8 and 32 bits, and 256 as PNG.
constexpr mfc::IconResource icons[] = {
    {IDR_MAINFRAME, ":/reelwright/Reelwright.ico"},
};

// The names are the standard keys of a Windows version block and are looked up by spelling, so
// they are not to be translated. FileVersion and ProductVersion repeat as text the numbers in
// version below, and the about box has its own wording of them; a new version number has to be
// entered in all these places.
constexpr mfc::VersionString versionStrings[] = {
    {u"CompanyName", u"Reelwright developers"},
    {u"FileDescription", u"movie to mox converter."},
    {u"FileVersion", u"1.0.1.0"},
    {u"InternalName", u"Reelwright.exe"},
    {u"LegalCopyright", u"Copyright (C) 2026 Reelwright developers"},
    {u"OriginalFilename", u"Reelwright.exe"},
    {u"ProductName", u"Reelwright"},
    {u"ProductVersion", u"1.0.1.0"},
};

// The string block is named by language and code page in hexadecimal: 0411 is Japanese and 03a4 is
// 932, Shift_JIS. The two constants after the strings say the same again, so both forms must
// change together.
constexpr mfc::VersionInfo version = {
    {1, 0, 1, 0}, {1, 0, 1, 0}, 0x3F, 0, VOS__WINDOWS32, VFT_APP, 0,
    u"041103a4",  versionStrings, LANG_JAPANESE_JAPAN, CP_SHIFT_JIS,
};

// Refers to the tables above rather than holding them in a local, so they must be declared first;
// all have static storage, and the pointer to version stays valid as long as the program runs.
constexpr mfc::ResourceModule resources = {LANG_JAPANESE_JAPAN, dialogs, strings, icons, &version};

} // namespace

// Defined outside the unnamed namespace so that the library can link to it. The module is a
// compile-time constant, so even a global object's constructor may call this without depending on
// the order of initialization.
const mfc::ResourceModule& mfc::programResources() { return resources; }
