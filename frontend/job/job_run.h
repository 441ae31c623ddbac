// The conversion job from its checks to its end, the same whoever shows it:
// the dialog's job window or the console of Reelwright --convert. What
// runs the steps and shows them is a JobSteps; the flow decides what the
// job does after each.
#pragma once

#include "commands.h"
#include "job_paths.h"
#include "job_range.h"
#include "job_settings.h"
#include "work_lock.h"

#include <optional>

// What runs a job's steps and shows them (CJobWindow, the console's job).
class JobSteps {
public:
    // Of a side-by-side step: sideNamedSound tells that the side tool's
    // output named an audio stream, so it had sound to work on.
    struct Statuses {
        int side;
        int main;
        bool sideNamedSound;
    };

    virtual ~JobSteps() = default;
    // A line of the job's own in the log.
    virtual void LogNote(const CString& note) = 0;
    // Logs the command line and deletes what it names; nothing once cancelled.
    virtual void Delete(const DeleteCommand& command) = 0;
    // Runs the tool to its end: its exit status, or -1 when it was not
    // started, did not end by itself or was stopped by a cancel.
    virtual int Run(const ToolCommand& command, const char16_t* step) = 0;
    // Two tools side by side to the end of both; a main tool that fails stops the side tool.
    virtual Statuses RunSideBySide(const ToolCommand& side, const ToolCommand& main, const char16_t* step) = 0;
    // The user cancelled: the tools that ran are gone, and nothing more starts.
    virtual bool Cancelled() const = 0;
};

// The job's names for its steps, in the window and on the console.
inline constexpr char16_t kSoundAndFramesStep[] = u"音声とフレーム(Sound and frames)";
inline constexpr char16_t kFramesStep[] = u"フレーム(Frames)";
inline constexpr char16_t kPackingStep[] = u"パック(Packing)";

// A job past its checks, its work folder made and its base name claimed; or
// the refusal that turned it away, with nothing made and no lock.
struct PreparedJob {
    JobPaths paths;
    std::optional<WorkLock> lock;
    CString refusal;
};

// The checks of RefusalOf, the room on the disks for what the job will
// write (ffmpeg reports the movie's length first), then the work folder and
// the claim on the base name. The movie path must hold a folder (HoldsFolder).
PreparedJob PrepareJob(const CString& programPath, const CString& moviePath, const CString& currentFolder,
                       bool withSound, const JobSettings& settings, const JobRange& range = {});

enum class JobResult { Converted, Failed, Cancelled };
struct JobEnd {
    JobResult result;
    CString message;  // why a job failed
};

// What the job runs once prepared: the clean-up, ffmpeg, Framepack, and the
// new .mox put in its place; with the setting, the job's own work files
// removed after it. The claim goes as soon as no tool runs any more after a
// failure, so that another job may start while the user reads, and at the
// end of a job that ended well; after a cancel, the caller lets it go.
JobEnd RunJobSteps(JobSteps& steps, WorkLock& lock, const JobPaths& paths, bool withSound,
                   const CString& currentFolder, const JobSettings& settings, const JobRange& range = {});
