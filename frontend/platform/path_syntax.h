// How the system writes the paths the job composes: the character between
// folders, which paths are absolute, and how a program file is named.
#pragma once

#include "cstring.h"

// '/' on Linux, '\\' on Windows.
char16_t FolderSeparator();

// The separator as a text, for joining.
CString FolderSeparatorText();

// A path that names the same file from any current folder: "/..." on
// Linux; "X:\..." or "\\server\..." on Windows.
bool IsAbsolutePath(const CString& path);

// What follows a program's name in its file's name: nothing on Linux,
// ".exe" on Windows.
const char16_t* ProgramFileSuffix();

// The path a text pasted in one of the system's own wrapped forms names:
// on Linux a path between single quotes as a shell quotes it ('it'\''s')
// and a file:// address (file:///a%20b or file://localhost/a), its escapes
// undone to the name's bytes. Any other text is returned as it is, as on
// Windows always.
CString PathOfPastedForm(const CString& text);
