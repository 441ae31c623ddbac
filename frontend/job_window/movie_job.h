// One movie converted from its path to its end, for those that run several
// one after another (the queue window, Reelwright --convert): the same
// checks, claim and steps as the dialog's Convert, and one result of four.
// The steps show on a JobWindowModel whose face only passes its progress on.
#pragma once

#include "job_run.h"
#include "job_window_model.h"

#include <functional>
#include <memory>

// How a movie's job ended.
enum class MovieResult { Converted, Failed, Refused, Cancelled };

struct MovieEnd {
    MovieResult result;
    CString message;  // why, for any but converted
    CString output;   // the .mox written, converted only
};

// Turns the prepared job into its end: the caller builds its steps around
// the claim and the paths and runs RunJobSteps on them.
using RunPrepared = std::function<JobEnd(PreparedJob& prepared, const CString& currentFolder)>;

// The movie as it was given, behind the current folder as the dialog takes
// a typed path; refused without a folder or by PrepareJob's checks.
MovieEnd ConvertMovie(const CString& movie, bool withSound, const JobSettings& settings, const JobRange& range,
                      const RunPrepared& run);

// A timer of the event loop the tools are waited in.
class StepTimer {
public:
    virtual ~StepTimer() = default;
    // Runs action once after `after`, or every `after` when repeating, until Stop.
    virtual void Start(std::chrono::milliseconds after, bool repeating, std::function<void()> action) = 0;
    virtual void Stop() = 0;
};

// The job's steps on a JobWindowModel whose face is no window: shown()
// runs whenever the step, its times or its frames change, to read Progress().
class ProgressSteps final : public JobSteps, private JobWindowView {
public:
    // interrupted: a cancel that came from outside, also while no tool ran.
    ProgressSteps(std::function<void()> shown, std::unique_ptr<StepTimer> tick, std::unique_ptr<StepTimer> later,
                  std::function<bool()> interrupted = {});

    void Cancel() { model_.Cancel(); }
    JobProgress Progress() const { return model_.Progress(); }

    void LogNote(const CString& note) override;
    void Delete(const DeleteCommand& command) override;
    int Run(const ToolCommand& command, const char16_t* step) override;
    Statuses RunSideBySide(const ToolCommand& side, const ToolCommand& main, const char16_t* step) override;
    bool Cancelled() const override;

private:
    void ShowTitle(const std::u16string&) override {}
    void ShowCommandLines(const std::u16string&) override {}
    void ShowStep(const std::u16string&) override { shown_(); }
    void ShowStatus(const std::u16string&) override {}
    // The model shows its time (ShowStep) after every bar.
    void ShowBar(const JobBar&) override {}
    void EnableCancel(bool) override {}
    void EnableClose() override {}
    void Hide() override {}
    void Tick(bool on) override;
    void ShowOutputLater(std::chrono::milliseconds after) override;
    void LogAppended(int) override {}
    void LogInserted(int, int) override {}
    void LogDropped(int) override {}
    bool LogAtEnd() const override { return true; }
    void ShowLogEnd() override {}

    std::function<void()> shown_;
    std::unique_ptr<StepTimer> tick_;
    std::unique_ptr<StepTimer> later_;
    std::function<bool()> interrupted_;
    JobWindowModel model_;
};
