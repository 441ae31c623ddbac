// What the job window knows and decides, whichever face shows it: the job's
// steps and their time, the log and its rules, the bar, the texts, and what
// 中止(Cancel), Esc and the close box do. The faces (job_window_qt.cpp,
// job_window_win32.cpp) show what it hands them and hand the user's actions
// back; nothing here knows Qt or Win32.
#pragma once

#include "job_time.h"
#include "tool_output.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the window reads the time; the tests bring a clock of their own.
using JobClock = std::function<std::chrono::steady_clock::time_point()>;

// The window's texts.
inline constexpr char16_t kJobTitle[] = u"Reelwright - 変換中(Converting)";
inline constexpr char16_t kFailedTitle[] = u"Reelwright - 変換失敗(Failed)";
inline constexpr char16_t kCancelButtonText[] = u"中止(Cancel)";
inline constexpr char16_t kCloseButtonText[] = u"閉じる(Close)";
inline constexpr char16_t kCleanupStep[] = u"後片付け(Clean-up)";
inline constexpr char16_t kCancellingText[] = u"中止しています(Cancelling)…";
inline constexpr char16_t kCancelledText[] = u"中止しました(Cancelled)";
inline constexpr char16_t kElapsedText[] = u"経過(Elapsed)";
inline constexpr char16_t kLeftText[] = u"残り(Left)";
std::u16string ExitStatusText(int status);  // "(exit status 1)"

// The log keeps the last lines of a very long job, where a failure shows.
constexpr int kLogLines = 20000;
// The time shown moves on while a tool is quiet.
constexpr std::chrono::seconds kTimeTick{1};
// The log, the latest line and the bar change no more often than a person
// can read them: painting each of Framepack's "Converting" lines as it comes
// costs a real window more than the packing itself.
constexpr std::chrono::milliseconds kShowEvery{100};

// The step's command lines take the lines they need as their paths wrap,
// from two to six (a side-by-side step whose two commands each wrap onto a
// third line); the log takes the rest.
constexpr int kFewestCommandLines = 2;
constexpr int kMostCommandLines = 6;
int CommandAreaLines(int wrappedLines);

// The bar: waiting (it moves without a measure) while no frame count is
// known, otherwise done of total.
struct JobBar {
    bool waiting = true;
    int done = 0;
    int total = 0;
    bool operator==(const JobBar&) const = default;
};

// What a face does for the model.
class JobWindowView {
public:
    virtual ~JobWindowView() = default;
    virtual void ShowTitle(const std::u16string& title) = 0;
    // The step's command lines, one a line ('\n' between).
    virtual void ShowCommandLines(const std::u16string& lines) = 0;
    virtual void ShowStep(const std::u16string& text) = 0;
    virtual void ShowStatus(const std::u16string& text) = 0;
    virtual void ShowBar(const JobBar& bar) = 0;
    virtual void EnableCancel(bool enabled) = 0;
    // The close button is enabled and becomes the default one.
    virtual void EnableClose() = 0;
    virtual void Hide() = 0;
    // While on, JobWindowModel::Tick every kTimeTick.
    virtual void Tick(bool on) = 0;
    // JobWindowModel::ShowOutput once, that much later.
    virtual void ShowOutputLater(std::chrono::milliseconds after) = 0;

    // The log's lines are JobWindowModel::LogLines(); these tell what changed.
    // The last lines are new.
    virtual void LogAppended(int count) = 0;
    // Lines from `at` on are new, with the older ones after them.
    virtual void LogInserted(int at, int count) = 0;
    // The first lines are gone.
    virtual void LogDropped(int count) = 0;
    // Whether the user sees the log's last line now.
    virtual bool LogAtEnd() const = 0;
    // Shows the last line.
    virtual void ShowLogEnd() = 0;
};

// What the window shows of the job's progress, as numbers: the step, the
// bar's frames (frames 0 while no count is known), the time since the job
// began and the time left shown, none while the window shows none.
struct JobProgress {
    std::u16string step;
    int frame = 0;
    int frames = 0;
    std::chrono::seconds elapsed{0};
    std::optional<std::chrono::seconds> left;
};

class JobWindowModel {
public:
    // The job's time starts now.
    JobWindowModel(JobWindowView& view, JobClock clock);
    JobWindowModel(const JobWindowModel&) = delete;
    JobWindowModel& operator=(const JobWindowModel&) = delete;

    const std::deque<std::u16string>& LogLines() const { return log_; }

    // --- the job ---
    void LogNote(const std::u16string& note);
    // "> " and the command line, into the log.
    void LogCommand(const std::u16string& commandLine);

    // A step of tools: `stop` ends them all at a cancel.
    void StartStep(const std::u16string& step, const std::vector<std::u16string>& commandLines,
                   std::function<void()> stop);
    // The main tool's output: its lasting lines go into the log, its
    // latest line below it, its frames onto the bar.
    void TakeOutput(std::string_view chunk);
    void EndStep(int status);

    // The side tool of a side-by-side step: its lines go right under its
    // command line (the last line of the log when this is called), however
    // much the main tool writes below it meanwhile. Its progress reports are
    // left out: the main tool's show below the log.
    void StartSideSection();
    void TakeSideOutput(std::string_view chunk);
    void EndSideSection(int status);
    // Whether the side tool's output named an audio stream.
    bool SideNamedSound() const { return sideNamedSound_; }

    // The clean-up runs elsewhere while the window goes on; a cancel sets stop.
    void StartCleanup(std::atomic<bool>* stop);
    void EndCleanup();

    bool Cancelled() const { return cancelled_; }
    JobProgress Progress() const;
    void LogCancelled();
    // The job ended well, or was cancelled: the window goes.
    void Close();
    // A step failed: the log stays, and the user may now close the window.
    void ShowFailed();
    bool Closable() const { return closable_; }
    bool Closed() const { return closed_; }

    // --- the user and the face ---
    // 中止(Cancel): stops what runs, once.
    void Cancel();
    // Esc, the close box, 閉じる(Close): closes a window that may be closed;
    // before that, they stop the job as 中止(Cancel) does.
    void Dismiss();
    void Tick();
    void ShowOutput();

private:
    void AppendToLog(std::vector<std::u16string> lines);
    void InsertInSection(std::vector<std::u16string> lines);
    void KeepTheLogBound();
    void TakeLines(const std::vector<OutputLine>& lines);
    void AskToShowOutput();
    void ShowBar();
    void ShowTime();
    bool Running() const { return static_cast<bool>(stop_) || stopCleanup_ != nullptr; }

    JobWindowView& view_;
    JobClock clock_;
    std::chrono::steady_clock::time_point jobStart_;
    std::chrono::steady_clock::time_point stepStart_;
    std::optional<std::chrono::steady_clock::time_point> lastShown_;
    bool showAsked_ = false;
    std::u16string stepName_;
    ShownTimeLeft timeLeft_;
    std::optional<std::chrono::seconds> shownLeft_;

    std::deque<std::u16string> log_;
    // Lines taken but not yet shown.
    std::vector<std::u16string> lasting_;
    std::vector<std::u16string> sideLasting_;
    // Where the side tool's next line goes in the log; none outside a side-by-side step.
    std::optional<int> sectionEnd_;

    OutputLines lines_;
    OutputLines sideLines_;
    bool sideNamedSound_ = false;
    std::u16string lastLine_;
    std::u16string shownStatus_;
    FrameProgress frames_;
    bool stepRunning_ = false;

    std::function<void()> stop_;
    std::atomic<bool>* stopCleanup_ = nullptr;
    bool cancelled_ = false;
    bool closable_ = false;
    bool closed_ = false;
};
