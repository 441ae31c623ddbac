// The job window's rules, without a window: a face of the test's own
// records what the model hands it, and the clock moves only when the test
// moves it. Built for Linux (ctest) and for Windows (run under Wine by
// tests/windows/run_tests.sh); one line a case.
#include "job_window_model.h"

#include "case_report.h"
#include "cstring_native.h"

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

std::string Utf8(const std::u16string& text)
{
    return mfc::toNativeBytes(CString(text.c_str()));
}

std::u16string Digits(int value)
{
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

// A case's detail is one line of the report.
std::string OneLine(std::string text)
{
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, "\\n");
    return text;
}

std::string BarText(const JobBar& bar)
{
    return bar.waiting ? "waiting" : std::to_string(bar.done) + "/" + std::to_string(bar.total);
}

// A face that keeps its own copy of the log from what it is told, as a
// real one does, and the latest of everything else.
class FakeView : public JobWindowView {
public:
    void ShowTitle(const std::u16string& text) override { title = text; }
    void ShowCommandLines(const std::u16string& text) override { commandLines = text; }
    void ShowStep(const std::u16string& text) override { step = text; }
    void ShowStatus(const std::u16string& text) override { status = text; }
    void ShowBar(const JobBar& shown) override { bar = shown; }
    void EnableCancel(bool enabled) override { cancelEnabled = enabled; }
    void EnableClose() override { closeEnabled = true; }
    void Hide() override { hidden = true; }
    void Tick(bool on) override { ticking = on; }
    void ShowOutputLater(milliseconds after) override { later.push_back(after); }
    void LogAppended(int count) override
    {
        for (int i = static_cast<int>(model->LogLines().size()) - count; i < static_cast<int>(model->LogLines().size()); ++i)
            log.push_back(model->LogLines()[static_cast<std::size_t>(i)]);
        ++logChanges;
    }
    void LogInserted(int at, int count) override
    {
        for (int i = 0; i < count; ++i)
            log.insert(log.begin() + at + i, model->LogLines()[static_cast<std::size_t>(at + i)]);
        ++logChanges;
    }
    void LogDropped(int count) override
    {
        log.erase(log.begin(), log.begin() + count);
        dropped += count;
    }
    bool LogAtEnd() const override { return atEnd; }
    void ShowLogEnd() override { ++shownEnd; }

    std::string Log() const
    {
        std::string text;
        for (const std::u16string& line : log)
            text += (text.empty() ? "" : "\n") + Utf8(line);
        return text;
    }

    const JobWindowModel* model = nullptr;
    std::u16string title, commandLines, step, status;
    JobBar bar;
    bool cancelEnabled = false, closeEnabled = false, hidden = false, ticking = false, atEnd = true;
    std::vector<milliseconds> later;
    std::deque<std::u16string> log;
    int logChanges = 0, dropped = 0, shownEnd = 0;
};

struct Job {
    Job() { view.model = &model; }
    std::chrono::steady_clock::time_point now{};
    FakeView view;
    JobWindowModel model{view, [this] { return now; }};
    int stops = 0;
    void Start(const char16_t* step = u"フレーム(Frames)") { model.StartStep(step, {u"tool"}, [this] { ++stops; }); }
};

// At most ten showings a second: the first output shows at once, what comes
// within kShowEvery of a showing waits for one later showing, asked once.
void OutputShowsAtMostTenTimesASecond(CaseReport& report)
{
    struct Row {
        int at;             // ms after the step began
        const char* chunk;  // nullptr: the face's later showing comes
        const char* log;    // the log the face shows then
        int asked;          // later showings asked for so far
        int lastAskedMs;
    };
    const Row rows[] = {
        {0, "a\n", "a", 0, 0},
        {30, "b\n", "a", 1, 70},
        {60, "c\n", "a", 1, 70},
        {100, nullptr, "a\nb\nc", 1, 70},
        {150, "d\n", "a\nb\nc", 2, 50},
        {200, nullptr, "a\nb\nc\nd", 2, 50},
        {400, "e\n", "a\nb\nc\nd\ne", 2, 50},
    };
    Job job;
    job.Start();
    const auto start = job.now;
    for (const Row& row : rows) {
        job.now = start + milliseconds(row.at);
        if (row.chunk != nullptr)
            job.model.TakeOutput(row.chunk);
        else
            job.model.ShowOutput();
        const std::string name = "output_at_most_ten_times_a_second_at_" + std::to_string(row.at) + "ms";
        const bool asked = static_cast<int>(job.view.later.size()) == row.asked &&
                           (row.asked == 0 || job.view.later.back() == milliseconds(row.lastAskedMs));
        report.Check(name, job.view.Log() == row.log && asked,
                     "log \"" + OneLine(job.view.Log()) + "\", " + std::to_string(job.view.later.size()) + " later showing(s) asked");
    }
}

// The log keeps its last kLogLines lines, also while a side tool writes
// under its command line; the face drops what the model drops.
void TheLogKeepsItsLastLines(CaseReport& report)
{
    struct Row {
        const char* name;
        int before;      // notes in the log before the step
        int sideLines;   // lines the side tool writes
        int mainLines;   // lines the main tool writes
        const char* first;  // the log's first line at the end
        const char* sideLast;  // the line after the side tool's last one
    };
    const Row rows[] = {
        {"under_the_bound", 10, 2, 2, "note 0", "(exit status 0)"},
        {"notes_over_the_bound", kLogLines + 5, 0, 0, "note 5", nullptr},
        // The side tool's place went out of the log: its lines come at the
        // top, the first to go.
        {"main_tool_pushes_out_the_side_command", 0, 1, kLogLines - 1, "m0", nullptr},
    };
    for (const Row& row : rows) {
        Job job;
        for (int i = 0; i < row.before; ++i)
            job.model.LogNote(u"note " + Digits(i));
        if (row.sideLines + row.mainLines > 0) {
            job.model.LogCommand(u"side");
            job.model.StartSideSection();
            job.model.LogCommand(u"main");
            job.Start();
            std::string main;
            for (int i = 0; i < row.mainLines; ++i)
                main += "m" + std::to_string(i) + "\n";
            job.model.TakeOutput(main);
            std::string side;
            for (int i = 0; i < row.sideLines; ++i)
                side += "s" + std::to_string(i) + "\n";
            job.model.TakeSideOutput(side);
            job.model.EndSideSection(0);
            job.model.EndStep(0);
        }
        const auto& lines = job.model.LogLines();
        std::string problem;
        if (lines.size() > static_cast<std::size_t>(kLogLines))
            problem += "the log holds " + std::to_string(lines.size()) + " lines; ";
        if (job.view.log != lines)
            problem += "the face's log differs from the model's; ";
        if (!lines.empty() && Utf8(lines.front()) != row.first)
            problem += "first line \"" + Utf8(lines.front()) + "\"; ";
        if (row.sideLast != nullptr) {
            const std::string log = "\n" + job.view.Log() + "\n";
            const std::string lastSide = "s" + std::to_string(row.sideLines - 1);
            if (log.find("\n" + lastSide + "\n" + row.sideLast + "\n") == std::string::npos)
                problem += "the side tool's lines are not together; ";
            if (row.mainLines < kLogLines && log.find("\n> side\ns0\n") == std::string::npos)
                problem += "the side tool's lines are not under its command line; ";
        }
        report.Check("log_bound_" + std::string(row.name), problem.empty(), problem);
    }
}

// The log follows new lines only for a user who is at its end.
void TheLogFollowsOnlyAUserAtItsEnd(CaseReport& report)
{
    struct Row {
        const char* name;
        bool atEnd;
        bool side;
        int shownEnd;
    };
    const Row rows[] = {
        {"at_the_end_follows", true, false, 1},
        {"scrolled_up_stays", false, false, 0},
        {"side_line_at_the_end_follows", true, true, 1},
        {"side_line_scrolled_up_stays", false, true, 0},
    };
    for (const Row& row : rows) {
        Job job;
        job.model.LogCommand(u"side");
        job.model.StartSideSection();
        job.model.LogCommand(u"main");
        job.Start();
        job.view.atEnd = row.atEnd;
        job.view.shownEnd = 0;
        if (row.side)
            job.model.TakeSideOutput("a line\n");
        else
            job.model.TakeOutput("a line\n");
        report.Check("log_follow_" + std::string(row.name), job.view.shownEnd == row.shownEnd,
                     "shown the end " + std::to_string(job.view.shownEnd) + " time(s)");
    }
}

void TheCommandLinesTakeTwoToSixLines(CaseReport& report)
{
    const int rows[][2] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {6, 6}, {7, 6}, {40, 6}};
    for (const auto& row : rows)
        report.Check("command_area_" + std::to_string(row[0]) + "_wrapped_lines", CommandAreaLines(row[0]) == row[1],
                     std::to_string(CommandAreaLines(row[0])) + " lines");
}

// One rule for the bar whichever tool fails: a step that ended well is
// full, a failed one stays where it stopped out of the frames promised.
void TheBarAfterAStep(CaseReport& report)
{
    struct Row {
        const char* name;
        const char* before;  // output of an earlier step that ended well, or nullptr
        const char* output;
        int status;
        const char* running;  // the bar while the step runs
        const char* ended;
    };
    const Row rows[] = {
        {"split_ended_well", nullptr, "  Duration: 00:00:01.00, start: 0\nframe=   10 q\r", 0, "10/30", "10/10"},
        {"split_failed", nullptr, "  Duration: 00:00:01.00, start: 0\nframe=   10 q\r", 1, "10/30", "10/30"},
        {"split_without_duration_failed", nullptr, "frame=    5 q\r", 1, "waiting", "0/1"},
        {"split_without_duration_ended_well", nullptr, "frame=    5 q\r", 0, "waiting", "5/5"},
        {"packing_ended_well", "  Duration: 00:00:01.00, start: 0\nframe=   10 q\r",
         "Converting a00001.png\nConverting a00002.png\n", 0, "2/10", "2/2"},
        {"packing_failed_at_once", "  Duration: 00:00:01.00, start: 0\nframe=   10 q\r", "error\n", 1, "0/10", "0/10"},
        {"packing_failed_midway", "  Duration: 00:00:01.00, start: 0\nframe=   10 q\r",
         "Converting a00001.png\nConverting a00002.png\n", 1, "2/10", "2/10"},
        {"cancelled", nullptr, "  Duration: 00:00:01.00, start: 0\nframe=   10 q\r", -1, "10/30", "10/30"},
    };
    for (const Row& row : rows) {
        Job job;
        if (row.before != nullptr) {
            job.Start();
            job.model.TakeOutput(row.before);
            job.model.EndStep(0);
        }
        job.Start(u"step");
        job.model.TakeOutput(row.output);
        job.model.ShowOutput();
        const std::string running = BarText(job.view.bar);
        job.model.EndStep(row.status);
        const std::string ended = BarText(job.view.bar);
        report.Check("bar_" + std::string(row.name), running == row.running && ended == row.ended,
                     "running " + running + ", ended " + ended);
    }
}

// 中止(Cancel), Esc and the close box stop the job while something runs,
// once; once the window may be closed, they close it and stop nothing.
void CancelEscAndTheCloseBox(CaseReport& report)
{
    enum class Way { Cancel, Dismiss };
    enum class State { Tool, Cleanup, Between, Failed };
    struct Row {
        const char* name;
        State state;
        Way way;
        int presses;
        int stops;
        bool cleanupStopped;
        bool cancelled;
        bool hidden;
    };
    const Row rows[] = {
        {"cancel_stops_the_tool", State::Tool, Way::Cancel, 1, 1, false, true, false},
        {"esc_or_close_box_stop_the_tool", State::Tool, Way::Dismiss, 1, 1, false, true, false},
        {"pressed_twice_stops_once", State::Tool, Way::Cancel, 2, 1, false, true, false},
        {"cancel_stops_the_cleanup", State::Cleanup, Way::Cancel, 1, 0, true, true, false},
        {"esc_stops_the_cleanup", State::Cleanup, Way::Dismiss, 1, 0, true, true, false},
        {"nothing_to_stop_between_steps", State::Between, Way::Dismiss, 1, 0, false, false, false},
        {"closes_after_a_failure", State::Failed, Way::Dismiss, 1, 0, false, false, true},
        {"cancel_after_a_failure_stops_nothing", State::Failed, Way::Cancel, 1, 0, false, false, false},
    };
    for (const Row& row : rows) {
        Job job;
        std::atomic<bool> stopCleanup = false;
        switch (row.state) {
        case State::Tool: job.Start(); break;
        case State::Cleanup: job.model.StartCleanup(&stopCleanup); break;
        case State::Between: job.Start(); job.model.EndStep(0); break;
        case State::Failed: job.Start(); job.model.EndStep(1); job.model.ShowFailed(); break;
        }
        for (int i = 0; i < row.presses; ++i)
            row.way == Way::Cancel ? job.model.Cancel() : job.model.Dismiss();
        const bool ok = job.stops == row.stops && stopCleanup == row.cleanupStopped &&
                        job.model.Cancelled() == row.cancelled && job.view.hidden == row.hidden &&
                        (!row.cancelled || (job.view.step == kCancellingText && !job.view.cancelEnabled));
        report.Check("cancel_" + std::string(row.name), ok,
                     std::to_string(job.stops) + " stop(s), clean-up stopped " + std::to_string(stopCleanup.load()) +
                         ", cancelled " + std::to_string(job.model.Cancelled()) + ", hidden " +
                         std::to_string(job.view.hidden) + ", step \"" + Utf8(job.view.step) + "\"");
    }
}

// The step line: the step, the time since the job began and, once frames
// tell it, the whole job's time left; the window's states and their texts.
void TheStepLineAndTheTexts(CaseReport& report)
{
    Job job;
    job.now += seconds(5);
    job.model.LogCommand(u"ffmpeg -i \"clip.mp4\"");
    job.Start();
    const std::string before = Utf8(job.view.step);
    job.now += seconds(12);
    job.model.TakeOutput("  Duration: 00:00:10.00, start: 0\nframe=  100 fps=1\r");
    report.Check("step_line_before_a_frame", before == "フレーム(Frames)   経過(Elapsed) 0:05", before);
    report.Check("step_line_with_the_time_left",
                 Utf8(job.view.step) == "フレーム(Frames)   経過(Elapsed) 0:17   残り(Left) 0:26", Utf8(job.view.step));
    report.Check("status_line_is_the_latest_line", Utf8(job.view.status) == "frame=  100 fps=1", Utf8(job.view.status));
    report.Check("the_step_ticks_while_it_runs", job.view.ticking && job.view.cancelEnabled, "");
    job.model.EndStep(1);
    report.Check("the_step_stops_ticking_when_it_ends", !job.view.ticking && !job.view.cancelEnabled, "");
    job.model.ShowFailed();
    report.Check("a_failure_shows_in_the_title_and_lets_the_user_close",
                 Utf8(job.view.title) == "Reelwright - 変換失敗(Failed)" && job.view.closeEnabled, Utf8(job.view.title));
    report.Check("the_log_of_the_step",
                 job.view.Log() == "> ffmpeg -i \"clip.mp4\"\n  Duration: 00:00:10.00, start: 0\n(exit status 1)",
                 OneLine(job.view.Log()));

    Job cleanup;
    std::atomic<bool> stop = false;
    cleanup.now += seconds(65);
    cleanup.model.StartCleanup(&stop);
    report.Check("step_line_of_the_cleanup", Utf8(cleanup.view.step) == "後片付け(Clean-up)   経過(Elapsed) 1:05",
                 Utf8(cleanup.view.step));
    cleanup.model.Cancel();
    cleanup.model.EndCleanup();
    cleanup.model.LogCancelled();
    cleanup.model.Close();
    report.Check("a_cancelled_job_logs_it_and_closes",
                 cleanup.view.Log() == "中止しました(Cancelled)" && cleanup.view.hidden, OneLine(cleanup.view.Log()));
}

// The side tool's lines stay under its command line; its progress reports
// stay out; an audio stream it names is noted.
void TheSideToolsSection(CaseReport& report)
{
    Job job;
    job.model.LogCommand(u"side");
    job.model.StartSideSection();
    job.model.LogCommand(u"main");
    job.Start();
    job.model.TakeSideOutput("one\n");
    job.model.TakeOutput("frame=    1\rframe=    2\rmain\n");
    job.model.TakeSideOutput("  Stream #0:1: Audio: aac\nsize=1k\rtwo");
    job.model.EndSideSection(3);
    job.model.EndStep(0);
    report.Check("side_section_under_its_command_line",
                 job.view.Log() == "> side\none\n  Stream #0:1: Audio: aac\ntwo\n(exit status 3)\n> main\nmain\n(exit status 0)",
                 OneLine(job.view.Log()));
    report.Check("side_tool_named_sound", job.model.SideNamedSound(), "");
    report.Check("side_tool_leaves_the_bar_to_the_main_tool", BarText(job.view.bar) == "2/2", BarText(job.view.bar));
}

}  // namespace

int main()
{
#ifdef _WIN32
    // "\n" ends a line, as on Linux: run_tests.sh reads the lines as they are.
    ::_setmode(::_fileno(stdout), _O_BINARY);
#endif
    CaseReport report;
    OutputShowsAtMostTenTimesASecond(report);
    TheLogKeepsItsLastLines(report);
    TheLogFollowsOnlyAUserAtItsEnd(report);
    TheCommandLinesTakeTwoToSixLines(report);
    TheBarAfterAStep(report);
    CancelEscAndTheCloseBox(report);
    TheStepLineAndTheTexts(report);
    TheSideToolsSection(report);
    return report.Finish();
}
