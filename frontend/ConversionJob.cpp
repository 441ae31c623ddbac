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
#include "file_system.h"
#include "job_window.h"
#include "work_lock.h"

namespace {

constexpr const char16_t* kSoundAndFramesStep = u"音声とフレーム(Sound and frames)";
constexpr const char16_t* kFramesStep = u"フレーム(Frames)";
constexpr const char16_t* kPackingStep = u"パック(Packing)";

// The job window keeps the log of the failed step readable behind the
// message and until the user closes it.
void ReportFailedStep(CWnd& owner, CJobWindow& job, const CString& message)
{
    job.ShowFailed();
    owner.MessageBox(message.c_str(), u"Error", MB_OK);
    job.RunModalLoop();
}

}  // namespace

void CReelwrightDlg::OnBnClickedConvert()
{
    CString moviePath;
    m_moviePathEdit.GetWindowText(moviePath);
    const CString programPath = GetModuleFileName();

    if (!HoldsFolder(moviePath)) {
        MessageBox(RefusalOfPathWithoutFolder(moviePath).c_str(), u"Error", MB_OK);
        return;
    }
    const JobPaths paths = JobPathsOf(programPath, moviePath);
    if (const CString refusal = RefusalOf(paths); !refusal.IsEmpty()) {
        MessageBox(refusal.c_str(), u"Error", MB_OK);
        return;
    }

    CreateDirectory(paths.workFolder);
    // Held until the handler returns. Where no lock file can be made, the
    // job cannot change the work folder either, and goes on to fail there.
    const WorkLock lock = WorkLock::Take(paths.workFolder, paths.baseName);
    if (lock.outcome() == WorkLock::Outcome::Held) {
        MessageBox(RefusalOfHeldWork(paths).c_str(), u"Error", MB_OK);
        return;
    }

    const CString currentFolder = GetCurrentDirectory();
    const bool withSound = m_withSoundCheck.SendMessage(BM_GETCHECK) == BST_CHECKED;
    CJobWindow job(GetSafeHwnd());
    job.Delete(SoundTrackCleanup(paths));
    job.Delete(FramesCleanup(paths));

    // The sound track and the frames are independent: ffmpeg writes them
    // side by side. A movie without sound makes the sound step end with an
    // error, and the converter then writes silence. A sound step that did
    // not end by itself (killed, crashed) may have left a cut-off track:
    // that job fails.
    CJobWindow::Statuses split{0, 0};
    if (withSound)
        split = job.RunSideBySide(SoundTrackCommand(paths, currentFolder), FramesCommand(paths, currentFolder),
                                  kSoundAndFramesStep);
    else
        split.main = job.Run(FramesCommand(paths, currentFolder), kFramesStep);
    if (job.Cancelled()) {
        job.CloseCancelled();
        return;
    }
    if (split.main != 0) {
        ReportFailedStep(*this, job, u"The frames step (ffmpeg) failed.");
        return;
    }
    if (split.side == -1) {
        ReportFailedStep(*this, job, u"The sound step (ffmpeg) failed.");
        return;
    }

    // Whatever happens to the converter step, the earlier .mox stays where
    // it is until a whole new one takes its place.
    const CString partial = PartialOutputPath(paths);
    const int packed = job.Run(ConverterCommand(paths, withSound, currentFolder), kPackingStep);
    if (job.Cancelled()) {
        DeleteFile(partial);
        job.CloseCancelled();
        return;
    }
    if (packed != 0) {
        DeleteFile(partial);
        ReportFailedStep(*this, job, u"The converter step (Framepack) failed.");
        return;
    }
    if (!IsRegularFile(partial)) {
        ReportFailedStep(*this, job, u"The converter step (Framepack) wrote no .mox file.");
        return;
    }
    if (const int error = MoveFileOver(partial, OutputPath(paths)); error != 0) {
        DeleteFile(partial);
        ReportFailedStep(*this, job,
                         u"The converter step (Framepack) could not put the .mox in its place: \"" + OutputPath(paths)
                             + u"\": " + ErrorText(error));
        return;
    }
    job.Close();

    MessageBox(u"コンバートが終了しました(Converte finished)", nullptr, MB_OK);
}
