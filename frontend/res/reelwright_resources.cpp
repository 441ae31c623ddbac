// Reelwright's resources: the dialog templates, the string table, the icon
// and the version block. Language: Japanese (0x0411).
#include "resource.h"

#include "resources.h"

namespace {

using mfc::ControlClass;
using mfc::DialogItemTemplate;
using mfc::DialogTemplate;

constexpr DWORD child = WS_CHILD | WS_VISIBLE;

constexpr DialogItemTemplate aboutBoxItems[] = {
    {ControlClass::Static, IDC_STATIC, nullptr, IDR_MAINFRAME, 14, 14, 20, 20, child | SS_ICON},
    {ControlClass::Static, IDC_STATIC, u"Reelwright, Version 1.01", 0, 42, 14, 114, 8,
     child | SS_LEFT | SS_NOPREFIX | WS_GROUP},
    {ControlClass::Static, IDC_STATIC, u"Copyright (C) 2026", 0, 42, 26, 114, 8, child | SS_LEFT | WS_GROUP},
    {ControlClass::Button, IDOK, u"OK", 0, 113, 41, 50, 14, child | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
};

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

constexpr const char16_t* dialogFont = u"MS UI Gothic";

constexpr DialogTemplate dialogs[] = {
    {IDD_ABOUTBOX, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 170, 62,
     u"バージョン情報 Reelwright", dialogFont, 9, 0, false, 1, aboutBoxItems},
    {IDD_REELWRIGHT_DIALOG, WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, WS_EX_APPWINDOW, 0, 0,
     319, 68, u"Reelwright", dialogFont, 9, 0, false, 1, mainDialogItems},
};

constexpr mfc::StringResource strings[] = {
    {IDS_ABOUTBOX, u"バージョン情報 Reelwright(&A)..."},
};

// 13 images: 16, 24, 32 and 48 pixels at 4, 8 and 32 bits, and 256 as PNG.
constexpr mfc::IconResource icons[] = {
    {IDR_MAINFRAME, ":/reelwright/Reelwright.ico"},
};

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

constexpr mfc::VersionInfo version = {
    {1, 0, 1, 0}, {1, 0, 1, 0}, 0x3F, 0, VOS__WINDOWS32, VFT_APP, 0,
    u"041103a4",  versionStrings, LANG_JAPANESE_JAPAN, CP_SHIFT_JIS,
};

constexpr mfc::ResourceModule resources = {LANG_JAPANESE_JAPAN, dialogs, strings, icons, &version};

} // namespace

const mfc::ResourceModule& mfc::programResources() { return resources; }
