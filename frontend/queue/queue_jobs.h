// The queue's movies converted by the job the dialog runs, one at a time,
// their steps paced by the face's own timers (Qt's or the window's).
#pragma once

#include "movie_job.h"
#include "queue_model.h"

#include <functional>
#include <memory>

class MovieQueueJobs final : public QueueJobs {
public:
    using MakeTimer = std::function<std::unique_ptr<StepTimer>()>;
    MovieQueueJobs(bool withSound, MakeTimer makeTimer);

    MovieEnd Convert(const std::u16string& movie, const JobRange& range, const JobSettings& settings,
                     const std::function<void(const JobProgress&)>& progress) override;
    void CancelRunning() override;

private:
    bool withSound_;
    MakeTimer makeTimer_;
    ProgressSteps* steps_ = nullptr;
    // A cancel that comes before the job's steps exist (its checks, the
    // claim) still ends that movie.
    bool cancelAsked_ = false;
};
