/*
 * Picks the font a dialog template asks for, or a substitute, and measures it to scale the
 * template's coordinates to pixels. The base units have to come from the font the dialog really
 * uses, or the controls would not fit their texts.
 */
#include "dialog_layout.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace mfc {
namespace {

// Where a template's font is missing (Windows fonts on Linux), the Japanese
// texts need a CJK font; this one comes with fonts-noto-cjk.
constexpr const char* substituteFamily = "Noto Sans CJK JP";

} // namespace

QFont dialogFont(const DialogTemplate& dialogTemplate)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (!(dialogTemplate.style & DS_SETFONT))
        return font;
    const QString family = QString::fromStdU16String(dialogTemplate.fontFace);
    if (QFontDatabase::hasFamily(family))
        font.setFamily(family);
    else if (QFontDatabase::hasFamily(QString::fromLatin1(substituteFamily)))
        font.setFamily(QString::fromLatin1(substituteFamily));
    font.setPointSize(dialogTemplate.pointSize);
    // Weight 0 keeps the weight of the system font.
    if (dialogTemplate.weight != 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(dialogTemplate.weight, 100, 900)));
    font.setItalic(dialogTemplate.italic);
    return font;
}

DialogBaseUnits dialogBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int alphabetWidth = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The sample has 52 letters, so a 26th of its width is twice the average; adding 1 and halving
    // rounds it. A width of 390 gives 15, then 8.
    return DialogBaseUnits{(alphabetWidth / 26 + 1) / 2, metrics.height()};
}

int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    // Half the divisor is added before dividing, on magnitudes, and the sign is put back after: 7
    // * 6 / 4 is (42 + 2) / 4 = 11, and -7 gives -11.
    const std::int64_t magnitude = (std::abs(product) + std::abs(c) / 2) / std::abs(c);
    return static_cast<int>((product < 0) != (c < 0) ? -magnitude : magnitude);
}

QRect dialogUnitsToPixels(short x, short y, short cx, short cy, DialogBaseUnits units)
{
    // Position and size are rounded separately. With units.x 6, x 1 and cx 1 become 2 each, so the
    // right edge is at 4, where scaling 2 at once gives 3.
    return QRect(mulDiv(x, units.x, 4), mulDiv(y, units.y, 8), mulDiv(cx, units.x, 4), mulDiv(cy, units.y, 8));
}

} // namespace mfc
