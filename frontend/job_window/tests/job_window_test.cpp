// The job window: modal over its owner while tools run, with the command
// lines, the tools' output, the step and its time, the tool's latest line
// and the frames on its progress bar; 中止(Cancel), Esc and the close box
// stop the tools; it can be closed when the job has ended.
#include "job_window.h"

#include "file_system.h"
#include "event_wait.h"
#include "front_end_test_support.h"
#include "job_time.h"
#include "process_tree.h"
#include "tool_process.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

using std::chrono::seconds;

CString Native(const std::filesystem::path& path)
{
    return PathFromNative(path.string());
}

// A tool that writes its text and then waits until the file exists.
ToolCommand WritesThenWaitsFor(const std::filesystem::path& flag, const char16_t* text)
{
    return {u"waiting tool", u"/bin/sh",
            {u"-c", u"printf \"$1\"; while [ ! -e \"$2\" ]; do sleep 0.01; done", u"sh", text, Native(flag)}};
}

class JobWindow : public testing::Test {
protected:
    QString Log() const { return job.GetWidget()->findChild<QPlainTextEdit*>()->toPlainText(); }
    QProgressBar* Bar() const { return job.GetWidget()->findChild<QProgressBar*>(); }
    QPushButton* Button(const char* name) const { return job.GetWidget()->findChild<QPushButton*>(name); }
    QString Label(const char* name) const { return job.GetWidget()->findChild<QLabel*>(name)->text(); }

    // The clock the window reads: it moves only when the test moves it.
    std::chrono::steady_clock::time_point now{};
    QWidget owner;
    CJobWindow job{&owner, [this] { return now; }};
};

TEST_F(JobWindow, ShowsCommandLinesOutputAndFrames)
{
    const int status = job.Run({u"ffmpeg -i \"clip.mp4\"", u"/usr/bin/printf",
                                {u"Input #0\n  Duration: 00:00:01.00, start: 0.0\nframe=    5 q\rframe=   10 q\r"}},
                               u"フレーム(Frames)");
    EXPECT_EQ(status, 0);
    const QString log = Log();
    EXPECT_TRUE(log.startsWith(QStringLiteral("> ffmpeg -i \"clip.mp4\"\nInput #0\n  Duration: 00:00:01.00")))
        << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("(exit status 0)"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("frame="))) << "progress reports rewritten in place stay out of the log";
    // The duration promised 30 frames; at the end the bar shows those done.
    EXPECT_EQ(Bar()->maximum(), 10);
    EXPECT_EQ(Bar()->value(), 10);

    // The next tool counts its own frames, out of the frames the one before wrote.
    TempDir folder;
    const std::filesystem::path flag = folder.path() / "flag";
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(Eventually([&] { return Bar()->value() == 2; }));
        EXPECT_EQ(Bar()->maximum(), 10);
        WriteFile(flag);
    });
    ToolCommand framepack = WritesThenWaitsFor(flag, u"Converting a00001.png\\nConverting a00002.png\\n");
    framepack.commandLine = u"Framepack";
    job.Run(framepack, u"パック(Packing)");
    EXPECT_TRUE(Log().contains(QStringLiteral("> Framepack\nConverting a00001.png\nConverting a00002.png\n")));
}

// At the end of a step the line below the log is the tool's own last line:
// ffmpeg ends its last report with a line end, after reports rewritten in place.
TEST_F(JobWindow, TheStatusLineEndsOnTheToolsLastLine)
{
    struct Row {
        const char* name;
        const char16_t* output;
        const char* last;
    };
    const Row rows[] = {
        {"final_report", u"frame=    1 speed=0x\rframe=   30 speed=2x\n", "frame=   30 speed=2x"},
        {"report_then_text", u"frame=    1 speed=0x\rframe=   30 speed=2x\r\nmuxing overhead: 0%%\n",
         "muxing overhead: 0%"},
        {"no_line_end", u"Converting a00001.png\nConverting a00002.png", "Converting a00002.png"},
    };
    for (const Row& row : rows) {
        job.Run({u"tool", u"/usr/bin/printf", {row.output}}, u"フレーム(Frames)");
        EXPECT_EQ(Label("status").toStdString(), row.last) << row.name;
    }
}

TEST_F(JobWindow, ShowsTheStepTheTimeSinceTheJobBeganAndTheTimeLeft)
{
    TempDir folder;
    const std::filesystem::path flag = folder.path() / "flag";
    now += seconds(5);  // the clean-up and such took 5 s before the step
    std::vector<std::string> seen;
    QTimer::singleShot(0, [&] {
        // Before a frame is done nothing can be judged.
        seen.push_back(Label("step").toStdString());
        ASSERT_TRUE(Eventually([&] { return Label("status").contains(QStringLiteral("frame=  100")); }));
        now += seconds(12);
        // 100 of 300 frames in 12 s: 200 more take 24 s, and the packing
        // of 300 frames 300 x 0.12 s x 0.05 = 1.8 s: 26 s for the whole
        // job. The time moves on by itself while the tool is quiet.
        EXPECT_TRUE(Eventually([&] { return Label("step").contains(QStringLiteral("0:17")); }));
        seen.push_back(Label("step").toStdString());
        WriteFile(flag);
    });
    job.Run(WritesThenWaitsFor(flag, u"  Duration: 00:00:10.00, start: 0\\nframe=  100 fps=1\\r"), u"フレーム(Frames)");
    EXPECT_EQ(seen, (std::vector<std::string>{"フレーム(Frames)   経過(Elapsed) 0:05",
                                              "フレーム(Frames)   経過(Elapsed) 0:17   残り(Left) 0:26"}));
}

// The whole job's time left only goes down: a packing slower than judged
// shows the figure the split left, not a larger one.
TEST_F(JobWindow, TheTimeLeftIsTheWholeJobsAndOnlyGoesDown)
{
    TempDir folder;
    std::vector<std::string> seen;
    const auto step = [&](const char* flagName, const char16_t* output, const char16_t* name, seconds ran) {
        const std::filesystem::path flag = folder.path() / flagName;
        QTimer::singleShot(0, [&, flag, ran] {
            ASSERT_TRUE(Eventually([&] { return Bar()->value() > 0; }));
            now += ran;
            EXPECT_TRUE(Eventually([&] { return Label("step").contains(QStringLiteral("残り")); }));
            seen.push_back(Label("step").toStdString());
            WriteFile(flag);
        });
        job.Run(WritesThenWaitsFor(flag, output), name);
    };
    // 150 of 300 frames in 30 s: 30 s more, and 300 x 0.2 s x 0.05 = 3 s of packing.
    step("split", u"  Duration: 00:00:10.00, start: 0\nframe=  150 fps=1\r", u"フレーム(Frames)", seconds(30));
    // The split ended at 150 frames; packing 1 of them in 10 s would leave 149 x 10 s.
    step("pack", u"Converting a00001.png\n", u"パック(Packing)", seconds(10));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].ends_with("残り(Left) 0:33")) << seen[0];
    EXPECT_TRUE(seen[1].ends_with("残り(Left) 0:33")) << seen[1];
}

TEST(TimeLeft, GoesOnAtThePaceOfTheFramesSoFar)
{
    using std::chrono::milliseconds;
    struct Row {
        milliseconds ran;
        int done;
        int total;
        std::optional<seconds> left;
    };
    const Row rows[] = {
        {milliseconds(12000), 100, 300, seconds(24)},
        {milliseconds(1000), 1, 1800, seconds(1799)},
        {milliseconds(2500), 3, 4, seconds(1)},        // 0.833 s, rounded up
        {milliseconds(60000), 1800, 1800, seconds(0)},
        {milliseconds(999), 10, 100, std::nullopt},    // too early to judge
        {milliseconds(5000), 0, 100, std::nullopt},    // no frame yet
        {milliseconds(5000), 10, 0, std::nullopt},     // no total known
        {milliseconds(86400000), 1, 2000000, seconds(172799913600)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TimeLeft(row.ran, row.done, row.total), row.left) << row.ran.count() << " ms, " << row.done;
}

TEST(JobTimeLeftWhileSplitting, AddsThePackingOfEveryFrame)
{
    using std::chrono::milliseconds;
    struct Row {
        milliseconds ran;
        int done;
        int total;
        std::optional<seconds> left;
    };
    const Row rows[] = {
        {milliseconds(12000), 100, 300, seconds(26)},   // 24 s + 1.8 s
        {milliseconds(60000), 1800, 1800, seconds(3)},  // the packing alone: 1800 x 33.3 ms x 0.05
        {milliseconds(999), 10, 100, std::nullopt},
        {milliseconds(5000), 0, 100, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(JobTimeLeftWhileSplitting(row.ran, row.done, row.total), row.left) << row.ran.count() << " ms";
}

TEST(ClockText, ShowsMinutesAndSecondsAndHoursWhenThereAreAny)
{
    EXPECT_EQ(ClockText(seconds(0)), std::u16string(u"0:00"));
    EXPECT_EQ(ClockText(seconds(7)), std::u16string(u"0:07"));
    EXPECT_EQ(ClockText(seconds(754)), std::u16string(u"12:34"));
    EXPECT_EQ(ClockText(seconds(3723)), std::u16string(u"1:02:03"));
}

TEST_F(JobWindow, BlocksTheOwnerWhileAToolRuns)
{
    bool checked = false;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), job.GetWidget());
        EXPECT_TRUE(Button("cancel")->isEnabled());
        EXPECT_FALSE(Button("close")->isEnabled());
        checked = true;
    });
    EXPECT_EQ(job.Run({u"sleep", u"/bin/sleep", {u"0.2"}}, u"フレーム(Frames)"), 0);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(job.GetWidget()->isVisible());
    EXPECT_FALSE(job.Cancelled());
    EXPECT_FALSE(Button("cancel")->isEnabled()) << "nothing runs between steps";
}

// A tool that notes the request to end in the file its first argument
// names, and ends then; its sleep, the mark among its arguments, goes too.
// Once it listens for the request it makes that file's name plus ".ready".
ToolCommand EndsWhenAsked(const std::u16string& name, const std::filesystem::path& asked, const std::u16string& mark)
{
    return {CString(name), u"/bin/sh",
            {u"-c", CString(u"trap 'echo asked >\"$1\"; exit 0' TERM; sleep " + mark + u" & : >\"$1.ready\"; wait"),
             u"sh", Native(asked)}};
}

std::string ReadText(const std::filesystem::path& path)
{
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[64];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

// Cancel, Esc and the close box each ask the tool to end (it ends then, no
// kill after the grace is needed); the window stays until the job has
// ended, and no step starts after it.
TEST_F(JobWindow, CancelEscAndTheCloseBoxStopTheRunningTool)
{
    struct Way {
        const char* name;
        std::function<void(QWidget*)> cancel;
    };
    const Way ways[] = {
        {"cancel_button", [](QWidget* w) { w->findChild<QPushButton*>("cancel")->click(); }},
        {"escape", [](QWidget* w) { QMetaObject::invokeMethod(w, "reject"); }},
        {"close_box", [](QWidget* w) { w->close(); }},
    };
    for (const Way& way : ways) {
        QWidget owner;
        CJobWindow window(&owner);
        TempDir folder;
        const std::filesystem::path asked = folder.path() / "asked";
        std::optional<ProcessInfo> tool;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(Eventually([&] { return (tool = FindDescendant(::getpid(), "sleep", "987653")).has_value(); }));
            way.cancel(window.GetWidget());
        });
        EXPECT_EQ(window.Run(EndsWhenAsked(u"sleep", asked, u"987653"), u"フレーム(Frames)"), -1) << way.name;
        EXPECT_EQ(ReadText(asked), "asked\n") << way.name << ": the tool was not asked to end";
        ASSERT_TRUE(tool.has_value()) << way.name;
        // The tool's sleep went with it (an ended process nobody took yet is gone too).
        EXPECT_TRUE(Eventually([&] {
            const auto left = ProcessOf(tool->pid);
            return !left || left->state == 'Z';
        })) << way.name << ": the tool's sleep is still there";
        EXPECT_TRUE(window.Cancelled()) << way.name;
        EXPECT_TRUE(window.GetWidget()->isVisible()) << way.name;

        EXPECT_EQ(window.Run({u"true", u"/bin/true", {}}, u"パック(Packing)"), -1) << way.name;
        window.CloseCancelled();
        EXPECT_FALSE(window.GetWidget()->isVisible()) << way.name;
        const QString log = window.GetWidget()->findChild<QPlainTextEdit*>()->toPlainText();
        EXPECT_TRUE(log.endsWith(QStringLiteral("> sleep\n(exit status -1)\n中止しました(Cancelled)"))) << log.toStdString();
    }
}

TEST_F(JobWindow, RunsTwoToolsSideBySideEachInItsOwnPartOfTheLog)
{
    TempDir folder;
    const std::filesystem::path flag = folder.path() / "flag";
    // The side tool waits until the main one has written, then writes on.
    const ToolCommand side = {u"side", u"/bin/sh",
                              {u"-c", u"echo one; while [ ! -e \"$1\" ]; do sleep 0.01; done; echo two; exit 3", u"sh",
                               Native(flag)}};
    const ToolCommand main = {u"main", u"/bin/sh",
                              {u"-c", u"sleep 0.1; printf 'frame=    1\\rframe=    2\\r'; echo main; touch \"$1\"; sleep 0.2",
                               u"sh", Native(flag)}};
    const CJobWindow::Statuses statuses = job.RunSideBySide(side, main, u"音声とフレーム(Sound and frames)");
    EXPECT_EQ(statuses.side, 3);
    EXPECT_EQ(statuses.main, 0);
    EXPECT_EQ(Log().toStdString(), "> side\none\ntwo\n(exit status 3)\n> main\nmain\n(exit status 0)");
    EXPECT_EQ(Bar()->value(), 2);
}

TEST_F(JobWindow, AFailedMainToolStopsTheSideTool)
{
    TempDir folder;
    const std::filesystem::path asked = folder.path() / "asked";
    // The main tool fails once the side tool listens.
    const ToolCommand failing = {u"main", u"/bin/sh",
                                 {u"-c", u"while [ ! -e \"$1\" ]; do sleep 0.01; done; exit 1", u"sh",
                                  Native(folder.path() / "asked.ready")}};
    const CJobWindow::Statuses statuses =
        job.RunSideBySide(EndsWhenAsked(u"side", asked, u"987654"), failing, u"音声とフレーム(Sound and frames)");
    EXPECT_EQ(statuses.main, 1);
    EXPECT_EQ(statuses.side, -1);
    EXPECT_EQ(ReadText(asked), "asked\n") << "the side tool was not asked to end";
    EXPECT_TRUE(Eventually([] { return !FindDescendant(::getpid(), "sleep", "987654").has_value(); }));
    EXPECT_FALSE(job.Cancelled());
}

TEST_F(JobWindow, ClosesItselfWhenTheJobEndedWell)
{
    job.Run({u"true", u"/bin/true", {}}, u"パック(Packing)");
    job.Close();
    EXPECT_FALSE(job.GetWidget()->isVisible());
}

TEST_F(JobWindow, KeepsItsLogAfterAFailureUntilTheUserClosesIt)
{
    EXPECT_EQ(job.Run({u"false", u"/bin/false", {}}, u"フレーム(Frames)"), 1);
    job.ShowFailed();
    bool wasOpen = false;
    QTimer::singleShot(0, [&] {
        wasOpen = job.GetWidget()->isVisible();
        EXPECT_FALSE(Button("cancel")->isEnabled());
        Button("close")->click();
    });
    job.RunModalLoop();
    EXPECT_TRUE(wasOpen);
    EXPECT_FALSE(job.GetWidget()->isVisible());
    EXPECT_TRUE(Log().contains(QStringLiteral("> false\n(exit status 1)")));
    EXPECT_GT(Bar()->maximum(), 0) << "the bar no longer waits for a duration";
}

// The log follows new lines for a user at its end; one who scrolled up
// keeps reading the same lines.
TEST_F(JobWindow, TheLogFollowsOnlyAUserAtItsEnd)
{
    struct Row {
        const char* name;
        bool scrolledUp;
    };
    const Row rows[] = {{"at_the_end", false}, {"scrolled_up", true}};
    for (const Row& row : rows) {
        QWidget rowOwner;
        CJobWindow window(&rowOwner, [this] { return now; });
        for (int i = 0; i < 300; ++i)
            window.LogNote(CString(u"an earlier line"));
        QScrollBar* bar = window.GetWidget()->findChild<QPlainTextEdit*>()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << row.name;
        if (row.scrolledUp)
            bar->setValue(10);
        window.LogNote(CString(u"a new line"));
        if (row.scrolledUp)
            EXPECT_EQ(bar->value(), 10) << row.name;
        else
            EXPECT_EQ(bar->value(), bar->maximum()) << row.name;
        window.Close();
    }
}

TEST_F(JobWindow, DeletesAndLogsTheCleanup)
{
    TempDir folder;
    WriteFile(folder.path() / "clip00001.png");
    job.Delete({u"del \"work/clip*.png\" /q", Native(folder.path()), u"clip", u".png", 5});
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "clip00001.png"));
    EXPECT_TRUE(Log().contains(QStringLiteral("> del \"work/clip*.png\" /q")));
}

// An earlier long job's frames on a slow disk: the window takes Cancel while
// they go, and the job stops there.
TEST_F(JobWindow, CancelStopsTheCleanup)
{
    TempDir folder;
    constexpr int kFrames = 40000;
    for (int i = 1; i <= kFrames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "clip%05d.png", i);
        WriteFile(folder.path() / name, "");
    }
    bool clicked = false;
    QTimer::singleShot(0, [&] {
        clicked = Button("cancel")->isEnabled();
        Button("cancel")->click();
    });
    job.Delete({u"del \"work/clip*.png\" /q", Native(folder.path()), u"clip", u".png", 5});

    EXPECT_TRUE(clicked) << "Cancel was there while the clean-up ran";
    EXPECT_TRUE(job.Cancelled());
    std::size_t left = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++left;
    EXPECT_GT(left, 0u) << "the clean-up went on after Cancel";
    EXPECT_EQ(job.Run({u"true", u"/bin/true", {}}, u"フレーム(Frames)"), -1) << "no tool starts after Cancel";
}

// The window is the job's alone: an owner that goes first does not take it
// along (a window owned twice was deleted twice).
TEST(JobWindowOwnership, TheWindowOutlivesAnOwnerThatGoesFirst)
{
    auto owner = std::make_unique<QWidget>();
    owner->show();
    CJobWindow job(owner.get());
    owner.reset();
    EXPECT_TRUE(job.GetWidget()->isVisible());
    job.Close();
}

}  // namespace
