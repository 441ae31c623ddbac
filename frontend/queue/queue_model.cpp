/*
 * Holds the queue's rows and converts the waiting ones in order, telling the view after each
 * change. Run blocks in Convert for one movie at a time, and running_ names that movie's row
 * meanwhile. Stop, Close and CancelRunning only set flags or pass the cancel on; Run acts on them
 * once Convert returns. The times typed for a row are checked when they are set and turned into a
 * range when its turn comes.
 */
#include "queue_model.h"

#include "job_time.h"
#include "path_syntax.h"

namespace {

std::u16string Digits(int value)
{
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

}  // namespace

std::u16string MovieText(const QueueRow& row)
{
    const std::size_t separator = row.movie.find_last_of(FolderSeparator());
    if (separator == std::u16string::npos)
        return row.movie;
    // A file in the root keeps the root's separator as its folder.
    const std::u16string folder = row.movie.substr(0, separator == 0 ? 1 : separator);
    // With "/" as the separator, "/films/a.avi" reads "a.avi — /films" and "/a.avi" reads "a.avi —
    // /".
    return row.movie.substr(separator + 1) + u" — " + folder;
}

std::u16string StateText(const QueueRow& row)
{
    switch (row.state) {
    case QueueState::Waiting: return kWaitingText;
    case QueueState::Converting: {
        std::u16string text = kConvertingText;
        if (row.progress.frames > 0)
            text += u" " + Digits(row.progress.frame) + u"/" + Digits(row.progress.frames);
        if (row.progress.left)
            text += u"   " + std::u16string(kLeftText) + u" " + ClockText(*row.progress.left);
        return text;
    }
    case QueueState::Converted: return kConvertedText;
    case QueueState::Failed: return std::u16string(kFailedText) + u": " + row.message;
    case QueueState::Refused: return std::u16string(kRefusedText) + u": " + row.message;
    case QueueState::Cancelled: return kCancelledText;
    }
    return {};
}

JobRange RangeOf(const QueueRow& row)
{
    // An empty text leaves that part of the range at its default. SetTime stores no text that
    // TimeOfText cannot read.
    JobRange range;
    if (!row.start.empty())
        range.start = TimeOfText(row.start);
    if (!row.length.empty())
        range.length = TimeOfText(row.length);
    return range;
}

QueueModel::QueueModel(QueueView& view, std::function<JobSettings()> readSettings)
    : view_(view), readSettings_(std::move(readSettings))
{
}

void QueueModel::Add(const std::u16string& movie)
{
    QueueRow row;
    row.movie = movie;
    rows_.push_back(std::move(row));
    view_.ShowRows();
    view_.ShowQueue();
}

bool QueueModel::Removable(int index) const
{
    // An empty running_ compares unequal to any index, so with no movie converting the bounds and
    // the state decide. SetTime uses the same test, so a row's times are fixed once its conversion
    // begins.
    return index >= 0 && index < static_cast<int>(rows_.size()) && rows_[index].state == QueueState::Waiting
           && running_ != index;
}

bool QueueModel::Remove(int index)
{
    if (!Removable(index))
        return false;
    rows_.erase(rows_.begin() + index);
    if (running_ && *running_ > index)
        --*running_;
    view_.ShowRows();
    view_.ShowQueue();
    return true;
}

namespace {

// A time typed into a box or a cell, without the blanks around it (the
// ideographic space of a Japanese keyboard's space bar among them).
std::u16string Trimmed(const std::u16string& text)
{
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    // Text made only of blanks leaves begin equal to end; the empty result makes SetTime clear the
    // time.
    return text.substr(begin, end - begin);
}

}  // namespace

// Returns nullopt when the time was stored, the message when the text is no time, and an empty
// string when the row can no longer be edited. The member pointer picks which of the two times is
// set.
std::optional<std::u16string> QueueModel::SetTime(int index, std::u16string QueueRow::*text,
                                                  const std::u16string& typed)
{
    if (!Removable(index))
        return std::u16string{};
    const std::u16string time = Trimmed(typed);
    if (!time.empty() && !TimeOfText(time))
        return std::u16string(kNotATimeText);
    rows_[index].*text = time;
    view_.ShowRow(index);
    return std::nullopt;
}

std::optional<std::u16string> QueueModel::SetStart(int index, const std::u16string& text)
{
    return SetTime(index, &QueueRow::start, text);
}

std::optional<std::u16string> QueueModel::SetLength(int index, const std::u16string& text)
{
    return SetTime(index, &QueueRow::length, text);
}

void QueueModel::CancelRunning()
{
    if (running_ && jobs_)
        jobs_->CancelRunning();
}

void QueueModel::Stop()
{
    if (!running_)
        return;
    // Set before the cancel goes out, so that Run sees a cancelled movie as stopped with the queue
    // and puts it back to waiting. CancelRunning alone marks the movie cancelled and the queue
    // goes on.
    stopping_ = true;
    CancelRunning();
}

void QueueModel::Close()
{
    // Run clears stopping_ but not closed_, so a later Run converts nothing.
    closed_ = true;
    Stop();
}

bool QueueModel::Startable() const { return !running_ && !closed_ && NextWaiting().has_value(); }

std::optional<std::chrono::seconds> QueueModel::TimeLeft() const
{
    if (!running_)
        return std::nullopt;
    const std::optional<std::chrono::seconds> runningLeft = rows_[*running_].progress.left;
    if (!runningLeft)
        return std::nullopt;
    int waiting = 0;
    for (const QueueRow& row : rows_)
        waiting += row.state == QueueState::Waiting ? 1 : 0;
    if (waiting == 0)
        return runningLeft;
    // Without a converted movie there is no average for the waiting ones, and the division below
    // would be by zero.
    if (convertedCount_ == 0)
        return std::nullopt;
    // With 40 s left on this movie, 3 converted in 100 s and 4 waiting, this gives 40 + 400 / 3 =
    // 173 s. Dividing first would lose more to rounding: 40 + 33 * 4 = 172 s.
    return *runningLeft + convertedTime_ * waiting / convertedCount_;
}

std::u16string QueueModel::TimeLeftText() const
{
    const std::optional<std::chrono::seconds> left = TimeLeft();
    return left ? std::u16string(kQueueLeftText) + u" " + ClockText(*left) : std::u16string{};
}

std::optional<int> QueueModel::NextWaiting() const
{
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (rows_[i].state == QueueState::Waiting)
            return i;
    return std::nullopt;
}

void QueueModel::Run(QueueJobs& jobs)
{
    if (running_)
        return;
    jobs_ = &jobs;
    stopping_ = false;
    // The rows are searched afresh from the top after each movie, so one added during a conversion
    // still gets its turn.
    for (std::optional<int> next = NextWaiting(); next && !stopping_ && !closed_; next = NextWaiting()) {
        running_ = *next;
        rows_[*running_].state = QueueState::Converting;
        // A row put back to waiting by a stop still carries the progress of that attempt.
        rows_[*running_].progress = {};
        view_.ShowRow(*running_);
        view_.ShowQueue();
        // Read for each movie, so changed settings apply from the next one on.
        const JobSettings settings = readSettings_();
        const MovieEnd end = jobs.Convert(rows_[*running_].movie, RangeOf(rows_[*running_]), settings,
                                          [this](const JobProgress& progress) {
                                              rows_[*running_].progress = progress;
                                              view_.ShowRow(*running_);
                                              view_.ShowQueue();
                                          });
        // Taken only after Convert returns, since adding or removing rows meanwhile can invalidate
        // a reference.
        QueueRow& row = rows_[*running_];
        row.message = end.message.str();
        switch (end.result) {
        case MovieResult::Converted:
            row.state = QueueState::Converted;
            // The elapsed time is that of the last progress report. Only converted movies count,
            // so an early failure does not pull the average down.
            convertedTime_ += row.progress.elapsed;
            ++convertedCount_;
            break;
        case MovieResult::Failed: row.state = QueueState::Failed; break;
        case MovieResult::Refused: row.state = QueueState::Refused; break;
        case MovieResult::Cancelled:
            // Stopped with the queue, not by itself: it waits with the rest.
            row.state = stopping_ ? QueueState::Waiting : QueueState::Cancelled;
            if (stopping_)
                row.message.clear();
            break;
        }
        // The index is kept for the view, and running_ is cleared first, so that Startable and
        // TimeLeft no longer count this movie as running when the view asks.
        const int ended = *running_;
        running_.reset();
        view_.ShowRow(ended);
        view_.ShowQueue();
    }
    jobs_ = nullptr;
    stopping_ = false;
    view_.ShowQueue();
}
