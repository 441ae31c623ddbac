/*
 * Turns pasted text into a path: one that exists stays as typed; otherwise the double quotes go
 * first, so PathOfPastedForm also sees an address wrapped in them.
 */
#include "typed_path.h"

#include "file_system.h"
#include "path_syntax.h"

CString WithoutDoubleQuotes(const CString& text)
{
    const int length = text.GetLength();
    // A lone quote is both first and last character; the length check keeps Mid from a negative
    // count.
    if (length < 2 || text[0] != u'"' || text[length - 1] != u'"')
        return text;
    const CString inside = text.Mid(1, length - 2);
    return inside.Find(u'"') < 0 ? inside : text;
}

CString MoviePathOf(const CString& typed)
{
    if (typed.IsEmpty() || PathExists(typed))
        return typed;
    return PathOfPastedForm(WithoutDoubleQuotes(typed));
}
