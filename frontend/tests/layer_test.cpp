// Pieces of the layer that a dialog test would not pin down: the rounding of
// dialog units and the icon resource's images.
#include "ReelwrightApp.h"
#include "resource.h"

#include "dialog_layout.h"
#include "icon.h"

#include <QFile>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

TEST(DialogUnits, MulDivRoundsHalfAwayFromZero)
{
    struct Case {
        int a, b, c, expected;
    };
    const Case cases[] = {
        {319, 7, 4, 558},   // 558.25
        {68, 17, 8, 145},   // 144.5 rounds up
        {47, 17, 8, 100},   // 99.875
        {14, 6, 4, 21},     // exact
        {-3, 1, 2, -2},     // -1.5 rounds away from zero
        {3, -1, 2, -2},
        {1, 1, 3, 0},
        {5, 5, 0, -1},      // no divisor
    };
    for (const Case& c : cases)
        EXPECT_EQ(mfc::mulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

// 16, 24, 32 and 48 pixels at 4, 8 and 32 bits per pixel, and 256 as PNG.
TEST(IconResource, HoldsTheThirteenImagesAndLoadsTheThirtyTwoBitOnes)
{
    QFile file(QStringLiteral(":/reelwright/Reelwright.ico"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();

    std::multiset<std::pair<int, int>> images;
    for (const mfc::IconDirectoryEntry& entry : mfc::readIconDirectory(data)) {
        EXPECT_EQ(entry.width, entry.height);
        EXPECT_EQ(entry.png, entry.width == 256);
        images.insert({entry.width, entry.bitCount});
    }
    std::multiset<std::pair<int, int>> expected = {{256, 32}};
    for (int size : {16, 24, 32, 48})
        for (int bits : {4, 8, 32})
            expected.insert({size, bits});
    EXPECT_EQ(images, expected);

    const HICON icon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
    ASSERT_NE(icon, nullptr);
    std::vector<int> sizes;
    for (const QImage& image : icon->images()) {
        sizes.push_back(image.width());
        EXPECT_TRUE(image.hasAlphaChannel());
        // The corners are transparent, the middle of the picture is not.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 256}));
    EXPECT_EQ(AfxGetApp()->LoadIcon(IDR_MAINFRAME), icon) << "an icon is loaded once and shared";
}

TEST(IconResource, DataThatIsNoIconFileGivesNoIcon)
{
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("\0\0\1\0", 4),
        QByteArray("\0\0\1\0\1\0", 6),                                     // one entry, no directory
        QByteArray("\0\0\1\0\1\0\20\20\0\0\1\0\40\0\377\377\0\0\26\0\0\0", 22), // image past the end
        QByteArray("\0\0\2\0\0\0", 6),                                     // a cursor file
    };
    for (const QByteArray& data : cases)
        EXPECT_EQ(mfc::loadIconFile(data), nullptr);
}

} // namespace
