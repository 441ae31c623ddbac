#include "job_window_model.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

std::u16string ExitStatusText(int status)
{
    const std::string digits = std::to_string(status);
    return u"(exit status " + std::u16string(digits.begin(), digits.end()) + u")";
}

int CommandAreaLines(int wrappedLines)
{
    return std::clamp(wrappedLines, kFewestCommandLines, kMostCommandLines);
}

JobWindowModel::JobWindowModel(JobWindowView& view, JobClock clock)
    : view_(view), clock_(std::move(clock)), jobStart_(clock_()), stepStart_(jobStart_)
{
}

void JobWindowModel::LogNote(const std::u16string& note)
{
    AppendToLog({note});
}

void JobWindowModel::LogCommand(const std::u16string& commandLine)
{
    AppendToLog({u"> " + commandLine});
}

void JobWindowModel::StartStep(const std::u16string& step, const std::vector<std::u16string>& commandLines,
                               std::function<void()> stop)
{
    stepName_ = step;
    stepStart_ = clock_();
    timeLeft_.StepStarted();
    std::u16string shown;
    for (const std::u16string& line : commandLines)
        shown += (shown.empty() ? u"" : u"\n") + line;
    view_.ShowCommandLines(shown);
    frames_.done = 0;
    lines_ = OutputLines();
    lastLine_.clear();
    shownStatus_.clear();
    view_.ShowStatus(u"");
    stop_ = std::move(stop);
    stepRunning_ = true;
    view_.EnableCancel(true);
    view_.Tick(true);
    ShowBar();
    ShowTime();
}

void JobWindowModel::TakeOutput(std::string_view chunk)
{
    TakeLines(lines_.Feed(chunk));
    AskToShowOutput();
}

void JobWindowModel::EndStep(int status)
{
    stop_ = nullptr;
    stepRunning_ = false;
    view_.Tick(false);
    view_.EnableCancel(false);
    if (auto last = lines_.Finish())
        TakeLines({std::move(*last)});
    lasting_.push_back(ExitStatusText(status));
    // The next tool handles exactly the frames this one wrote.
    if (status == 0 && frames_.done > 0)
        frames_.promised = frames_.done;
    ShowOutput();
}

void JobWindowModel::StartSideSection()
{
    sectionEnd_ = static_cast<int>(log_.size());
    sideLines_ = OutputLines();
    sideNamedSound_ = false;
}

void JobWindowModel::TakeSideOutput(std::string_view chunk)
{
    for (const OutputLine& line : sideLines_.Feed(chunk)) {
        sideNamedSound_ = sideNamedSound_ || NamesAnAudioStream(line.bytes);
        if (!line.replaceable)
            sideLasting_.push_back(DecodeToolText(line.bytes));
    }
    AskToShowOutput();
}

void JobWindowModel::EndSideSection(int status)
{
    if (auto last = sideLines_.Finish()) {
        sideNamedSound_ = sideNamedSound_ || NamesAnAudioStream(last->bytes);
        sideLasting_.push_back(DecodeToolText(last->bytes));
    }
    sideLasting_.push_back(ExitStatusText(status));
    ShowOutput();
    sectionEnd_.reset();
}

void JobWindowModel::StartCleanup(std::atomic<bool>* stop)
{
    stopCleanup_ = stop;
    stepName_ = kCleanupStep;
    stepStart_ = clock_();
    view_.EnableCancel(true);
    view_.Tick(true);
    ShowTime();
}

void JobWindowModel::EndCleanup()
{
    stopCleanup_ = nullptr;
    view_.Tick(false);
    view_.EnableCancel(false);
}

JobProgress JobWindowModel::Progress() const
{
    JobProgress progress;
    progress.step = stepName_;
    progress.frame = frames_.done;
    progress.frames = frames_.promised > 0 ? std::max(frames_.promised, frames_.done) : 0;
    progress.elapsed = std::chrono::duration_cast<std::chrono::seconds>(clock_() - jobStart_);
    progress.left = shownLeft_;
    return progress;
}

void JobWindowModel::LogCancelled()
{
    AppendToLog({kCancelledText});
}

void JobWindowModel::Close()
{
    closable_ = true;
    closed_ = true;
    view_.Hide();
}

void JobWindowModel::ShowFailed()
{
    closable_ = true;
    view_.ShowTitle(kFailedTitle);
    view_.EnableClose();
}

void JobWindowModel::Cancel()
{
    if (!Running() || cancelled_)
        return;
    cancelled_ = true;
    view_.EnableCancel(false);
    view_.ShowStep(kCancellingText);
    if (stopCleanup_ != nullptr)
        *stopCleanup_ = true;
    if (stop_)
        stop_();
}

void JobWindowModel::Dismiss()
{
    if (!closable_) {
        Cancel();
        return;
    }
    closed_ = true;
    view_.Hide();
}

void JobWindowModel::Tick()
{
    ShowTime();
}

void JobWindowModel::ShowOutput()
{
    showAsked_ = false;
    lastShown_ = clock_();
    if (!sideLasting_.empty())
        InsertInSection(std::exchange(sideLasting_, {}));
    if (!lasting_.empty())
        AppendToLog(std::exchange(lasting_, {}));
    if (shownStatus_ != lastLine_) {
        shownStatus_ = lastLine_;
        view_.ShowStatus(shownStatus_);
    }
    ShowBar();
    ShowTime();
}

// The log follows its last line only while the user is there: one who
// scrolled up to read keeps reading the same lines.
void JobWindowModel::AppendToLog(std::vector<std::u16string> lines)
{
    const bool follow = view_.LogAtEnd();
    const int count = static_cast<int>(lines.size());
    log_.insert(log_.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    view_.LogAppended(count);
    KeepTheLogBound();
    if (follow)
        view_.ShowLogEnd();
}

void JobWindowModel::InsertInSection(std::vector<std::u16string> lines)
{
    if (!sectionEnd_)
        return;
    const bool follow = view_.LogAtEnd();
    const int at = std::min(*sectionEnd_, static_cast<int>(log_.size()));
    const int count = static_cast<int>(lines.size());
    log_.insert(log_.begin() + at, std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    sectionEnd_ = at + count;
    view_.LogInserted(at, count);
    KeepTheLogBound();
    if (follow)
        view_.ShowLogEnd();
}

void JobWindowModel::KeepTheLogBound()
{
    const int over = static_cast<int>(log_.size()) - kLogLines;
    if (over <= 0)
        return;
    log_.erase(log_.begin(), log_.begin() + over);
    // A side tool whose command line went keeps its place at the log's top.
    if (sectionEnd_)
        sectionEnd_ = std::max(*sectionEnd_ - over, 0);
    view_.LogDropped(over);
}

// The lasting lines wait and go into the log together (ShowOutput), which
// keeps thousands of "Converting" lines quick; the latest line of any kind
// shows below the log, so a progress report that ffmpeg rewrites in place
// is seen there without filling the log.
void JobWindowModel::TakeLines(const std::vector<OutputLine>& lines)
{
    for (const OutputLine& line : lines) {
        std::u16string text = DecodeToolText(line.bytes);
        ReadProgressLine(frames_, line.bytes);
        if (!line.replaceable)
            lasting_.push_back(text);
        if (!text.empty())
            lastLine_ = std::move(text);
    }
}

// Shown at once when the last showing is kShowEvery ago, otherwise once
// that much has passed since it.
void JobWindowModel::AskToShowOutput()
{
    if (showAsked_)
        return;
    const auto now = clock_();
    if (!lastShown_ || now - *lastShown_ >= kShowEvery) {
        ShowOutput();
        return;
    }
    showAsked_ = true;
    view_.ShowOutputLater(std::chrono::duration_cast<std::chrono::milliseconds>(kShowEvery - (now - *lastShown_)));
}

// A step that ended well fills the bar with the frames it did; one that
// failed leaves the bar where it stopped, out of the frames promised, and
// empty when none were.
void JobWindowModel::ShowBar()
{
    if (frames_.promised <= 0) {
        // Nothing runs now: a bar still waiting for a duration stops.
        view_.ShowBar(stepRunning_ ? JobBar{true, 0, 0} : JobBar{false, 0, 1});
        return;
    }
    view_.ShowBar({false, frames_.done, std::max(frames_.promised, frames_.done)});
}

void JobWindowModel::ShowTime()
{
    if (cancelled_)
        return;
    const auto now = clock_();
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - jobStart_);
    std::u16string text = stepName_ + u"   " + kElapsedText + u" " + ClockText(elapsed);
    const auto stepRan = std::chrono::duration_cast<std::chrono::milliseconds>(now - stepStart_);
    shownLeft_ = stepRunning_ ? timeLeft_.Next(stepRan, frames_.done, frames_.promised) : std::nullopt;
    if (shownLeft_)
        text += u"   " + std::u16string(kLeftText) + u" " + ClockText(*shownLeft_);
    view_.ShowStep(text);
}
