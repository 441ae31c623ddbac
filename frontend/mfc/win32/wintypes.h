// The types, handles and constants of the layer on Windows: the system's
// own, and the few of the framework's that Windows does not define.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// The Open dialog's flags (file_dialog.h); the lean windows.h leaves them out.
#include <commdlg.h>
// InitCommonControlsEx (common_controls.h) and the dropped files'
// DragQueryFileW and DragFinish (drop_files.h).
#include <commctrl.h>
#include <shellapi.h>

// The layer's classes and the front end's services have members and
// functions of the same names as the system's A/W macros (CWnd::MessageBox,
// CString::LoadString, DeleteFile); the macros would rename them in some
// files and not in others. The layer calls the system's wide forms by their
// own names instead.
#undef AppendMenu
#undef CreateDirectory
#undef DefWindowProc
#undef DeleteFile
#undef DragQueryFile
#undef GetCurrentDirectory
#undef GetModuleFileName
#undef GetWindowText
#undef LoadIcon
#undef LoadString
#undef MessageBox
#undef PostMessage
#undef SendMessage
#undef SetWindowText

// The framework's help command.
constexpr UINT ID_HELP = 0xE146;

// Windows' wide text is UTF-16 in wchar_t; the layer's CString holds the same
// units as char16_t.
inline const wchar_t* WideText(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }
inline wchar_t* WideText(char16_t* text) { return reinterpret_cast<wchar_t*>(text); }
inline const char16_t* Utf16Text(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }
