// The main dialog as a user meets it: its state on opening, the keyboard,
// Browse with its file dialog, and where its controls sit.
#include "ReelwrightApp.h"
#include "ReelwrightDlg.h"
#include "dialog_driver.h"

#include "dialog_layout.h"
#include "file_chooser.h"
#include "qt_bridge.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace reelwright_test;

namespace {

// The dialog with a record of the commands that reach it.
class ObservedDialog : public CReelwrightDlg {
public:
    // Each command is noted before the base class handles it, so one whose handler opens a box or
    // ends the dialog is already in the list by then. The message itself passes on unchanged, with
    // the base's result.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The control's id goes in the low 16 bits and the notification code above it, so the same
        // control's other notifications count as different entries.
        if (message == WM_COMMAND)
            commands.push_back(static_cast<int>(LOWORD(wParam)) | (HIWORD(wParam) << 16));
        return CReelwrightDlg::WindowProc(message, wParam, lParam);
    }
    // Grows for as long as the object lives, across several runs of the dialog; a test that runs
    // it more than once clears it in between.
    std::vector<int> commands;
};

// Packs an id as WindowProc does. BN_CLICKED is 0, so clicked(IDOK) is simply 1, while an edit
// box's notifications carry a code above the id and never match.
constexpr int clicked(int id) { return id | (BN_CLICKED << 16); }

// Answers whatever box the Convert handler shows, so that a test can press
// Convert without knowing what the job does.
void answerAnyMessageBox()
{
    // This has to be set up before the key press or click that opens the box, because that call
    // does not return until the box is closed. A modal widget of another kind gets no answer here.
    whenModalOpens([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->accept();
    });
}

class MainDialog : public ::testing::Test {
protected:
    void SetUp() override { theApp.m_pMainWnd = &dlg; }

    // Looked up at every call instead of being kept, as a test may run the dialog several times.
    // The result is null if the control is not a line edit.
    QLineEdit* pathBox() { return qobject_cast<QLineEdit*>(control(dlg, IDC_MOVIE_PATH)); }
    QCheckBox* soundBox() { return qobject_cast<QCheckBox*>(control(dlg, IDC_WITH_SOUND)); }

    ObservedDialog dlg;
};

TEST_F(MainDialog, OpensEmptyWithSoundCheckedAndTheFocusOnConvert)
{
    runModal(dlg, [&] {
        EXPECT_EQ(dlg.GetSafeHwnd()->windowTitle(), QStringLiteral("Reelwright"));
        // A failing ASSERT leaves only this lambda, not the whole test; here it keeps the next
        // line from using a null pointer.
        ASSERT_NE(pathBox(), nullptr);
        EXPECT_TRUE(pathBox()->text().isEmpty());
        ASSERT_NE(soundBox(), nullptr);
        EXPECT_TRUE(soundBox()->isChecked());
        // The same check mark, asked for through the dialog's own member and a window message, so
        // the widget and the member must agree.
        EXPECT_EQ(dlg.m_withSoundCheck.SendMessage(BM_GETCHECK), BST_CHECKED);
        EXPECT_EQ(focusedId(dlg), IDOK);
        EXPECT_FALSE(dlg.GetSafeHwnd()->windowIcon().isNull());
        EXPECT_EQ(dlg.GetIcon(TRUE), AfxGetApp()->LoadIcon(IDR_MAINFRAME));
        EXPECT_EQ(dlg.GetIcon(FALSE), AfxGetApp()->LoadIcon(IDR_MAINFRAME));
    });
}

TEST_F(MainDialog, TabVisitsConvertExitPathBrowseAndTheCheckBox)
{
    // IDOK stands at both ends to show that Tab wraps round: six entries make five key presses,
    // and the last entry is checked after the loop.
    const std::vector<int> order = {IDOK, IDCANCEL, IDC_MOVIE_PATH, IDC_BROWSE, IDC_WITH_SOUND, IDOK};
    runModal(dlg, [&] {
        for (std::size_t i = 0; i + 1 < order.size(); ++i) {
            ASSERT_EQ(focusedId(dlg), order[i]) << "step " << i;
            QTest::keyClick(focused(dlg), Qt::Key_Tab);
        }
        EXPECT_EQ(focusedId(dlg), order.back());
    });
}

TEST_F(MainDialog, EnterRunsConvertAndTheDialogStaysOpen)
{
    for (int focus : {IDC_MOVIE_PATH, IDC_WITH_SOUND, IDOK}) {
        SCOPED_TRACE(focus);
        // The three rounds share one dialog object; without this the second round would find two
        // commands.
        dlg.commands.clear();
        const INT_PTR result = runModal(dlg, [&] {
            control(dlg, focus)->setFocus();
            answerAnyMessageBox();
            QTest::keyClick(focused(dlg), Qt::Key_Return);
            EXPECT_TRUE(dlg.GetSafeHwnd()->isVisible());
        });
        EXPECT_EQ(result, leftOpen);
        // Exactly one command: neither moving the focus nor the Return key may send another.
        EXPECT_EQ(dlg.commands, std::vector<int>{clicked(IDOK)});
    }
}

TEST_F(MainDialog, EnterOnAFocusedButtonPressesThatButton)
{
    const INT_PTR result = runModal(dlg, [&] {
        control(dlg, IDCANCEL)->setFocus();
        QTest::keyClick(focused(dlg), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDCANCEL);
}

// Every way out ends the dialog with IDCANCEL, whatever was typed before.
TEST_F(MainDialog, ExitEscAndCloseEndTheDialogWithCancel)
{
    // The lambdas look the controls up when they are called, inside runModal, and not while this
    // list is built.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Exit button", [&] { QTest::mouseClick(control(dlg, IDCANCEL), Qt::LeftButton); }},
        {"Esc in the path box", [&] { QTest::keyClick(pathBox(), Qt::Key_Escape); }},
        {"Esc on Convert", [&] { QTest::keyClick(control(dlg, IDOK), Qt::Key_Escape); }},
        {"close request", [&] { dlg.GetSafeHwnd()->close(); }},
        {"Close of the window menu", [&] { dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        const INT_PTR result = runModal(dlg, [&] {
            QTest::keyClicks(pathBox(), QStringLiteral("C:\\movies\\clip.mp4"));
            leave();
        });
        EXPECT_EQ(result, IDCANCEL);
    }
}

TEST_F(MainDialog, BrowsePutsTheChosenFileIntoThePathBox)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString movie = folder.filePath(QStringLiteral("clip 1.mp4"));
    // The unnamed QFile closes at the end of the statement and leaves an empty file on disk.
    QFile(movie).open(QIODevice::WriteOnly);

    runModal(dlg, [&] {
        // Text already in the box shows that the chosen path replaces it and is not appended.
        QTest::keyClicks(pathBox(), QStringLiteral("typed by hand"));
        // Filled while the chooser is open and compared after the click has returned.
        QStringList types;
        whenModalOpens([&](QWidget* modal) {
            auto* chooser = dynamic_cast<mfc::FileChooser*>(modal);
            ASSERT_NE(chooser, nullptr);
            EXPECT_EQ(chooser->parentWidget(), dlg.GetSafeHwnd());
            EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Open"));
            auto* typeBox = chooser->findChild<QComboBox*>(QStringLiteral("typeBox"));
            for (int i = 0; i < typeBox->count(); ++i)
                types << typeBox->itemText(i);
            auto* nameBox = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameBox"));
            EXPECT_EQ(chooser->focusWidget(), nameBox) << "the name box takes what is typed first";
            QTest::keyClicks(nameBox, movie);
            QTest::keyClick(nameBox, Qt::Key_Return);
        });
        QTest::mouseClick(control(dlg, IDC_BROWSE), Qt::LeftButton);
        EXPECT_EQ(types, QStringList({"movie file (*.mp4;*.avi;*.mpg;*.mpeg;*.mov;*.mkv;*.m4v;*.webm;*.wmv;*.ts;*.flv)",
                                      QStringLiteral("全てのファイル (*.*)")}));
        EXPECT_EQ(pathBox()->text(), movie);
    });
}

TEST_F(MainDialog, BrowseCancelledLeavesThePathBoxAsItWas)
{
    runModal(dlg, [&] {
        QTest::keyClicks(pathBox(), QStringLiteral("typed by hand"));
        // Without this flag the test would also pass if no chooser opened, since the text would
        // then be unchanged too.
        bool answered = false;
        whenModalOpens([&](QWidget* modal) {
            auto* chooser = dynamic_cast<mfc::FileChooser*>(modal);
            ASSERT_NE(chooser, nullptr);
            answered = true;
            QTest::keyClicks(chooser->findChild<QLineEdit*>(QStringLiteral("fileNameBox")), QStringLiteral("x.mp4"));
            QTest::keyClick(chooser, Qt::Key_Escape);
        });
        QTest::mouseClick(control(dlg, IDC_BROWSE), Qt::LeftButton);
        EXPECT_TRUE(answered);
        EXPECT_EQ(pathBox()->text(), QStringLiteral("typed by hand"));
        // Esc must end the chooser alone and not reach the dialog behind it.
        EXPECT_TRUE(dlg.GetSafeHwnd()->isVisible());
    });
}

// Controls sit where the template puts them, converted with the font's
// dialog base units; a text that the substitute font writes wider than the
// template's width widens its control instead of being clipped.
TEST_F(MainDialog, ControlsSitWhereTheTemplatePutsThemAndNoTextIsClipped)
{
    const mfc::DialogTemplate* dialogTemplate = mfc::findDialogTemplate(IDD_REELWRIGHT_DIALOG);
    ASSERT_NE(dialogTemplate, nullptr);
    runModal(dlg, [&] {
        QWidget* window = dlg.GetSafeHwnd();
        const mfc::DialogBaseUnits units = mfc::dialogBaseUnits(window->font());
        // Widths count in quarters of the horizontal base unit, heights in eighths of the vertical
        // one. With units of 7 and 17, 319 x 68 becomes 558 x 145 pixels.
        EXPECT_EQ(window->size(), QSize(mfc::mulDiv(319, units.x, 4), mfc::mulDiv(68, units.y, 8)));

        const QList<QWidget*> controls = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        std::vector<QWidget*> made;
        for (QWidget* child : controls) {
            // Only widgets made from a template item count; a child without this property is
            // passed over.
            if (child->property("mfc.controlId").isValid())
                made.push_back(child);
        }
        // The loop below pairs widgets and items by index, so the counts must match first, and the
        // children must come in the template's order.
        ASSERT_EQ(made.size(), dialogTemplate->items.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            const mfc::DialogItemTemplate& item = dialogTemplate->items[i];
            QWidget* widget = made[i];
            SCOPED_TRACE(QString::fromStdU16String(item.text).toStdString());
            EXPECT_EQ(mfc::controlId(*widget), item.id);
            EXPECT_EQ(mfc::windowText(*widget), QString::fromStdU16String(item.text));
            const QRect expected = mfc::dialogUnitsToPixels(item.x, item.y, item.cx, item.cy, units);
            EXPECT_EQ(widget->pos(), expected.topLeft());
            EXPECT_EQ(widget->height(), expected.height());
            EXPECT_GE(widget->width(), expected.width());
            // QRect's right() is the last column inside the rectangle, so in a window 558 wide it
            // may be 557 at most.
            EXPECT_LE(widget->geometry().right(), window->width() - 1);
            // A check box also needs room for its indicator, which its size hint includes; for
            // other controls it is the text's advance and one pixel more.
            const int needed = qobject_cast<QCheckBox*>(widget) != nullptr
                                   ? widget->sizeHint().width()
                                   : widget->fontMetrics().horizontalAdvance(mfc::windowText(*widget)) + 1;
            EXPECT_LE(needed, widget->width());
            // Widening must stop at what the text needs. With a template width of 100, a text
            // needing 112 gives exactly 112, and one needing 90 leaves the control at 100.
            if (widget->width() > expected.width()) {
                EXPECT_EQ(widget->width(), needed);
            }
        }
    });
}

} // namespace
