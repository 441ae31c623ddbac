// What the queue window knows and decides, whichever face shows it: the
// movies in line, each one's part and state, the whole queue's time left,
// and what the user may do while it runs. The movies are converted one
// after another, each with the settings of the moment it starts; one that
// fails or is refused leaves the others to go on. The faces
// (queue_window_qt.cpp, queue_window_win32.cpp) show what it hands them and
// hand the user's actions back; nothing here knows Qt or Win32.
#pragma once

#include "job_range.h"
#include "job_settings.h"
#include "job_window_model.h"
#include "movie_job.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The window's texts.
inline constexpr char16_t kQueueTitle[] = u"Reelwright - キュー(Queue)";
inline constexpr char16_t kMovieColumn[] = u"動画(Movie)";
inline constexpr char16_t kStartColumn[] = u"開始(Start)";
inline constexpr char16_t kLengthColumn[] = u"長さ(Length)";
inline constexpr char16_t kStateColumn[] = u"状態(State)";
inline constexpr char16_t kRemoveButtonText[] = u"削除(Remove)";
inline constexpr char16_t kCancelMovieButtonText[] = u"この動画を中止(Cancel movie)";
inline constexpr char16_t kStopButtonText[] = u"停止(Stop)";
inline constexpr char16_t kStartButtonText[] = u"開始(Start)";
inline constexpr char16_t kQueueSettingsButtonText[] = u"設定(Settings)…";
inline constexpr char16_t kWaitingText[] = u"待機中(Waiting)";
inline constexpr char16_t kConvertingText[] = u"変換中(Converting)";
inline constexpr char16_t kConvertedText[] = u"変換済み(Converted)";
inline constexpr char16_t kFailedText[] = u"失敗(Failed)";
inline constexpr char16_t kRefusedText[] = u"拒否(Refused)";
inline constexpr char16_t kQueueLeftText[] = u"キュー全体の残り(Queue left)";
inline constexpr char16_t kNotATimeText[] =
    u"時間が読めません(Not a time): 秒 (90, 1.5) か [h:]mm:ss[.fff] (1:30) で入力してください";

enum class QueueState { Waiting, Converting, Converted, Failed, Refused, Cancelled };

struct QueueRow {
    std::u16string movie;
    // As the user typed them; empty for the movie's beginning and its end.
    std::u16string start;
    std::u16string length;
    QueueState state = QueueState::Waiting;
    std::u16string message;  // failed: the message; refused: the reason
    JobProgress progress;    // converting: what the job window's model shows
};

// "clip.mp4 — /movies/summer": the file's name before its folder, so that a
// narrow column cuts the folder, not the names that tell the rows apart.
std::u16string MovieText(const QueueRow& row);
// "変換中(Converting) 120/300 フレーム(Frames)" and the like, with the reason
// of a failure or a refusal after the state.
std::u16string StateText(const QueueRow& row);
// The part the row's texts name; both texts must be times or empty.
JobRange RangeOf(const QueueRow& row);

// What a face does for the model.
class QueueView {
public:
    virtual ~QueueView() = default;
    // Rows came or went: the whole list anew.
    virtual void ShowRows() = 0;
    // One row's texts changed.
    virtual void ShowRow(int index) = 0;
    // The buttons' states, the running movie's bar and the queue's time left.
    virtual void ShowQueue() = 0;
};

// What converts one movie for the queue: ConvertMovie on the face's steps.
class QueueJobs {
public:
    virtual ~QueueJobs() = default;
    // Converts to its end; progress runs whenever the job's progress changes.
    virtual MovieEnd Convert(const std::u16string& movie, const JobRange& range, const JobSettings& settings,
                             const std::function<void(const JobProgress&)>& progress) = 0;
    // Cancels what Convert runs now.
    virtual void CancelRunning() = 0;
};

class QueueModel {
public:
    // readSettings: the settings as they are saved now, read as each movie starts.
    QueueModel(QueueView& view, std::function<JobSettings()> readSettings);

    const std::vector<QueueRow>& Rows() const { return rows_; }
    void Add(const std::u16string& movie);

    // --- the user ---
    // Only a waiting row may go or change.
    bool Removable(int index) const;
    bool Remove(int index);
    // The text stays only when it is empty or a time (TimeOfText); otherwise
    // the refusal to show, kNotATimeText, and the row keeps its old text.
    std::optional<std::u16string> SetStart(int index, const std::u16string& text);
    std::optional<std::u16string> SetLength(int index, const std::u16string& text);
    // The running movie is cancelled; the queue goes on with the next.
    void CancelRunning();
    // The running movie is cancelled and goes back to waiting with the rest:
    // 開始(Start) takes them up again, that one from its beginning.
    void Stop();
    // The window's close: while the queue runs, it stops as with Stop.
    void Close();

    bool Running() const { return running_.has_value(); }
    std::optional<int> RunningRow() const { return running_; }
    bool Startable() const;
    bool Closed() const { return closed_; }
    // The running movie's progress and the movies waiting after it, at the
    // pace of the movies converted so far: none before one has converted,
    // or while the running one tells no time left.
    std::optional<std::chrono::seconds> TimeLeft() const;
    // "キュー全体の残り(Queue left) 1:23", empty while none is known.
    std::u16string TimeLeftText() const;

    // Converts the waiting rows one after another, from the top, until none
    // waits or the queue is stopped; returns then.
    void Run(QueueJobs& jobs);

private:
    std::optional<int> NextWaiting() const;
    std::optional<std::u16string> SetTime(int index, std::u16string QueueRow::*text, const std::u16string& typed);

    QueueView& view_;
    std::function<JobSettings()> readSettings_;
    std::vector<QueueRow> rows_;
    std::optional<int> running_;
    QueueJobs* jobs_ = nullptr;
    bool stopping_ = false;
    bool closed_ = false;
    // What the converted movies took, for the pace of those waiting.
    std::chrono::seconds convertedTime_{0};
    int convertedCount_ = 0;
};
