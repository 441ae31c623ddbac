// What CJobWindow does the same on both systems: the job's steps through
// ToolProcess and the model. Each face (job_window_qt.cpp,
// job_window_win32.cpp) brings the window, the clean-up's wait and the
// modal loop.
#include "job_window.h"

#include "tool_process.h"

#include <atomic>

void CJobWindow::LogNote(const CString& note)
{
    Model().LogNote(note.str());
}

void CJobWindow::Delete(const DeleteCommand& command)
{
    JobWindowModel& model = Model();
    if (model.Cancelled())
        return;
    model.LogCommand(command.commandLine.str());
    std::atomic<bool> stop = false;
    model.StartCleanup(&stop);
    DeleteWhileShowing(command, stop);
    model.EndCleanup();
}

int CJobWindow::Run(const ToolCommand& command, const char16_t* step)
{
    JobWindowModel& model = Model();
    if (model.Cancelled())
        return -1;
    model.LogCommand(command.commandLine.str());
    ToolProcess tool(command, [&model](std::string_view chunk) { model.TakeOutput(chunk); });
    model.StartStep(step, {command.commandLine.str()}, [&tool] { tool.Stop(); });
    const int status = tool.Wait();
    model.EndStep(status);
    return status;
}

CJobWindow::Statuses CJobWindow::RunSideBySide(const ToolCommand& side, const ToolCommand& main, const char16_t* step)
{
    JobWindowModel& model = Model();
    if (model.Cancelled())
        return {-1, -1, false};
    model.LogCommand(side.commandLine.str());
    model.StartSideSection();
    model.LogCommand(main.commandLine.str());
    ToolProcess sideTool(side, [&model](std::string_view chunk) { model.TakeSideOutput(chunk); });
    ToolProcess mainTool(main, [&model](std::string_view chunk) { model.TakeOutput(chunk); });
    model.StartStep(step, {side.commandLine.str(), main.commandLine.str()}, [&] {
        sideTool.Stop();
        mainTool.Stop();
    });
    const int mainStatus = mainTool.Wait();
    if (mainStatus != 0)
        sideTool.Stop();
    const int sideStatus = sideTool.Wait();
    model.EndSideSection(sideStatus);
    model.EndStep(mainStatus);
    return {sideStatus, mainStatus, model.SideNamedSound()};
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
