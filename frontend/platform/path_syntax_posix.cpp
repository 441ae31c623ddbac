#include "path_syntax.h"

char16_t FolderSeparator() { return u'/'; }

CString FolderSeparatorText() { return u"/"; }

bool IsAbsolutePath(const CString& path) { return path.Find(u'/') == 0; }

const char16_t* ProgramFileSuffix() { return u""; }
