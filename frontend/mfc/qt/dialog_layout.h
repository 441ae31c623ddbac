// Dialog units: a dialog template measures in quarters of the dialog font's
// average character width and eighths of its height.
#pragma once

#include "resources.h"

#include <QFont>
#include <QRect>

namespace mfc {

struct DialogBaseUnits {
    int x;
    int y;
};

// The template's font, or the system's substitute when it is not installed.
QFont dialogFont(const DialogTemplate& dialogTemplate);
// The average width of the Latin letters and the height of the font, in pixels.
DialogBaseUnits dialogBaseUnits(const QFont& font);
// a * b / c, rounded half away from zero.
int mulDiv(int a, int b, int c);
// A rectangle in dialog units, in pixels.
QRect dialogUnitsToPixels(short x, short y, short cx, short cy, DialogBaseUnits units);

} // namespace mfc
