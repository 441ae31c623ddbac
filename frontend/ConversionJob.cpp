// The conversion job: Convert turns the movie named in the path box into a
// .mox file beside it. ffmpeg splits the movie into frames (and, with sound,
// a sound track) in the work folder, Framepack packs them; the job window
// shows both at work, and the dialog takes no input until the job is over.
#include "ReelwrightDlg.h"

#include "job_checks.h"
#include "job_commands.h"
#include "job_paths.h"
#include "file_system.h"
#include "job_window.h"

namespace {

// The job window keeps the log of the failed step readable behind the
// message and until the user closes it.
void ReportFailedStep(CWnd& owner, CJobWindow& job, const char16_t* message)
{
    job.ShowFailed();
    owner.MessageBox(message, u"Error", MB_OK);
    job.RunModalLoop();
}

}  // namespace

void CReelwrightDlg::OnBnClickedConvert()
{
    CString moviePath;
    m_moviePathEdit.GetWindowText(moviePath);
    const CString programPath = GetModuleFileName();

    if (!HoldsFolder(moviePath)) {
        MessageBox(u"Invalid movie path.", u"Error", MB_OK);
        return;
    }
    const JobPaths paths = JobPathsOf(programPath, moviePath);
    if (const CString refusal = RefusalOf(paths); !refusal.IsEmpty()) {
        MessageBox(refusal.c_str(), u"Error", MB_OK);
        return;
    }

    CreateDirectory(paths.workFolder);

    const bool withSound = m_withSoundCheck.SendMessage(BM_GETCHECK) == BST_CHECKED;
    CJobWindow job(GetSafeHwnd());
    job.Delete(SoundTrackCleanup(paths));
    job.Delete(FramesCleanup(paths));
    // A movie without sound makes ffmpeg end with an error here, and the
    // converter then writes silence. An ffmpeg that did not end by itself
    // (killed, crashed) may have left a cut-off sound track: that job fails.
    if (withSound && job.Run(SoundTrackCommand(paths)) == -1) {
        ReportFailedStep(*this, job, u"The sound step (ffmpeg) failed.");
        return;
    }
    if (job.Run(FramesCommand(paths)) != 0) {
        ReportFailedStep(*this, job, u"The frames step (ffmpeg) failed.");
        return;
    }
    if (job.Run(ConverterCommand(paths, withSound)) != 0) {
        ReportFailedStep(*this, job, u"The converter step (Framepack) failed.");
        return;
    }
    if (!IsRegularFile(OutputPath(paths))) {
        ReportFailedStep(*this, job, u"The converter step (Framepack) wrote no .mox file.");
        return;
    }
    job.Close();

    MessageBox(u"コンバートが終了しました(Converte finished)", nullptr, MB_OK);
}
