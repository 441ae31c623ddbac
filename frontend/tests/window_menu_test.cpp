// The window menu that the dialog keeps itself, the About box it opens, the
// system commands, and the picture of the minimised dialog.
#include "AboutDlg.h"
#include "ReelwrightApp.h"
#include "ReelwrightDlg.h"
#include "dialog_driver.h"
#include "icon.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using namespace reelwright_test;

namespace {

// The About box's window title, compared in full. The menu entry that opens the box carries the
// same words plus its mnemonic and dots, so the menu test spells that text out separately.
const QString aboutTitle = QStringLiteral("バージョン情報 Reelwright");

// GoogleTest builds a new fixture for each test, so a test starts with its own dialog object.
// Within a test the same object goes through runModal once per table entry, so an entry must leave
// it fit to be run again.
class WindowMenu : public ::testing::Test {
protected:
    void SetUp() override { theApp.m_pMainWnd = &dlg; }

    CReelwrightDlg dlg;
};

// Null both when no popup is active and when the active popup is not a QMenu, so a null result is
// what "no menu opened" looks like to the tests.
QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// The context-menu request that a right click on the widget makes.
void rightClick(QWidget* widget, QPoint pos = QPoint(4, 4))
{
    QContextMenuEvent request(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    // sendEvent delivers the request before it returns, so callers can ask openMenu() straight
    // afterwards.
    QApplication::sendEvent(widget, &request);
}

QLabel* staticText(const CWnd& dialog) { return dialog.GetSafeHwnd()->findChild<QLabel*>(); }

QStringList entries(const QMenu& menu)
{
    // Texts keep their & mnemonics and the tab before a shortcut, so a comparison covers those as
    // well as the wording and the order.
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Checks that the modal window is the About box over the main dialog, then
// leaves it the given way.
void checkAndLeaveAboutBox(QWidget* modal, QWidget* mainDialog, const std::function<void(QWidget&)>& leave)
{
    // A failed ASSERT returns from this function only: leave is then not called, and the caller
    // carries on with its own checks.
    ASSERT_NE(modal, nullptr) << "no About box";
    EXPECT_EQ(modal->windowTitle(), aboutTitle);
    EXPECT_TRUE(modal->isModal());
    EXPECT_EQ(modal->parentWidget(), mainDialog);
    QStringList texts;
    bool hasIcon = false;
    for (const QLabel* label : modal->findChildren<QLabel*>()) {
        // Labels with a picture are kept out of texts, so the indexes below count text labels
        // only. With value(), a missing label reads as an empty string and fails the check instead
        // of running past the list.
        if (!label->pixmap().isNull())
            hasIcon = label->pixmap().width() == 32;
        else
            texts << label->text();
    }
    EXPECT_TRUE(hasIcon);
    EXPECT_EQ(texts.value(0), QStringLiteral("Reelwright, Version 1.01"));
    EXPECT_FALSE(texts.value(1).isEmpty());
    // The box is still read after leave returns, so closing it must hide the widget and not delete
    // it.
    leave(*modal);
    EXPECT_FALSE(modal->isVisible()) << "the About box is still open";
}

TEST_F(WindowMenu, AltSpaceAndARightClickOnTheBackgroundOpenIt)
{
    // Each opener looks up its control when it is called inside runModal, not when this table is
    // built.
    const std::vector<std::pair<const char*, std::function<void()>>> openers = {
        {"Alt+Space on Exit", [&] { QTest::keyClick(control(dlg, IDCANCEL), Qt::Key_Space, Qt::AltModifier); }},
        {"Alt+Space in the path box",
         [&] { QTest::keyClick(control(dlg, IDC_MOVIE_PATH), Qt::Key_Space, Qt::AltModifier); }},
        {"right click on the background", [&] { rightClick(dlg.GetSafeHwnd()); }},
        {"right click on the static text", [&] { rightClick(staticText(dlg)); }},
    };
    for (const auto& [name, open] : openers) {
        SCOPED_TRACE(name);
        const INT_PTR result = runModal(dlg, [&] {
            open();
            QMenu* menu = openMenu();
            // ASSERT leaves only this lambda. runModal still returns and its result is still
            // checked below.
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(entries(*menu), QStringList({QStringLiteral("閉じる(&C)\tAlt+F4"), QStringLiteral("-"),
                                                   QStringLiteral("設定(Settings)(&S)..."), QStringLiteral("-"),
                                                   QStringLiteral("バージョン情報 Reelwright(&A)...")}));
            menu->close();
            CString path;
            dlg.m_moviePathEdit.GetWindowText(path);
            EXPECT_TRUE(path.IsEmpty());
        });
        // Alt+Space must not have pressed the focused button (Exit), nor typed a blank.
        EXPECT_EQ(result, leftOpen);
    }
}

TEST_F(WindowMenu, ARightClickOnAControlDoesNotOpenIt)
{
    runModal(dlg, [&] {
        // A menu opened by one control would remain the active popup and fail the following ids
        // too; the first id reported is the one to look at.
        for (int id : {IDOK, IDC_BROWSE, IDC_WITH_SOUND}) {
            rightClick(control(dlg, id));
            EXPECT_EQ(openMenu(), nullptr) << id;
        }
    });
}

TEST_F(WindowMenu, AboutOpensTheAboutBoxAndEveryWayOutReturnsToTheDialog)
{
    const std::vector<std::pair<const char*, std::function<void(QWidget&)>>> ways = {
        {"OK", [](QWidget& about) { QTest::mouseClick(about.findChild<QPushButton*>(), Qt::LeftButton); }},
        {"Enter", [](QWidget& about) { QTest::keyClick(&about, Qt::Key_Return); }},
        {"Esc", [](QWidget& about) { QTest::keyClick(&about, Qt::Key_Escape); }},
        {"close box", [](QWidget& about) { about.close(); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        const INT_PTR result = runModal(dlg, [&] {
            QTest::keyClick(control(dlg, IDOK), Qt::Key_Space, Qt::AltModifier);
            QMenu* menu = openMenu();
            ASSERT_NE(menu, nullptr);
            // Index 4 counts the separators: close 0, separator 1, settings 2, separator 3, About
            // 4. A new entry ahead of About shifts it.
            menu->setActiveAction(menu->actions().value(4));
            bool answered = false;
            // Set up before Return is pressed, because the box is expected to open and be left
            // again during that key click. The answered flag catches the case where the callback
            // never ran, which would otherwise skip the box's checks silently.
            whenModalOpens([&](QWidget* modal) {
                answered = true;
                checkAndLeaveAboutBox(modal, dlg.GetSafeHwnd(), leave);
            });
            QTest::keyClick(menu, Qt::Key_Return);
            EXPECT_TRUE(answered);
            EXPECT_FALSE(menu->isVisible());
            EXPECT_TRUE(dlg.GetSafeHwnd()->isVisible());
        });
        EXPECT_EQ(result, leftOpen);
    }
}

// 0x0010 to 0x001F open the About box, 0x0020 to 0x002F the Settings;
// everything else gets the default processing, under which only Close ends
// the dialog.
TEST_F(WindowMenu, SystemCommandsOfTheAboutRangeOpenTheAboutBox)
{
    struct Case {
        UINT command;
        const char* opens;  // the title of the box it opens, or ""
        INT_PTR result;
    };
    // The values sit on the edges of both ranges: 0x001F is the last for About, 0x0020 the first
    // for Settings, 0x0030 the first past them. Windows uses the low four bits of a system command
    // itself, so SC_CLOSE | 0x2 must act as SC_CLOSE, just as 0x0013 acts as 0x0010.
    const std::vector<Case> cases = {
        {0x0010, "バージョン情報 Reelwright", leftOpen}, {0x0013, "バージョン情報 Reelwright", leftOpen},
        {0x001F, "バージョン情報 Reelwright", leftOpen}, {0x0020, "設定(Settings)", leftOpen},
        {0x002F, "設定(Settings)", leftOpen},           {0x0030, "", leftOpen},
        {0x0000, "", leftOpen},                          {SC_MOVE, "", leftOpen},
        {SC_CLOSE, "", IDCANCEL},                        {SC_CLOSE | 0x2, "", IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        QString opened;
        const INT_PTR result = runModal(dlg, [&] {
            whenModalOpens([&](QWidget* modal) {
                // With no box, opened stays empty and matches the "" in the table.
                if (modal == nullptr)
                    return;
                opened = modal->windowTitle();
                QTest::keyClick(modal, Qt::Key_Escape);
            });
            dlg.SendMessage(WM_SYSCOMMAND, c.command, 0);
        });
        EXPECT_EQ(opened, QString::fromUtf8(c.opens));
        EXPECT_EQ(result, c.result);
    }
}

// The largest gap in red, green or blue at one pixel; alpha is not compared. Pixels (10, 20, 30)
// and (12, 20, 25) give 5. Images of different sizes give 256, above the 255 two channels can
// differ by, so a check for a small difference fails.
int largestChannelDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// What the 160 x 24 client area shows: the background, and the icon at (x, y).
QImage expectedPicture(const QWidget& window, std::optional<QPoint> icon)
{
    QImage picture(160, 24, QImage::Format_RGB32);
    picture.fill(window.palette().window().color());
    if (icon) {
        QPainter painter(&picture);
        // The painter clips to the picture. With the icon at y = -3, its rows 3 to 26 fill the 24
        // rows; the top 3 and bottom 5 are cut off.
        painter.drawImage(*icon, AfxGetApp()->LoadIcon(IDR_MAINFRAME)->image(32));
    }
    return picture;
}

// While minimised the dialog draws its icon in the middle of the client area,
// the offsets divided toward zero: (160 - 32 + 1) / 2 = 64, (24 - 32 + 1) / 2 = -3.
TEST_F(WindowMenu, TheMinimisedDialogDrawsItsIconInTheMiddle)
{
    runModal(dlg, [&] {
        QWidget* window = dlg.GetSafeHwnd();
        // Controls left visible would be drawn over the background and icon that expectedPicture
        // paints.
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->hide();
        window->setFixedSize(160, 24);

        // The picture before minimising must be plain background, which shows that the icon
        // belongs to the minimised state alone.
        const QImage normal = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(largestChannelDifference(normal, expectedPicture(*window, std::nullopt)), 0);

        window->setWindowState(Qt::WindowMinimized);
        ASSERT_TRUE(dlg.IsIconic());
        const QImage minimised = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_LE(largestChannelDifference(minimised, expectedPicture(*window, QPoint(64, -3))), 2);
        // Rounding down instead of toward zero would turn -7 / 2 into -4. This check proves that
        // the tolerance of 2 still tells the two positions apart.
        EXPECT_GT(largestChannelDifference(minimised, expectedPicture(*window, QPoint(64, -4))), 2);

        // Handles are compared, not pictures, so LoadIcon has to give the same handle each time it
        // is asked for this icon.
        EXPECT_EQ(reinterpret_cast<HCURSOR>(dlg.SendMessage(WM_QUERYDRAGICON)), AfxGetApp()->LoadIcon(IDR_MAINFRAME));
    });
}

} // namespace
