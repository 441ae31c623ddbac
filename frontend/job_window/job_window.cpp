// What CJobWindow does the same on both systems: the job's steps through
// ToolProcess and the model. Each face (job_window_qt.cpp,
// job_window_win32.cpp) brings the window, the clean-up's wait and the
// modal loop.
#include "job_window.h"

#include "job_steps_on_model.h"

#include <atomic>

void CJobWindow::LogNote(const CString& note)
{
    Model().LogNote(note.str());
}

void CJobWindow::Delete(const DeleteCommand& command)
{
    DeleteOnModel(Model(), command, [&](std::atomic<bool>& stop) { DeleteWhileShowing(command, stop); });
}

int CJobWindow::Run(const ToolCommand& command, const char16_t* step)
{
    return RunOnModel(Model(), command, step);
}

CJobWindow::Statuses CJobWindow::RunSideBySide(const ToolCommand& side, const ToolCommand& main, const char16_t* step)
{
    return RunSideBySideOnModel(Model(), side, main, step);
}

bool CJobWindow::Cancelled() const
{
    return Model().Cancelled();
}

void CJobWindow::CloseCancelled()
{
    Model().LogCancelled();
    Close();
}

void CJobWindow::Close()
{
    Model().Close();
}

void CJobWindow::ShowFailed()
{
    Model().ShowFailed();
}
