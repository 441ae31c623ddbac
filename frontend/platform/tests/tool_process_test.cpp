// Tools run directly: their arguments arrive untouched, nothing waits on
// standard input, the exit status comes back, and the event loop runs while
// a tool works.
#include "tool_process.h"

#include "front_end_test_support.h"

#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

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

}  // namespace
