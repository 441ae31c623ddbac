// Lets GoogleTest show a CString as its UTF-8 text.
#pragma once

#include "mfc/cstring.h"

#include <QString>
#include <ostream>

inline void PrintTo(const CString& text, std::ostream* out)
{
    *out << '"' << QString::fromStdU16String(text.str()).toStdString() << '"';
}
