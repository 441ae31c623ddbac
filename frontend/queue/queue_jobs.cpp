/*
 * Runs one queued movie through ConvertMovie, whose callback builds the step runner on its own
 * stack and lends its address to steps_ while the steps run. A cancel sets cancelAsked_ and also
 * reaches the steps directly if they exist.
 */
#include "queue_jobs.h"

MovieQueueJobs::MovieQueueJobs(bool withSound, MakeTimer makeTimer)
    : withSound_(withSound), makeTimer_(std::move(makeTimer))
{
}

MovieEnd MovieQueueJobs::Convert(const std::u16string& movie, const JobRange& range, const JobSettings& settings,
                                 const std::function<void(const JobProgress&)>& progress)
{
    // A cancel left over from the previous movie would otherwise end this one.
    cancelAsked_ = false;
    return ConvertMovie(CString(movie.c_str()), withSound_, settings, range,
                        [&](PreparedJob& prepared, const CString& currentFolder) {
                            // The progress callback needs the object still being constructed, so
                            // it goes through this pointer, which is null until the constructor
                            // has returned.
                            ProgressSteps* shown = nullptr;
                            ProgressSteps steps([&] { progress(shown->Progress()); }, makeTimer_(), makeTimer_(),
                                                [this] { return cancelAsked_; });
                            shown = &steps;
                            steps_ = &steps;
                            const JobEnd end = RunJobSteps(steps, *prepared.lock, prepared.paths, withSound_,
                                                           currentFolder, settings, range);
                            steps_ = nullptr;
                            return end;
                        });
}

void MovieQueueJobs::CancelRunning()
{
    cancelAsked_ = true;
    if (steps_ != nullptr)
        steps_->Cancel();
}
