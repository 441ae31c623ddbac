// Tools run directly: their arguments arrive untouched, nothing waits on
// standard input, the exit status comes back, and the event loop runs while
// a tool works. A stopped tool is asked to end first, and goes with
// everything it started, also when it ignores the request.
#include "tool_process.h"

#include "file_system.h"

#include "event_wait.h"
#include "front_end_test_support.h"
#include "process_tree.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
    // The tool (a shell script: its first argument is the file where it
    // notes the request to end), the program of its child and a mark among
    // the child's arguments.
    std::u16string script;
    std::string child;
    std::string childMark;
};

void PrintTo(const StopCase& c, std::ostream* out)
{
    *out << c.name;
}

class Stop : public testing::TestWithParam<StopCase> {};

// The order, not the time: the tool is asked first (SIGTERM) and still there
// to take the request, and in the end it and its child are gone, also one
// that ignores the request, which only the kill after the grace can end.
TEST_P(Stop, AsksTheToolFirstAndEndsItAndWhatItStarted)
{
    const StopCase& c = GetParam();
    TempDir folder;
    const fs::path asked = folder.path() / "asked";
    ToolProcess tool({u"", u"/bin/sh", {u"-c", CString(c.script), u"sh", PathFromNative(asked.string())}},
                     [](std::string_view) {});
    std::optional<ProcessInfo> child;
    ASSERT_TRUE(Eventually([&] { return (child = FindDescendant(::getpid(), c.child, c.childMark)).has_value(); }))
        << "the tool's child never ran";
    const std::optional<ProcessInfo> shell = FindDescendant(::getpid(), "/bin/sh", asked.string());
    ASSERT_TRUE(shell.has_value());

    tool.Stop();
    // No event loop runs here, so the kill after the grace cannot come: the
    // tool takes the request itself, however long that takes on a busy
    // machine, unless it was killed at once.
    while (ReadAll(asked) != "asked\n" && !IsGone(shell->pid))
        ::usleep(1000);
    EXPECT_EQ(ReadAll(asked), "asked\n") << "the tool was killed before it could take the request";
    EXPECT_EQ(tool.Wait(), -1) << "a stopped tool has not ended by itself";
    EXPECT_TRUE(Eventually([&] { return IsGone(child->pid); })) << "the tool's child outlived it";
}

// A shell that notes the request and starts a long sleep of its own; the
// first ends when asked, the second ignores the request and so does its
// child, so that only the kill after the grace time ends them.
const StopCase kStops[] = {
    {"ends_when_asked", u"trap 'echo asked >\"$1\"; exit 3' TERM; sleep 987651 & wait", "sleep", "987651"},
    {"ignores_the_request",
     u"trap 'echo asked >\"$1\"' TERM; sh -c \"trap '' TERM; sleep 987652\" & while :; do wait; done", "sleep",
     "987652"},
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
