// CString to and from QString, for every part that hands texts to Qt.
#pragma once

#include "cstring.h"

#include <QString>

namespace mfc {

inline QString toQString(const CString& text) { return QString::fromStdU16String(text.str()); }
inline CString fromQString(const QString& text) { return CString(text.toStdU16String()); }

} // namespace mfc
