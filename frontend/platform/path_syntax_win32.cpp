#include "path_syntax.h"

char16_t FolderSeparator() { return u'\\'; }

CString FolderSeparatorText() { return u"\\"; }

// A drive's path from its root, or a share's. "C:clip.mp4" and "\clip.mp4"
// depend on the current folder of a drive and on the current drive.
bool IsAbsolutePath(const CString& path)
{
    if (path.GetLength() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/'))
        return true;
    return path.GetLength() >= 2 && path[0] == u'\\' && path[1] == u'\\';
}

const char16_t* ProgramFileSuffix() { return u".exe"; }

// Explorer hands out paths in double quotes only, which the job takes off.
CString PathOfPastedForm(const CString& text) { return text; }
