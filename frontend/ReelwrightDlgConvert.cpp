// The conversion job: Convert turns the movie named in the path box into a
// .mox file beside it. ffmpeg splits the movie into frames and, side by
// side with that, a sound track in the work folder; Framepack packs them
// into a file beside the output, which takes the output's place only once
// it is whole. The job window shows the tools at work and lets the user
// cancel; the dialog takes no input until the job is over.
#include "ReelwrightDlg.h"

#include "job_checks.h"
#include "job_paths.h"
#include "job_run.h"
#include "job_settings.h"
#include "typed_path.h"
#include "file_system.h"
#include "job_window.h"
#include "settings_store.h"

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
    const CString currentFolder = GetCurrentDirectory();
    const bool withSound = m_withSoundCheck.SendMessage(BM_GETCHECK) == BST_CHECKED;
    // As the Settings dialog last left them; with no file, the defaults.
    const JobSettings settings = SettingsFromText(ReadSettingsFile());
    PreparedJob prepared = PrepareJob(programPath, moviePath, currentFolder, withSound, settings);
    if (!prepared.lock) {
        MessageBox(prepared.refusal.c_str(), u"Error", MB_OK);
        return;
    }

    CJobWindow job(GetSafeHwnd());
    const JobEnd end = RunJobSteps(job, *prepared.lock, prepared.paths, withSound, currentFolder, settings);
    switch (end.result) {
    case JobResult::Cancelled:
        job.CloseCancelled();
        return;
    case JobResult::Failed:
        // The job window keeps the log of the failed step readable behind
        // the message and until the user closes it; the claim on the base
        // name is gone already.
        job.ShowFailed();
        MessageBox(end.message.c_str(), u"Error", MB_OK);
        job.RunModalLoop();
        return;
    case JobResult::Converted:
        break;
    }
    job.Close();

    MessageBox(u"コンバートが終了しました(Converte finished)", nullptr, MB_OK);
}
