// The application: InitInstance runs the main dialog and ends the program;
// a message box without a caption bears the program file's name.
#include "ReelwrightApp.h"
#include "ReelwrightDlg.h"
#include "dialog_driver.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace reelwright_test;

namespace {

TEST(Application, InitInstanceRunsTheDialogModallyAndReturnsFalse)
{
    bool ran = false;
    whenModalOpens([&](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        ASSERT_NE(AfxGetMainWnd(), nullptr);
        EXPECT_NE(dynamic_cast<CReelwrightDlg*>(AfxGetMainWnd()), nullptr);
        EXPECT_EQ(AfxGetMainWnd()->GetSafeHwnd(), modal);
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Reelwright"));
        ran = true;
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(theApp.InitInstance(), FALSE);
    EXPECT_TRUE(ran);
    EXPECT_EQ(AfxGetMainWnd(), nullptr) << "the main window pointer outlived the dialog";
    EXPECT_EQ(std::u16string(theApp.m_pszRegistryKey), u"アプリケーション ウィザードで生成されたローカル アプリケーション");
}

TEST(Application, ItsNameIsTheProgramFilesNameWithoutExtension)
{
    EXPECT_EQ(QString::fromStdU16String(AfxGetAppName()),
              QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

// The Convert job's messages: modal boxes owned by the dialog, with one OK
// button and no icon; without a caption the title is the application's name.
TEST(Application, AMessageBoxIsModalOverItsOwnerAndTitledWithTheNameWithoutACaption)
{
    struct Case {
        const char16_t* caption;
        QString title;
    };
    const Case cases[] = {
        {nullptr, QString::fromStdU16String(AfxGetAppName())},
        {u"Error", QStringLiteral("Error")},
    };
    for (const Case& c : cases) {
        CReelwrightDlg dlg;
        runModal(dlg, [&] {
            whenModalOpens([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->windowTitle(), c.title);
                EXPECT_EQ(box->text(), QStringLiteral("コンバートが終了しました(Converte finished)"));
                EXPECT_EQ(box->parentWidget(), dlg.GetSafeHwnd());
                EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
                EXPECT_EQ(box->buttons().size(), 1);
                box->accept();
            });
            EXPECT_EQ(dlg.MessageBox(u"コンバートが終了しました(Converte finished)", c.caption, MB_OK), IDOK);
        });
    }
}

} // namespace
