// The job window: modal over its owner while tools run, impossible to close
// until the job has ended, with the command lines, the tools' output and the
// frames on its progress bar.
#include "job_window.h"

#include "front_end_test_support.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class JobWindow : public testing::Test {
protected:
    QString Log() const { return job.GetWidget()->findChild<QPlainTextEdit*>()->toPlainText(); }
    QProgressBar* Bar() const { return job.GetWidget()->findChild<QProgressBar*>(); }
    QPushButton* CloseButton() const { return job.GetWidget()->findChild<QPushButton*>(); }

    QWidget owner;
    CJobWindow job{&owner};
};

TEST_F(JobWindow, ShowsCommandLinesOutputAndFrames)
{
    const int status = job.Run({u"ffmpeg -i \"clip.mp4\"", u"/usr/bin/printf",
                                {u"Input #0\n  Duration: 00:00:01.00, start: 0.0\nframe=    5 q\rframe=   10 q\r"}});
    EXPECT_EQ(status, 0);
    const QString log = Log();
    EXPECT_TRUE(log.startsWith(QStringLiteral("> ffmpeg -i \"clip.mp4\"\nInput #0\n  Duration: 00:00:01.00")))
        << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("(exit status 0)"))) << log.toStdString();
    EXPECT_EQ(Bar()->maximum(), 30);
    EXPECT_EQ(Bar()->value(), 10);

    // The next tool counts its own frames.
    job.Run({u"Framepack", u"/usr/bin/printf", {u"Converting a00001.png\nConverting a00002.png\n"}});
    EXPECT_EQ(Bar()->value(), 2);
    EXPECT_TRUE(Log().contains(QStringLiteral("> Framepack\nConverting a00001.png\nConverting a00002.png\n")));
}

TEST_F(JobWindow, BlocksTheOwnerAndStaysOpenWhileAToolRuns)
{
    bool checked = false;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), job.GetWidget());
        job.GetWidget()->close();
        QMetaObject::invokeMethod(job.GetWidget(), "reject");
        EXPECT_TRUE(job.GetWidget()->isVisible());
        EXPECT_FALSE(CloseButton()->isEnabled());
        checked = true;
    });
    job.Run({u"sleep", u"/bin/sleep", {u"0.2"}});
    EXPECT_TRUE(checked);
    EXPECT_TRUE(job.GetWidget()->isVisible());
}

TEST_F(JobWindow, ClosesItselfWhenTheJobEndedWell)
{
    job.Run({u"true", u"/bin/true", {}});
    job.Close();
    EXPECT_FALSE(job.GetWidget()->isVisible());
}

TEST_F(JobWindow, KeepsItsLogAfterAFailureUntilTheUserClosesIt)
{
    EXPECT_EQ(job.Run({u"false", u"/bin/false", {}}), 1);
    job.ShowFailed();
    bool wasOpen = false;
    QTimer::singleShot(0, [&] {
        wasOpen = job.GetWidget()->isVisible();
        CloseButton()->click();
    });
    job.RunModalLoop();
    EXPECT_TRUE(wasOpen);
    EXPECT_FALSE(job.GetWidget()->isVisible());
    EXPECT_TRUE(Log().contains(QStringLiteral("> false\n(exit status 1)")));
    EXPECT_GT(Bar()->maximum(), 0) << "the bar no longer waits for a duration";
}

TEST_F(JobWindow, DeletesAndLogsTheCleanup)
{
    TempDir folder;
    WriteFile(folder.path() / "clip00001.png");
    const CString work(QString::fromStdString(folder.path().string()).toStdU16String());
    job.Delete({u"del \"work/clip*.png\" /q", work, u"clip", u".png", true});
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "clip00001.png"));
    EXPECT_TRUE(Log().contains(QStringLiteral("> del \"work/clip*.png\" /q")));
}

}  // namespace
