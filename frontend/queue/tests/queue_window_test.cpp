// The queue window on Linux, as a user meets it: several movies dropped on
// the real dialog open it; its buttons are pressed while the real ffmpeg and
// Framepack run, and the rows, the files and the .mox's bytes are checked.
#include "conversion_support.h"

#include "event_wait.h"
#include "queue_model.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPixmap>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The application object, as the program has one.
CWinApp theApp;

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }
std::string Utf8(const char16_t* text) { return QString::fromUtf16(text).toStdString(); }

QWidget* QueueWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("queueWindow") && widget->isVisible())
            return widget;
    return nullptr;
}

QAbstractButton* Button(QWidget* window, const char* name)
{
    return window->findChild<QAbstractButton*>(QString::fromLatin1(name));
}

QTableWidget* Rows(QWidget* window) { return window->findChild<QTableWidget*>(QStringLiteral("rows")); }

// Each row's state column.
std::vector<std::string> States(QWidget* window)
{
    std::vector<std::string> states;
    QTableWidget* rows = Rows(window);
    for (int row = 0; row < rows->rowCount(); ++row)
        states.push_back(Utf8(rows->item(row, 3)->text()));
    return states;
}

// The queue has ended: it runs no more (a queue that ends early, a fault,
// leaves rows waiting, and the test must still close the window).
bool Settled(QWidget* window)
{
    if (Button(window, "cancel")->isEnabled())
        return false;
    for (const std::string& state : States(window))
        if (state.rfind(Utf8(kConvertingText), 0) == 0)
            return false;
    return true;
}

// Runs action once, from the event loop that runs when it comes true: the
// loop the queue's tools are waited in, while the queue runs.
class When {
public:
    When(std::function<bool()> condition, std::function<void()> action)
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this, condition = std::move(condition),
                                                      action = std::move(action)] {
            if (!condition())
                return;
            timer_.stop();
            done_ = true;
            action();
        });
        timer_.start();
    }
    bool Done() const { return done_; }

private:
    QTimer timer_;
    bool done_ = false;
};

void Drop(QWidget* target, const std::vector<fs::path>& paths)
{
    QList<QUrl> urls;
    for (const fs::path& path : paths)
        urls << QUrl::fromLocalFile(QFile::decodeName(path.c_str()));
    QMimeData data;
    data.setUrls(urls);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    const auto actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

class QueueWindowTest : public Conversion {
protected:
    // Drops the movies on the dialog and, once the queue window shows, does
    // what the user does before 開始(Start); Start is pressed, and once the
    // queue runs no more the states are read and the window closed.
    // What the user does while the queue runs, once its moment comes.
    struct Meanwhile {
        std::function<bool(QWidget*)> when;
        std::function<void(QWidget*)> act;
    };
    std::vector<std::string> RunQueue(const std::vector<fs::path>& movies, const std::function<void(QWidget*)>& before,
                                      const Meanwhile& meanwhile = {})
    {
        dialog.m_withSoundCheck.SetCheck(BST_CHECKED);
        std::vector<std::string> states;
        std::unique_ptr<When> settled;
        std::unique_ptr<When> during;
        When opened([] { return QueueWindow() != nullptr; }, [&] {
            QWidget* window = QueueWindow();
            before(window);
            if (meanwhile.when)
                during = std::make_unique<When>([&, window] { return meanwhile.when(window); },
                                                [&, window] { meanwhile.act(window); });
            settled = std::make_unique<When>([window] { return Settled(window); }, [&, window] {
                states = States(window);
                Button(window, "close")->click();
            });
            Button(window, "start")->click();
        });
        Drop(dialog.GetSafeHwnd(), movies);
        EXPECT_TRUE(Eventually([&] { return settled && settled->Done() && QueueWindow() == nullptr; }));
        return states;
    }

    fs::path Folder() const { return root.path() / "movies"; }
};

TEST_F(QueueWindowTest, AMissingMovieInTheMiddleLeavesTheOtherTwoConvertedAsOneMovieJobsConvertThem)
{
    fs::create_directory(Folder());
    MakeMovie(Folder() / "a.mp4", "160x90", 1, true);
    MakeMovie(Folder() / "c.mp4", "160x90", 1, true);
    const std::vector<std::string> states =
        RunQueue({Folder() / "a.mp4", Folder() / "b.mp4", Folder() / "c.mp4"},
                 [this](QWidget* window) {
                     ASSERT_EQ(Rows(window)->rowCount(), 3);
                     // The name first, so that a narrow column cuts the folder;
                     // the whole path and the whole state on hovering.
                     const QTableWidgetItem* movie = Rows(window)->item(1, 0);
                     EXPECT_EQ(Utf8(movie->text()), "b.mp4 — " + Folder().string());
                     EXPECT_EQ(Utf8(movie->toolTip()), (Folder() / "b.mp4").string());
                     EXPECT_EQ(Rows(window)->item(1, 3)->toolTip(), Rows(window)->item(1, 3)->text());
                 },
                 // The docs' picture, when asked for: a row converted, one
                 // refused, one converting.
                 {[](QWidget* window) { return States(window)[2].rfind(Utf8(kConvertingText) + " ", 0) == 0; },
                  [](QWidget* window) {
                      if (const char* shot = std::getenv("QUEUE_WINDOW_SHOT"))
                          window->grab().save(QString::fromLocal8Bit(shot));
                  }});
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0], Utf8(kConvertedText));
    EXPECT_EQ(states[1].rfind(Utf8(kRefusedText) + ": ", 0), 0u) << states[1];
    EXPECT_NE(states[1].find("b.mp4"), std::string::npos) << states[1];
    EXPECT_EQ(states[2], Utf8(kConvertedText));
    EXPECT_FALSE(fs::exists(Folder() / "b.mox"));

    // The same movies converted one at a time by Convert, elsewhere.
    const fs::path one = root.path() / "one";
    fs::create_directory(one);
    for (const char* name : {"a", "c"}) {
        SCOPED_TRACE(name);
        fs::copy_file(Folder() / (std::string(name) + ".mp4"), one / (std::string(name) + ".mp4"));
        const std::vector<Box> boxes = Convert((one / (std::string(name) + ".mp4")).string(), true);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, Finished());
        const std::string queued = ReadAll(Folder() / (std::string(name) + ".mox"));
        EXPECT_FALSE(queued.empty());
        EXPECT_TRUE(queued == ReadAll(one / (std::string(name) + ".mox")));
    }
}

TEST_F(QueueWindowTest, CancelOfTheRunningMovieGoesOnWithTheNextAndARemovedOneIsNotConverted)
{
    fs::create_directory(Folder());
    MakeMovie(Folder() / "long.mp4", "320x180", 30, true);
    MakeMovie(Folder() / "b.mp4", "160x90", 1, true);
    MakeMovie(Folder() / "c.mp4", "160x90", 1, true);
    const std::vector<std::string> states = RunQueue(
        {Folder() / "long.mp4", Folder() / "b.mp4", Folder() / "c.mp4"},
        [](QWidget* window) {
            Rows(window)->selectRow(2);
            ASSERT_TRUE(Button(window, "remove")->isEnabled());
            Button(window, "remove")->click();
            EXPECT_EQ(Rows(window)->rowCount(), 2);
        },
        // Once the long movie's frames come, 中止 of that movie alone.
        {[](QWidget* window) { return States(window)[0].rfind(Utf8(kConvertingText) + " ", 0) == 0; },
         [](QWidget* window) { Button(window, "cancel")->click(); }});
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0], Utf8(kCancelledText));
    EXPECT_EQ(states[1], Utf8(kConvertedText));
    EXPECT_FALSE(fs::exists(Folder() / "long.mox"));
    EXPECT_FALSE(fs::exists(Folder() / "long.mox.part"));
    EXPECT_TRUE(fs::exists(Folder() / "b.mox"));
    EXPECT_FALSE(fs::exists(Folder() / "c.mox"));
}

}  // namespace
