// Files dropped on the main dialog and the folder Browse opens in: the list
// a drop brings (DragQueryFile), a movie dropped anywhere on the dialog
// going into the path box, and the Open dialog starting in the folder of the
// path in the box.
#include "ReelwrightApp.h"
#include "ReelwrightDlg.h"
#include "dialog_driver.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace reelwright_test;

namespace {

TEST(DragQueryFile, CountsMeasuresAndCopiesThePaths)
{
    const mfc::DropFiles files{{u"/movies/a.mp4", u"/映画/夏.mp4"}};
    const HDROP drop = &files;
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFile(drop, 0, nullptr, 0), 13u);
    EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), 9u);
    EXPECT_EQ(DragQueryFile(drop, 2, nullptr, 0), 0u) << "no third file";

    char16_t whole[14];
    EXPECT_EQ(DragQueryFile(drop, 0, whole, 14), 13u);
    EXPECT_EQ(std::u16string(whole), u"/movies/a.mp4");
    // A buffer too short gets what fits and its terminating zero.
    char16_t part[5] = {u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(DragQueryFile(drop, 1, part, 5), 4u);
    EXPECT_EQ(std::u16string(part), u"/映画/");
    EXPECT_EQ(DragQueryFile(nullptr, 0xFFFFFFFF, nullptr, 0), 0u);
}

// Sends a drag over the widget and drops it, as the window system would.
// Some sources no longer hand their data over at the drop itself.
enum class AtTheDrop { DataThere, DataGone };

void Drop(QWidget* target, const QList<QUrl>& urls, AtTheDrop atTheDrop = AtTheDrop::DataThere)
{
    QMimeData data;
    data.setUrls(urls);
    if (!urls.isEmpty())
        data.setText(urls.front().toString());
    QMimeData gone;
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return;
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                    atTheDrop == AtTheDrop::DataThere ? &data : &gone, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

class DropAndBrowse : public ::testing::Test {
protected:
    void SetUp() override { theApp.m_pMainWnd = &dlg; }

    QLineEdit* pathBox() { return qobject_cast<QLineEdit*>(control(dlg, IDC_MOVIE_PATH)); }

    CReelwrightDlg dlg;
};

TEST_F(DropAndBrowse, AFileDroppedAnywhereOnTheDialogGoesIntoThePathBox)
{
    const QString movie = QStringLiteral("/movies/a b/夏の日 [1].mp4");
    struct Case {
        const char* name;
        std::function<QWidget*()> target;
        QList<QUrl> urls;
        QString expected;  // the path box afterwards
        AtTheDrop atTheDrop = AtTheDrop::DataThere;
    };
    const Case cases[] = {
        {"on_the_dialog", [&] { return dlg.GetSafeHwnd(); }, {QUrl::fromLocalFile(movie)}, movie},
        // The edit box would otherwise insert the file's address as text.
        {"on_the_path_box", [&] { return static_cast<QWidget*>(pathBox()); }, {QUrl::fromLocalFile(movie)}, movie},
        {"on_a_button", [&] { return control(dlg, IDC_BROWSE); }, {QUrl::fromLocalFile(movie)}, movie},
        {"several_files_the_first", [&] { return dlg.GetSafeHwnd(); },
         {QUrl::fromLocalFile(QStringLiteral("/m/first.mp4")), QUrl::fromLocalFile(QStringLiteral("/m/second.mp4"))},
         QStringLiteral("/m/first.mp4")},
        // The files the drag came with, when the source hands nothing over at the drop.
        {"data_gone_at_the_drop", [&] { return static_cast<QWidget*>(pathBox()); }, {QUrl::fromLocalFile(movie)},
         movie, AtTheDrop::DataGone},
        // A name that is no UTF-8 comes percent-encoded; its bytes are kept
        // (as U+DC80..U+DCFF, which name the file's bytes again).
        {"name_that_is_no_utf8", [&] { return dlg.GetSafeHwnd(); },
         {QUrl::fromEncoded("file:///movies/clip%FF%83%80.mp4")},
         QString::fromStdU16String(u"/movies/clip\xDCFF\xDC83\xDC80.mp4")},
        // An address that names no local file is no file: the box keeps its text.
        {"no_local_file", [&] { return dlg.GetSafeHwnd(); }, {QUrl(QStringLiteral("http://example.com/a.mp4"))},
         QStringLiteral("typed")},
    };
    for (const Case& c : cases) {
        runModal(dlg, [&] {
            pathBox()->setText(QStringLiteral("typed"));
            Drop(c.target(), c.urls, c.atTheDrop);
            EXPECT_EQ(pathBox()->text().toStdU16String(), c.expected.toStdU16String()) << c.name;
        });
    }
}

TEST_F(DropAndBrowse, BrowseOpensInTheFolderOfThePathInTheBox)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("movies/sub")));
    const QString movies = root.filePath(QStringLiteral("movies"));
    struct Case {
        QString typed;
        QString folder;  // where the dialog opens; empty: where it would by itself
    };
    // The cases without a folder come first: afterwards the dialog would
    // open by itself where it was last.
    const Case cases[] = {
        {movies + QStringLiteral("/missing/clip.mp4"), QString()},
        {QStringLiteral("clip.mp4"), QString()},
        {movies + QStringLiteral("/clip.mp4"), movies},
        {movies + QStringLiteral("/sub/"), movies + QStringLiteral("/sub")},
    };
    for (const Case& c : cases) {
        runModal(dlg, [&] {
            pathBox()->setText(c.typed);
            QString opened;
            whenModalOpens([&](QWidget* modal) {
                auto* fileDialog = qobject_cast<QFileDialog*>(modal);
                ASSERT_NE(fileDialog, nullptr);
                opened = fileDialog->directory().absolutePath();
                fileDialog->reject();
            });
            control(dlg, IDC_BROWSE)->setFocus();
            QMetaObject::invokeMethod(control(dlg, IDC_BROWSE), "click");
            if (!c.folder.isEmpty())
                EXPECT_EQ(opened.toStdString(), c.folder.toStdString()) << c.typed.toStdString();
            else
                EXPECT_FALSE(opened.startsWith(movies + QStringLiteral("/"))) << opened.toStdString();
            EXPECT_EQ(pathBox()->text(), c.typed) << "Cancel leaves the box as it was";
        });
    }
}

} // namespace
