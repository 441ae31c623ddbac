// Files dropped on the main dialog and the folder Browse opens in: the list
// a drop brings (DragQueryFile), a movie dropped anywhere on the dialog
// going into the path box, and the Open dialog starting in the folder of the
// path in the box.
#include "ReelwrightApp.h"
#include "ReelwrightDlg.h"
#include "cstring_native.h"
#include "cstring_qt.h"
#include "dialog_driver.h"
#include "drop_files_qt.h"
#include "file_chooser.h"
#include "front_end_test_support.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace reelwright_test;
namespace fs = std::filesystem;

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

// The movies of a queue window that opens while act runs; it is read and
// closed at once.
QStringList QueuedWhile(const std::function<void()>& act)
{
    QStringList queued;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* rows = widget->findChild<QTableWidget*>(QStringLiteral("rows"));
            if (widget->objectName() != QStringLiteral("queueWindow") || !widget->isVisible() || rows == nullptr)
                continue;
            // The cell shows the name before its folder; its tooltip is the whole path.
            for (int row = 0; row < rows->rowCount(); ++row)
                queued << rows->item(row, 0)->toolTip();
            widget->close();
        }
    });
    closer.start();
    act();
    return queued;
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
        // Several go into the queue window (its own test), the box untouched.
        {"several_files_the_queue", [&] { return dlg.GetSafeHwnd(); },
         {QUrl::fromLocalFile(QStringLiteral("/m/first.mp4")), QUrl::fromLocalFile(QStringLiteral("/m/second.mp4"))},
         QStringLiteral("typed")},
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
            const QStringList queued = QueuedWhile([&] { Drop(c.target(), c.urls, c.atTheDrop); });
            EXPECT_EQ(pathBox()->text().toStdU16String(), c.expected.toStdU16String()) << c.name;
            const QStringList expectedQueue =
                c.urls.size() > 1 ? QStringList{QStringLiteral("/m/first.mp4"), QStringLiteral("/m/second.mp4")}
                                  : QStringList{};
            EXPECT_EQ(queued, expectedQueue) << c.name;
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
                auto* chooser = dynamic_cast<mfc::FileChooser*>(modal);
                ASSERT_NE(chooser, nullptr);
                opened = mfc::toQString(chooser->Folder());
                chooser->reject();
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

// --- the Open dialog -----------------------------------------------------------

QTreeWidget* EntryList(QWidget* chooser) { return chooser->findChild<QTreeWidget*>(QStringLiteral("entryList")); }
QLineEdit* NameBox(QWidget* chooser) { return chooser->findChild<QLineEdit*>(QStringLiteral("fileNameBox")); }
QLineEdit* FolderBox(QWidget* chooser) { return chooser->findChild<QLineEdit*>(QStringLiteral("folderBox")); }

QStringList Listed(QWidget* chooser)
{
    QStringList names;
    QTreeWidget* list = EntryList(chooser);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    return names;
}

QTreeWidgetItem* ItemNamed(QWidget* chooser, const QString& name)
{
    const QList<QTreeWidgetItem*> found = EntryList(chooser)->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

// Where a user clicks an entry, once the list has laid its rows out.
QPoint CentreOf(QWidget* chooser, QTreeWidgetItem* item)
{
    QTreeWidget* list = EntryList(chooser);
    list->doItemsLayout();
    return list->visualItemRect(item).center();
}

// A double click as the window system delivers it: a click, then a second
// press that comes as the double click.
void DoubleClick(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// A dialog a failed check would leave open is closed at the end of the
// answer, so the test goes on to its end.
struct ClosedAtTheEnd {
    QDialog* dialog;
    ~ClosedAtTheEnd()
    {
        if (dialog->isVisible())
            dialog->reject();
    }
};

std::string NativePathOf(const QString& shown) { return mfc::toNativeBytes(mfc::fromQString(shown)); }

QString ShownPath(const fs::path& path) { return mfc::toQString(mfc::fromNativeBytes(path.native())); }

// A movie copied from a disk written in Latin-1 keeps its name's bytes, which
// are no UTF-8: the Open dialog lists it and its folder, and the path it
// gives the box leads to that very file.
TEST_F(DropAndBrowse, BrowseListsAndChoosesFilesWhoseNamesAreNoUtf8)
{
    TempDir root;
    const fs::path movies = root / "movies";
    const std::string cafe = "caf\xe9";
    fs::create_directories(movies / cafe);
    WriteFile(movies / "clip\xe9.mp4");
    WriteFile(movies / cafe / "inside.mp4");
    WriteFile(movies / "notes.txt");
    const QString replaced(QChar::ReplacementCharacter);

    runModal(dlg, [&] {
        pathBox()->setText(ShownPath(movies / "earlier.mp4"));
        whenModalOpens([&](QWidget* modal) {
            auto* chooser = dynamic_cast<mfc::FileChooser*>(modal);
            ASSERT_NE(chooser, nullptr);
            const ClosedAtTheEnd closed{chooser};
            QWidget* viewport = EntryList(chooser)->viewport();
            EXPECT_EQ(Listed(chooser), QStringList({"caf" + replaced, "clip" + replaced + ".mp4"}));

            QTreeWidgetItem* cafeItem = ItemNamed(chooser, "caf" + replaced);
            ASSERT_NE(cafeItem, nullptr);
            DoubleClick(viewport, CentreOf(chooser, cafeItem));
            EXPECT_EQ(mfc::toNativeBytes(chooser->Folder()), (movies / cafe).native());
            EXPECT_EQ(Listed(chooser), QStringList({"inside.mp4"}));
            QTest::mouseClick(chooser->findChild<QToolButton*>(QStringLiteral("upButton")), Qt::LeftButton);
            EXPECT_EQ(mfc::toNativeBytes(chooser->Folder()), movies.native());

            QTreeWidgetItem* clip = ItemNamed(chooser, "clip" + replaced + ".mp4");
            ASSERT_NE(clip, nullptr);
            QTest::mouseClick(viewport, Qt::LeftButton, {}, CentreOf(chooser, clip));
            EXPECT_EQ(NameBox(chooser)->text(), "clip" + replaced + ".mp4");
            QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("openButton")), Qt::LeftButton);
        });
        control(dlg, IDC_BROWSE)->setFocus();
        QMetaObject::invokeMethod(control(dlg, IDC_BROWSE), "click");
        EXPECT_EQ(NativePathOf(pathBox()->text()), (movies / "clip\xe9.mp4").native());
    });
}

struct TypedCase {
    const char* name;
    bool intoFolderBox;      // else into the name box
    const char* typed;       // read from the movie folder; "@" stands for its path
    const char* chosen;      // the path put into the box, below the movie folder; null: none
    const char* folderShown; // where the dialog stays, when it stays
    const char* message;     // what the user is told; empty: nothing
};

const TypedCase kTyped[] = {
    {"a_name_in_the_folder", false, "clip.mp4", "clip.mp4", nullptr, ""},
    {"a_name_of_another_case", false, "CLIP.MP4", nullptr, "", "There is no such file"},
    {"a_relative_path", false, "../movies/sub/inner.mp4", "sub/inner.mp4", nullptr, ""},
    {"a_whole_path", false, "@/sub/inner.mp4", "sub/inner.mp4", nullptr, ""},
    {"a_folder", false, "sub", nullptr, "sub", ""},
    {"a_missing_file", false, "missing.mp4", nullptr, "", "There is no such file"},
    {"a_folder_into_the_folder_box", true, "@/sub", nullptr, "sub", ""},
    {"a_missing_folder_into_the_folder_box", true, "@/nowhere", nullptr, "", "The folder cannot be read"},
};

// What a user types into the Open dialog and presses Enter on: a file is
// chosen, a folder is opened, and anything else is said and left open.
TEST_F(DropAndBrowse, BrowseTakesWhatIsTypedIntoIt)
{
    TempDir root;
    const fs::path movies = root / "movies";
    fs::create_directories(movies / "sub");
    WriteFile(movies / "clip.mp4");
    WriteFile(movies / "sub" / "inner.mp4");
    for (const TypedCase& c : kTyped) {
        SCOPED_TRACE(c.name);
        runModal(dlg, [&] {
            pathBox()->setText(ShownPath(movies / "earlier.mp4"));
            QString message;
            bool stayed = false;
            std::string folder;
            whenModalOpens([&](QWidget* modal) {
                auto* chooser = dynamic_cast<mfc::FileChooser*>(modal);
                ASSERT_NE(chooser, nullptr);
                QLineEdit* box = c.intoFolderBox ? FolderBox(chooser) : NameBox(chooser);
                box->setFocus();
                box->selectAll();
                QTest::keyClicks(box, QString::fromUtf8(c.typed).replace("@", ShownPath(movies)));
                whenModalOpens([&](QWidget* told) {
                    if (told == nullptr)
                        return;
                    message = static_cast<QMessageBox*>(told)->text();
                    static_cast<QMessageBox*>(told)->accept();
                });
                QTest::keyClick(box, Qt::Key_Return);
                stayed = chooser->isVisible();
                folder = mfc::toNativeBytes(chooser->Folder());
                if (stayed)
                    chooser->reject();
            });
            QMetaObject::invokeMethod(control(dlg, IDC_BROWSE), "click");

            if (c.chosen != nullptr) {
                EXPECT_FALSE(stayed);
                EXPECT_EQ(NativePathOf(pathBox()->text()), (movies / c.chosen).native());
            } else {
                EXPECT_TRUE(stayed);
                EXPECT_EQ(fs::path(folder), *c.folderShown != '\0' ? movies / c.folderShown : movies) << "the folder shown";
                EXPECT_EQ(NativePathOf(pathBox()->text()), (movies / "earlier.mp4").native());
            }
            if (*c.message == '\0')
                EXPECT_TRUE(message.isEmpty()) << message.toStdString();
            else
                EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
        });
    }
}

} // namespace

// Two movies picked together in Browse (Ctrl+click) go into the queue
// window; one picked goes into the path box as before.
TEST_F(DropAndBrowse, SeveralMoviesChosenTogetherInBrowseGoIntoTheQueue)
{
    TempDir root;
    const fs::path movies = root / "movies";
    fs::create_directories(movies);
    WriteFile(movies / "a.mp4");
    WriteFile(movies / "b.mp4");
    struct Case {
        const char* name;
        std::vector<const char*> picked;
        QStringList queued;
        QString box;
    };
    const Case cases[] = {
        {"two", {"a.mp4", "b.mp4"}, {ShownPath(movies / "a.mp4"), ShownPath(movies / "b.mp4")},
         QStringLiteral("typed")},
        {"one", {"b.mp4"}, {}, ShownPath(movies / "b.mp4")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runModal(dlg, [&] {
            pathBox()->setText(QStringLiteral("typed"));
            QStringList queued;
            whenModalOpens([&](QWidget* modal) {
                auto* chooser = dynamic_cast<mfc::FileChooser*>(modal);
                ASSERT_NE(chooser, nullptr);
                chooser->OpenFolder(mfc::fromNativeBytes(movies.native()));
                QTreeWidget* list = EntryList(chooser);
                list->setFocus();
                for (const char* name : c.picked) {
                    const QList<QTreeWidgetItem*> found = list->findItems(QString::fromUtf8(name), Qt::MatchExactly);
                    ASSERT_EQ(found.size(), 1);
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                      list->visualItemRect(found.front()).center());
                }
                chooser->findChild<QPushButton*>(QStringLiteral("openButton"))->click();
            });
            queued = QueuedWhile([&] { QMetaObject::invokeMethod(control(dlg, IDC_BROWSE), "click"); });
            EXPECT_EQ(queued, c.queued);
            EXPECT_EQ(pathBox()->text(), c.box);
        });
    }
}
