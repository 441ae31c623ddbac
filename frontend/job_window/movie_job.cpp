/*
 * Takes one movie from its path to a MovieEnd, and runs a job's steps on a model that has no
 * window. ConvertMovie refuses early, then leaves the work to the caller's run and translates its
 * end. ProgressSteps starts nothing once Cancelled() is true; otherwise it hands tools and
 * clean-up to the on-model helpers, while its two timers call back into the model.
 */
#include "movie_job.h"

#include "file_system.h"
#include "job_checks.h"
#include "job_paths.h"
#include "job_steps_on_model.h"

MovieEnd ConvertMovie(const CString& movie, bool withSound, const JobSettings& settings, const JobRange& range,
                      const RunPrepared& run)
{
    const CString currentFolder = GetCurrentDirectory();
    const CString moviePath = LocalPathOf(movie, currentFolder);
    if (!HoldsFolder(moviePath))
        return {MovieResult::Refused, RefusalOfPathWithoutFolder(moviePath), {}};
    PreparedJob prepared = PrepareJob(GetModuleFileName(), moviePath, currentFolder, withSound, settings, range);
    if (!prepared.lock)
        return {MovieResult::Refused, prepared.refusal, {}};
    // prepared is a local that outlives run, so its lock lasts through the steps and until the
    // output path is read.
    const JobEnd end = run(prepared, currentFolder);
    switch (end.result) {
    case JobResult::Cancelled: return {MovieResult::Cancelled, kCancelledText, {}};
    case JobResult::Failed: return {MovieResult::Failed, end.message, {}};
    case JobResult::Converted: break;
    }
    return {MovieResult::Converted, {}, OutputPath(prepared.paths)};
}

ProgressSteps::ProgressSteps(std::function<void()> shown, std::unique_ptr<StepTimer> tick,
                             std::unique_ptr<StepTimer> later, std::function<bool()> interrupted)
    : shown_(std::move(shown)), tick_(std::move(tick)), later_(std::move(later)),
      interrupted_(std::move(interrupted)), model_(*this, &std::chrono::steady_clock::now)
{
}

void ProgressSteps::LogNote(const CString& note) { model_.LogNote(note.str()); }

void ProgressSteps::Delete(const DeleteCommand& command)
{
    if (Cancelled())
        return;
    DeleteOnModel(model_, command, [&](std::atomic<bool>& stop) { DeleteFiles(command, stop); });
}

int ProgressSteps::Run(const ToolCommand& command, const char16_t* step)
{
    // A step that is not started reports -1, a status no different from a failure to callers that
    // test for 0.
    return Cancelled() ? -1 : RunOnModel(model_, command, step);
}

JobSteps::Statuses ProgressSteps::RunSideBySide(const ToolCommand& side, const ToolCommand& main, const char16_t* step)
{
    return Cancelled() ? Statuses{-1, -1, false} : RunSideBySideOnModel(model_, side, main, step);
}

// An empty interrupted_ is allowed and tested first, as calling it would throw.
bool ProgressSteps::Cancelled() const { return model_.Cancelled() || (interrupted_ && interrupted_()); }

void ProgressSteps::Tick(bool on)
{
    if (on)
        tick_->Start(kTimeTick, true, [this] { model_.Tick(); });
    else
        tick_->Stop();
}

void ProgressSteps::ShowOutputLater(std::chrono::milliseconds after)
{
    // Not repeating, so it needs no Stop after it has run.
    later_->Start(after, false, [this] { model_.ShowOutput(); });
}
