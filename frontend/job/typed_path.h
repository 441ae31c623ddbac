// The movie path the text in the path box names. A path copied elsewhere
// comes wrapped: Explorer's "Copy as path" puts it between double quotes,
// and on Linux a file manager or a shell gives it between single quotes or
// as a file:// address. The path inside is taken; a path that is really
// there as typed, quotes and all, is taken as typed.
#pragma once

#include "cstring.h"

CString MoviePathOf(const CString& typed);

// The text without one pair of double quotes around it; unchanged when it
// is not wrapped in them, or holds a double quote inside as well.
CString WithoutDoubleQuotes(const CString& text);
