// The queue's rules, without a window: jobs of the test's own end each movie
// as the case says and let the case act as the user in the middle of a
// movie. Built for Linux (ctest) and for Windows (tests/windows/run_tests.sh);
// one line a case.
#include "queue_model.h"

#include "case_report.h"
#include "cstring_native.h"
#include "path_syntax.h"

#include <map>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Going through c_str() ends the text at its first null character; the bytes that come back are
// compared with the narrow literals of the cases and printed in the reports.
std::string Utf8(const std::u16string& text) { return mfc::toNativeBytes(CString(text.c_str())); }

// Takes the window's place: a call from the model only adds to a counter, so a run needs no GUI
// and draws nothing.
class CountingView : public QueueView {
public:
    void ShowRows() override { ++rowsShown; }
    void ShowRow(int) override { ++rowShown; }
    void ShowQueue() override { ++queueShown; }
    int rowsShown = 0;
    int rowShown = 0;
    int queueShown = 0;
};

// A movie's job as the case wants it: its end, what the user does while it
// runs, and the progress it reports before that.
struct Script {
    // Converted by default, so a movie that a case gives no script simply succeeds.
    MovieResult result = MovieResult::Converted;
    std::u16string message;
    // Runs inside Convert, while the model's Run is still on the stack. Left empty, the user does
    // nothing.
    std::function<void()> meanwhile;
    JobProgress progress;
};

// Convert ends on the caller's thread, with no process and no waiting, so the order of events in a
// case is fixed: record the call, report progress, let the user act, return the end.
class ScriptedJobs : public QueueJobs {
public:
    MovieEnd Convert(const std::u16string& movie, const JobRange& range, const JobSettings& settings,
                     const std::function<void(const JobProgress&)>& progress) override
    {
        started.push_back(movie);
        ranges.push_back(range);
        settingsSeen.push_back(settings);
        // Cleared for each movie; otherwise a cancel of "a" would also end "b" as cancelled.
        cancelled = false;
        // operator[] adds a default script for a movie without one. References into a std::map
        // survive later insertions, so this one holds while meanwhile runs.
        Script& script = scripts[movie];
        // Reported before meanwhile, so that a case asking the model for the time left there finds
        // this movie's figures already in.
        progress(script.progress);
        if (script.meanwhile)
            script.meanwhile();
        // A cancel during meanwhile wins over the scripted result and message, which are then not
        // used.
        if (cancelled)
            return {MovieResult::Cancelled, kCancelledText, {}};
        return {script.result, CString(script.message.c_str()), {}};
    }
    void CancelRunning() override { cancelled = true; }

    std::map<std::u16string, Script> scripts;
    std::vector<std::u16string> started;
    std::vector<JobRange> ranges;
    std::vector<JobSettings> settingsSeen;
    bool cancelled = false;
};

// A model with its view, settings and jobs, filled with the movies in the order given. The lambda
// reads saved when the model calls it, so a case can change the settings in the middle of a run.
struct Queue {
    explicit Queue(std::vector<std::u16string> movies) : model(view, [this] { return saved; })
    {
        for (const std::u16string& movie : movies)
            model.Add(movie);
    }
    // The rows in queue order as "a=state,b=state", with a comma only between rows; an empty queue
    // gives an empty string. A removed row is simply absent.
    std::string States() const
    {
        std::string text;
        for (const QueueRow& row : model.Rows()) {
            if (!text.empty())
                text += ',';
            text += Utf8(row.movie) + "=" + Utf8(StateText(row));
        }
        return text;
    }
    // Names are joined without a separator, which stays readable because the cases use one-letter
    // names: "abb" means that "b" was started twice.
    std::string Started() const
    {
        std::string text;
        for (const std::u16string& movie : jobs.started)
            text += Utf8(movie);
        return text;
    }

    CountingView view;
    JobSettings saved;
    ScriptedJobs jobs;
    // Declared last, so that view and saved exist before the model is built with them and are
    // destroyed after it.
    QueueModel model;
};

// Only "b" is scripted, to end badly; "a" and "c" take the default and must still convert around
// it.
void RunsOneAfterAnother(CaseReport& report)
{
    struct Row {
        const char* name;
        MovieResult middle;
        const char16_t* message;
        const char* states;
    };
    const Row rows[] = {
        {"a_refused_movie_leaves_the_others_to_convert", MovieResult::Refused, u"No such file",
         "a=変換済み(Converted),b=拒否(Refused): No such file,c=変換済み(Converted)"},
        {"a_failed_movie_leaves_the_others_to_convert", MovieResult::Failed, u"ffmpeg (exit status 1)",
         "a=変換済み(Converted),b=失敗(Failed): ffmpeg (exit status 1),c=変換済み(Converted)"},
    };
    for (const Row& row : rows) {
        Queue queue({u"a", u"b", u"c"});
        queue.jobs.scripts[u"b"].result = row.middle;
        queue.jobs.scripts[u"b"].message = row.message;
        queue.model.Run(queue.jobs);
        // A refused or failed row counts as dealt with: it does not wait again, so nothing is left
        // to start.
        const bool ok = queue.Started() == "abc" && queue.States() == row.states && !queue.model.Running()
                        && !queue.model.Startable();
        report.Check(row.name, ok, queue.Started() + " " + queue.States());
    }
}

// Each act reaches the model from within its own Run, during the first movie. Indexes are row
// numbers: Remove(1) takes out "b" before its turn, Remove(0) aims at the running "a".
void UserActsWhileRunning(CaseReport& report)
{
    struct Row {
        const char* name;
        // What the user does while "a" converts.
        std::function<void(QueueModel&)> act;
        const char* started;
        // A cancelled movie keeps its cancelled state, while a stopped or closed queue puts the
        // running one back to waiting.
        const char* states;
    };
    const Row rows[] = {
        {"cancel_of_the_running_movie_goes_on_with_the_next", [](QueueModel& m) { m.CancelRunning(); }, "abc",
         "a=中止しました(Cancelled),b=変換済み(Converted),c=変換済み(Converted)"},
        {"stop_leaves_the_running_movie_and_the_rest_waiting", [](QueueModel& m) { m.Stop(); }, "a",
         "a=待機中(Waiting),b=待機中(Waiting),c=待機中(Waiting)"},
        {"a_removed_waiting_movie_is_not_converted", [](QueueModel& m) { m.Remove(1); }, "ac",
         "a=変換済み(Converted),c=変換済み(Converted)"},
        {"the_running_movie_cannot_be_removed", [](QueueModel& m) { m.Remove(0); }, "abc",
         "a=変換済み(Converted),b=変換済み(Converted),c=変換済み(Converted)"},
        {"close_stops_the_queue", [](QueueModel& m) { m.Close(); }, "a",
         "a=待機中(Waiting),b=待機中(Waiting),c=待機中(Waiting)"},
    };
    for (const Row& row : rows) {
        Queue queue({u"a", u"b", u"c"});
        // Capturing by reference is enough, because Run returns before row and queue go out of
        // scope.
        queue.jobs.scripts[u"a"].meanwhile = [&] { row.act(queue.model); };
        queue.model.Run(queue.jobs);
        report.Check(row.name, queue.Started() == row.started && queue.States() == row.states && !queue.model.Running(),
                     queue.Started() + " " + queue.States());
    }

    // After a stop, 開始(Start) takes the queue up again from the stopped movie.
    Queue queue({u"a", u"b"});
    queue.jobs.scripts[u"b"].meanwhile = [&] { queue.model.Stop(); };
    queue.model.Run(queue.jobs);
    // Read between the two runs, since the second one leaves nothing waiting.
    const bool startable = queue.model.Startable();
    // Without this the second run would stop at "b" again. The list of started movies is not
    // cleared, so "abb" covers both runs and shows that "a" was not repeated.
    queue.jobs.scripts[u"b"].meanwhile = {};
    queue.model.Run(queue.jobs);
    report.Check("start_after_stop_converts_the_stopped_movie_again",
                 startable && queue.Started() == "abb"
                     && queue.States() == "a=変換済み(Converted),b=変換済み(Converted)",
                 queue.Started() + " " + queue.States());
}

void SettingsOfTheMomentEachStarts(CaseReport& report)
{
    Queue queue({u"a", u"b"});
    // By now "a" has been handed its settings, so only "b" may see the change.
    queue.jobs.scripts[u"a"].meanwhile = [&] { queue.saved.framing = Framing::Fill; };
    queue.model.Run(queue.jobs);
    const bool ok = queue.jobs.settingsSeen.size() == 2 && queue.jobs.settingsSeen[0].framing == Framing::MiddleColumns
                    && queue.jobs.settingsSeen[1].framing == Framing::Fill;
    report.Check("each_movie_takes_the_settings_saved_when_it_starts", ok);
}

void StartAndLength(CaseReport& report)
{
    Queue queue({u"a", u"b"});
    // The setters return nothing when they accept a text and the refusal to show when they don't,
    // hence the negations.
    const bool typed = !queue.model.SetStart(0, u"1:30") && !queue.model.SetLength(0, u"2.5");
    // 75 is no count of seconds after a minute, so the text is refused and 1:30 stays.
    const std::optional<std::u16string> refusal = queue.model.SetStart(0, u"1:75");
    report.Check("a_start_that_is_no_time_is_refused_and_the_old_one_stays",
                 typed && refusal == std::u16string(kNotATimeText) && queue.model.Rows()[0].start == u"1:30");
    // The ideographic space U+3000 is trimmed like an ordinary one. Blanks alone clear the start,
    // which leaves row 1 without a range, as the last check here needs.
    const bool blanksGo = !queue.model.SetStart(1, u" 0:05\u3000") && queue.model.Rows()[1].start == u"0:05"
                          && !queue.model.SetStart(1, u"  ") && queue.model.Rows()[1].start.empty();
    report.Check("blanks_around_a_typed_time_are_no_part_of_it", blanksGo);

    std::optional<std::u16string> whileRunning;
    queue.jobs.scripts[u"a"].meanwhile = [&] { whileRunning = queue.model.SetLength(0, u"9"); };
    queue.model.Run(queue.jobs);
    report.Check("the_running_movie_keeps_its_part", whileRunning && queue.model.Rows()[0].length == u"2.5");

    // 1:30 is 90 s, so 90000 ms, and 2.5 s is 2500 ms; the second movie, with neither start nor
    // length, is converted whole.
    const bool ok = queue.jobs.ranges.size() == 2 && queue.jobs.ranges[0].start == milliseconds(90000)
                    && queue.jobs.ranges[0].length == milliseconds(2500) && queue.jobs.ranges[1].Whole();
    report.Check("each_movie_is_converted_over_its_own_part", ok);
}

void TimeLeft(CaseReport& report)
{
    Queue queue({u"a", u"b", u"c"});
    // Frames done, frames in all, time taken, time left. Although "a" has 5 s left by its own
    // count, the queue gives no figure while no movie has converted yet.
    JobProgress aProgress{u"x", 5, 10, seconds(10), seconds(5)};
    queue.jobs.scripts[u"a"].progress = aProgress;
    std::optional<seconds> whileFirst;
    std::u16string textWhileSecond;
    std::optional<seconds> whileSecond;
    std::optional<seconds> whileLast;
    queue.jobs.scripts[u"a"].meanwhile = [&] { whileFirst = queue.model.TimeLeft(); };
    // "a" took 10 s by its last progress: "c", waiting, is judged to take as long.
    queue.jobs.scripts[u"b"].progress = {u"x", 1, 10, seconds(2), seconds(4)};
    // "b" has 4 s left and "c" is counted at the 10 s that "a" took: 4 + 10 = 14, shown as 0:14.
    queue.jobs.scripts[u"b"].meanwhile = [&] {
        whileSecond = queue.model.TimeLeft();
        textWhileSecond = queue.model.TimeLeftText();
    };
    queue.jobs.scripts[u"c"].progress = {u"x", 1, 10, seconds(2), seconds(3)};
    // Nothing waits behind "c", so its own 3 s are the whole answer and no pace is needed.
    queue.jobs.scripts[u"c"].meanwhile = [&] { whileLast = queue.model.TimeLeft(); };
    queue.model.Run(queue.jobs);
    report.Check("no_queue_time_left_before_a_movie_converted", !whileFirst);
    report.Check("queue_time_left_is_the_running_one_and_the_waiting_at_the_pace_so_far",
                 whileSecond == seconds(14) && textWhileSecond == u"キュー全体の残り(Queue left) 0:14",
                 Utf8(textWhileSecond));
    report.Check("the_last_movie_s_time_left_is_the_queue_s", whileLast == seconds(3));
}

void Texts(CaseReport& report)
{
    QueueRow row;
    row.movie = u"m";
    row.state = QueueState::Converting;
    // Taken before any progress is set, so the text has neither frames nor time. Later 67 s left
    // becomes 1:07; the 3 s taken don't appear.
    const std::u16string starting = StateText(row);
    row.progress = {u"x", 120, 300, seconds(3), seconds(67)};
    const std::u16string going = StateText(row);
    report.Check("converting_row_shows_its_frames_and_time_left",
                 starting == u"変換中(Converting)" && going == u"変換中(Converting) 120/300   残り(Left) 1:07",
                 Utf8(going));
}

// The movie's name comes first, its folder after it; written with the
// system's separator, so that the same cases hold on Windows.
void MovieTexts(CaseReport& report)
{
    const std::u16string s(1, FolderSeparator());
    const struct {
        const char* name;
        std::u16string movie;
        // In the root the folder is the separator itself, not an empty text; without a folder the
        // dash is left out too.
        std::u16string shown;
    } rows[] = {
        {"a_movie_s_name_before_its_folder", s + u"movies" + s + u"夏" + s + u"clip.mp4",
         u"clip.mp4 — " + s + u"movies" + s + u"夏"},
        {"a_movie_in_the_root_keeps_the_root_as_its_folder", s + u"clip.mp4", u"clip.mp4 — " + s},
        {"a_name_without_a_folder_stays_as_it_is", u"clip.mp4", u"clip.mp4"},
    };
    for (const auto& row : rows) {
        QueueRow queued;
        queued.movie = row.movie;
        const std::u16string shown = MovieText(queued);
        report.Check(row.name, shown == row.shown, Utf8(shown));
    }
}

}  // namespace

int main()
{
    CaseReport report;
    RunsOneAfterAnother(report);
    UserActsWhileRunning(report);
    SettingsOfTheMomentEachStarts(report);
    StartAndLength(report);
    TimeLeft(report);
    Texts(report);
    MovieTexts(report);
    // Becomes the exit status, by which ctest tells a pass from a failure.
    return report.Finish();
}
