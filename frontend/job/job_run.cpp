#include "job_run.h"

#include "file_system.h"
#include "job_checks.h"
#include "job_commands.h"
#include "job_preview.h"
#include "job_space.h"
#include "tool_process.h"

#include <string>

namespace {

JobEnd Failed(WorkLock& lock, const CString& message)
{
    lock.Release();
    return {JobResult::Failed, message};
}

// ffmpeg writes the frames and, with sound, side by side with that the sound
// track: the two are independent. A movie without sound makes the sound step
// end with an error, and the converter then writes silence. Any other end of
// the sound step but a good one fails the job: a movie whose sound ffmpeg
// named but could not decode or write, or a step that did not end by itself
// (killed, crashed), would give a silent or cut-off track.
std::optional<JobEnd> SplitTheMovie(JobSteps& steps, WorkLock& lock, const JobPaths& paths, bool withSound,
                                    const CString& currentFolder, const JobSettings& settings, const JobRange& range)
{
    JobSteps::Statuses split{0, 0, false};
    if (withSound)
        split = steps.RunSideBySide(SoundTrackCommand(paths, currentFolder, settings, range),
                                    FramesCommand(paths, currentFolder, settings, range), kSoundAndFramesStep);
    else
        split.main = steps.Run(FramesCommand(paths, currentFolder, settings, range), kFramesStep);
    if (steps.Cancelled())
        return JobEnd{JobResult::Cancelled, {}};
    if (split.main != 0)
        return Failed(lock, u"The frames step (ffmpeg) failed.");
    if (split.side == -1 || (split.side != 0 && split.sideNamedSound))
        return Failed(lock, u"The sound step (ffmpeg) failed.");
    return std::nullopt;
}

// Framepack writes beside the output; only a whole new .mox takes the
// earlier one's place, so whatever happens to this step, the earlier .mox
// stays as it was until then.
std::optional<JobEnd> PackTheFrames(JobSteps& steps, WorkLock& lock, const JobPaths& paths, bool withSound,
                                    const CString& currentFolder, const JobSettings& settings)
{
    const CString partial = PartialOutputPath(paths);
    const int packed = steps.Run(ConverterCommand(paths, withSound, currentFolder, settings), kPackingStep);
    if (steps.Cancelled()) {
        DeleteFile(partial);
        return JobEnd{JobResult::Cancelled, {}};
    }
    if (packed != 0) {
        DeleteFile(partial);
        return Failed(lock, u"The converter step (Framepack) failed.");
    }
    if (!IsRegularFile(partial))
        return Failed(lock, u"The converter step (Framepack) wrote no .mox file.");
    if (const int error = MoveFileOver(partial, paths.outputFile); error != 0) {
        DeleteFile(partial);
        return Failed(lock, u"The converter step (Framepack) could not put the .mox in its place: \""
                                + OutputPath(paths) + u"\": " + ErrorText(error));
    }
    return std::nullopt;
}

// A movie whose length ffmpeg does not report, or a disk the system tells
// nothing of, is let through: the job then fails where the disk is full, and
// keeps the earlier .mox.
CString RefusalOfSpaceFor(const JobPaths& paths, const CString& currentFolder, bool withSound,
                          const JobSettings& settings, const JobRange& range)
{
    std::string report;
    RunTool(MovieReportCommand(paths, currentFolder), [&report](std::string_view text) {
        if (report.size() < 65536)
            report.append(text);
    });
    const std::optional<double> duration = DurationIn(report);
    const std::optional<DiskFacts> work = DiskFactsOf(paths.workFolder);
    const std::optional<DiskFacts> output = DiskFactsOf(MovieFolderOf(paths.outputFile));
    if (!duration || !work || !output)
        return CString();
    const SpaceNeed need = SpaceNeedOf(SecondsConverted(*duration, range),
                                       FrameWidthOf(PictureSizeIn(report), settings), withSound);
    const std::uint64_t freed = SizeOfFiles(SoundTrackCleanup(paths)) + SizeOfFiles(FramesCleanup(paths));
    return RefusalOfSpace(need, paths.workFolder, *work, freed, paths.movieFolder, *output);
}

}  // namespace

PreparedJob PrepareJob(const CString& programPath, const CString& moviePath, const CString& currentFolder,
                       bool withSound, const JobSettings& settings, const JobRange& range)
{
    PreparedJob job{JobPathsOf(programPath, moviePath), std::nullopt, {}};
    job.paths.outputFile = FinalTargetOf(OutputPath(job.paths));
    if (job.refusal = RefusalOf(job.paths); !job.refusal.IsEmpty())
        return job;
    if (job.refusal = RefusalOfSpaceFor(job.paths, currentFolder, withSound, settings, range); !job.refusal.IsEmpty())
        return job;
    CreateDirectory(job.paths.workFolder);
    // Held until the last tool has ended. Where no lock file can be made,
    // the job cannot change the work folder either, and goes on to fail there.
    WorkLock lock = WorkLock::Take(job.paths.workFolder, job.paths.baseName);
    if (lock.outcome() == WorkLock::Outcome::Held)
        job.refusal = RefusalOfHeldWork(job.paths);
    else if (lock.outcome() == WorkLock::Outcome::NotOurs)
        job.refusal = RefusalOfAnotherUsersLock(WorkLock::PathOf(job.paths.workFolder, job.paths.baseName));
    else
        job.lock.emplace(std::move(lock));
    return job;
}

JobEnd RunJobSteps(JobSteps& steps, WorkLock& lock, const JobPaths& paths, bool withSound,
                   const CString& currentFolder, const JobSettings& settings, const JobRange& range)
{
    if (lock.outcome() == WorkLock::Outcome::NoLocks)
        steps.LogNote(NoteOfNoLocks(paths));
    steps.Delete(SoundTrackCleanup(paths));
    steps.Delete(FramesCleanup(paths));
    if (steps.Cancelled())
        return {JobResult::Cancelled, {}};
    if (auto end = SplitTheMovie(steps, lock, paths, withSound, currentFolder, settings, range))
        return *end;
    if (auto end = PackTheFrames(steps, lock, paths, withSound, currentFolder, settings))
        return *end;
    if (settings.removeWorkFiles) {
        steps.Delete(SoundTrackCleanup(paths));
        steps.Delete(FramesCleanup(paths));
    }
    lock.Release();
    // Only once the claim's lock file has gone can the folder be empty;
    // another job's files keep it.
    if (settings.removeWorkFiles)
        RemoveEmptyFolder(paths.workFolder);
    return {JobResult::Converted, {}};
}
