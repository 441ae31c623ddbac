// Tools run directly: their arguments arrive untouched, nothing waits on
// standard input, the exit status comes back, and the event loop runs while
// a tool works. A stopped tool goes with everything it started, at once or
// at the latest when the grace time is out.
#include "tool_process.h"

#include "file_system.h"

#include "event_wait.h"
#include "front_end_test_support.h"
#include "process_tree.h"

#include <chrono>
#include <unistd.h>

#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

struct ToolRun {
    int status;
    std::string output;
};

ToolRun RunCollecting(const ToolCommand& command)
{
    ToolRun run{0, {}};
    run.status = RunTool(command, [&](std::string_view chunk) { run.output += chunk; });
    return run;
}

TEST(RunTool, PassesEveryArgumentAsItIs)
{
    const ToolRun run = RunCollecting({u"", u"/usr/bin/printf",
                                   {u"[%s]", u"$(touch x)", u"`id`", u"a;b&c", u"it's \"q\"", u"%VAR%", u"*", u"映画",
                                    u""}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "[$(touch x)][`id`][a;b&c][it's \"q\"][%VAR%][*][映画][]");
}

TEST(RunTool, PassesANameThatIsNoUtf8ByteForByte)
{
    const std::string name = "/movies/clip\xFF \x83\x80.mp4";
    const ToolRun run = RunCollecting({u"", u"/usr/bin/printf", {u"[%s]", PathFromNative(name)}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "[" + name + "]");
}

TEST(RunTool, GivesStandardInputAtItsEnd)
{
    const ToolRun run = RunCollecting({u"", u"/bin/cat", {}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
}

TEST(RunTool, MergesStandardErrorIntoTheOutput)
{
    const ToolRun run = RunCollecting({u"", u"/bin/ls", {u"/no/such/file"}});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("/no/such/file"), std::string::npos);
}

struct StatusCase {
    const char* name;
    ToolCommand command;
    int status;
};

TEST(RunTool, ReportsHowTheToolEnded)
{
    TempDir folder;
    const std::string plainFile = (folder.path() / "plain").string();
    WriteFile(plainFile);
    const StatusCase cases[] = {
        {"success", {u"", u"/bin/true", {}}, 0},
        {"failure", {u"", u"/bin/false", {}}, 1},
        {"exit code", {u"", u"/bin/sh", {u"-c", u"exit 7"}}, 7},
        {"killed", {u"", u"/bin/sh", {u"-c", u"kill -9 $$"}}, -1},
        {"missing", {u"", u"/no/such/tool", {}}, -1},
        {"not executable", {u"", CString(QString::fromStdString(plainFile).toStdU16String()), {}}, -1},
    };
    for (const StatusCase& c : cases)
        EXPECT_EQ(RunCollecting(c.command).status, c.status) << c.name;
}

TEST(RunTool, KeepsTheEventLoopRunning)
{
    // The tool waits for a file that only a timer of this thread creates.
    TempDir folder;
    const std::string flag = (folder.path() / "flag").string();
    QTimer::singleShot(0, [&] { WriteFile(flag); });
    const ToolRun run = RunCollecting(
        {u"", u"/bin/sh", {u"-c", u"while [ ! -e \"$1\" ]; do sleep 0.01; done; echo seen", u"sh",
                           CString(QString::fromStdString(flag).toStdU16String())}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "seen\n");
}

bool IsGone(pid_t pid)
{
    const auto info = ProcessOf(pid);
    return !info || info->state == 'Z';
}

struct StopCase {
    const char* name;
    // The tool, the program of its child and a mark among the child's arguments.
    ToolCommand command;
    std::string child;
    std::string childMark;
    bool waitsForKill;  // the tool ignores the request to end
};

void PrintTo(const StopCase& c, std::ostream* out)
{
    *out << c.name;
}

class Stop : public testing::TestWithParam<StopCase> {};

TEST_P(Stop, EndsTheToolAndWhatItStarted)
{
    const StopCase& c = GetParam();
    ToolProcess tool(c.command, [](std::string_view) {});
    std::optional<ProcessInfo> child;
    ASSERT_TRUE(Eventually([&] { return (child = FindDescendant(::getpid(), c.child, c.childMark)).has_value(); }))
        << "the tool's child never ran";

    const auto start = std::chrono::steady_clock::now();
    tool.Stop();
    EXPECT_EQ(tool.Wait(), -1) << "a stopped tool has not ended by itself";
    const auto took = std::chrono::steady_clock::now() - start;

    if (c.waitsForKill)
        EXPECT_GE(took, kStopGrace);
    else
        EXPECT_LT(took, kStopGrace);
    EXPECT_TRUE(Eventually([&] { return IsGone(child->pid); })) << "the tool's child outlived it";
}

// A shell that starts a long sleep of its own and waits for it; the second
// shell also ignores SIGTERM, so only the kill after the grace time ends it.
const StopCase kStops[] = {
    {"ends_when_asked", {u"", u"/bin/sh", {u"-c", u"sleep 987651 & wait"}}, "sleep", "987651", false},
    {"ignores_the_request",
     {u"", u"/bin/sh", {u"-c", u"trap '' TERM; sh -c \"trap '' TERM; sleep 987652\" & while :; do wait; done"}},
     "sleep", "987652", true},
};

INSTANTIATE_TEST_SUITE_P(Tools, Stop, testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunTool, AToolThatCannotStartIsNoStopToAnything)
{
    ToolProcess tool({u"", u"/no/such/tool", {}}, [](std::string_view) {});
    tool.Stop();
    EXPECT_EQ(tool.Wait(), -1);
    EXPECT_TRUE(tool.Ended());
}

}  // namespace
