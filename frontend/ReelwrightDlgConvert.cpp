// The conversion job: Convert turns the movie named in the path box into a
// .mox file beside it. ffmpeg splits the movie into frames and, side by
// side with that, a sound track in the work folder; Framepack packs them
// into a file beside the output, which takes the output's place only once
// it is whole. The job window shows the tools at work and lets the user
// cancel; the dialog takes no input until the job is over.
#include "ReelwrightDlg.h"

#include "job_checks.h"
#include "job_commands.h"
#include "job_paths.h"
#include "job_settings.h"
#include "typed_path.h"
#include "file_system.h"
#include "job_window.h"
#include "settings_store.h"
#include "work_lock.h"

namespace {

constexpr const char16_t* kSoundAndFramesStep = u"音声とフレーム(Sound and frames)";
constexpr const char16_t* kFramesStep = u"フレーム(Frames)";
constexpr const char16_t* kPackingStep = u"パック(Packing)";

// The job window keeps the log of the failed step readable behind the
// message and until the user closes it. No tool runs any more: the claim on
// the base name goes first, so that a job in another window may start while
// the user reads.
void ReportFailedStep(CWnd& owner, CJobWindow& job, WorkLock& lock, const CString& message)
{
    lock.Release();
    job.ShowFailed();
    owner.MessageBox(message.c_str(), u"Error", MB_OK);
    job.RunModalLoop();
}

// Whether the job goes on after a step; a step that does not has closed or
// reported the job itself.
enum class Next { GoOn, Stop };

// ffmpeg writes the frames and, with sound, side by side with that the sound
// track: the two are independent. A movie without sound makes the sound step
// end with an error, and the converter then writes silence. Any other end of
// the sound step but a good one fails the job: a movie whose sound ffmpeg
// named but could not decode or write, or a step that did not end by itself
// (killed, crashed), would give a silent or cut-off track.
Next SplitTheMovie(CWnd& owner, CJobWindow& job, WorkLock& lock, const JobPaths& paths, bool withSound,
                   const CString& currentFolder, const JobSettings& settings)
{
    CJobWindow::Statuses split{0, 0, false};
    if (withSound)
        split = job.RunSideBySide(SoundTrackCommand(paths, currentFolder, settings),
                                  FramesCommand(paths, currentFolder, settings),
                                  kSoundAndFramesStep);
    else
        split.main = job.Run(FramesCommand(paths, currentFolder, settings), kFramesStep);
    if (job.Cancelled()) {
        job.CloseCancelled();
        return Next::Stop;
    }
    if (split.main != 0) {
        ReportFailedStep(owner, job, lock, u"The frames step (ffmpeg) failed.");
        return Next::Stop;
    }
    if (split.side == -1 || (split.side != 0 && split.sideNamedSound)) {
        ReportFailedStep(owner, job, lock, u"The sound step (ffmpeg) failed.");
        return Next::Stop;
    }
    return Next::GoOn;
}

// Framepack writes beside the output; only a whole new .mox takes the
// earlier one's place, so whatever happens to this step, the earlier .mox
// stays as it was until then.
Next PackTheFrames(CWnd& owner, CJobWindow& job, WorkLock& lock, const JobPaths& paths, bool withSound,
                   const CString& currentFolder, const JobSettings& settings)
{
    const CString partial = PartialOutputPath(paths);
    const int packed = job.Run(ConverterCommand(paths, withSound, currentFolder, settings), kPackingStep);
    if (job.Cancelled()) {
        DeleteFile(partial);
        job.CloseCancelled();
        return Next::Stop;
    }
    if (packed != 0) {
        DeleteFile(partial);
        ReportFailedStep(owner, job, lock, u"The converter step (Framepack) failed.");
        return Next::Stop;
    }
    if (!IsRegularFile(partial)) {
        ReportFailedStep(owner, job, lock, u"The converter step (Framepack) wrote no .mox file.");
        return Next::Stop;
    }
    if (const int error = MoveFileOver(partial, paths.outputFile); error != 0) {
        DeleteFile(partial);
        ReportFailedStep(owner, job, lock,
                         u"The converter step (Framepack) could not put the .mox in its place: \"" + OutputPath(paths)
                             + u"\": " + ErrorText(error));
        return Next::Stop;
    }
    return Next::GoOn;
}

}  // namespace

void CReelwrightDlg::OnBnClickedConvert()
{
    CString typed;
    m_moviePathEdit.GetWindowText(typed);
    const CString moviePath = MoviePathOf(typed);
    const CString programPath = GetModuleFileName();

    if (!HoldsFolder(moviePath)) {
        MessageBox(RefusalOfPathWithoutFolder(moviePath).c_str(), u"Error", MB_OK);
        return;
    }
    JobPaths paths = JobPathsOf(programPath, moviePath);
    paths.outputFile = FinalTargetOf(OutputPath(paths));
    if (const CString refusal = RefusalOf(paths); !refusal.IsEmpty()) {
        MessageBox(refusal.c_str(), u"Error", MB_OK);
        return;
    }

    CreateDirectory(paths.workFolder);
    // Held until the last tool has ended. Where no lock file can be made,
    // the job cannot change the work folder either, and goes on to fail there.
    WorkLock lock = WorkLock::Take(paths.workFolder, paths.baseName);
    if (lock.outcome() == WorkLock::Outcome::Held) {
        MessageBox(RefusalOfHeldWork(paths).c_str(), u"Error", MB_OK);
        return;
    }
    if (lock.outcome() == WorkLock::Outcome::NotOurs) {
        MessageBox(RefusalOfAnotherUsersLock(WorkLock::PathOf(paths.workFolder, paths.baseName)).c_str(), u"Error",
                   MB_OK);
        return;
    }

    const CString currentFolder = GetCurrentDirectory();
    const bool withSound = m_withSoundCheck.SendMessage(BM_GETCHECK) == BST_CHECKED;
    // As the Settings dialog last left them; with no file, the defaults.
    const JobSettings settings = SettingsFromText(ReadSettingsFile());
    CJobWindow job(GetSafeHwnd());
    if (lock.outcome() == WorkLock::Outcome::NoLocks)
        job.LogNote(NoteOfNoLocks(paths));
    job.Delete(SoundTrackCleanup(paths));
    job.Delete(FramesCleanup(paths));
    if (job.Cancelled()) {
        job.CloseCancelled();
        return;
    }
    if (SplitTheMovie(*this, job, lock, paths, withSound, currentFolder, settings) == Next::Stop)
        return;
    if (PackTheFrames(*this, job, lock, paths, withSound, currentFolder, settings) == Next::Stop)
        return;
    lock.Release();
    job.Close();

    MessageBox(u"コンバートが終了しました(Converte finished)", nullptr, MB_OK);
}
