/*
 * Runs the job's steps through ToolProcess and reports them to the model in order: command line
 * into the log, start, wait, end. After a cancel a step logs and starts nothing, and those that
 * run tools answer -1. What the model is given to stop a step refers to locals here, so the step
 * must be ended on the model before its function returns.
 */
#include "job_steps_on_model.h"

#include "tool_process.h"

void DeleteOnModel(JobWindowModel& model, const DeleteCommand& command,
                   const std::function<void(std::atomic<bool>& stop)>& deleteFiles)
{
    if (model.Cancelled())
        return;
    model.LogCommand(command.commandLine.str());
    std::atomic<bool> stop = false;
    model.StartCleanup(&stop);
    deleteFiles(stop);
    model.EndCleanup();
}

int RunOnModel(JobWindowModel& model, const ToolCommand& command, const char16_t* step)
{
    if (model.Cancelled())
        return -1;
    model.LogCommand(command.commandLine.str());
    ToolProcess tool(command, [&model](std::string_view chunk) { model.TakeOutput(chunk); });
    model.StartStep(step, {command.commandLine.str()}, [&tool] { tool.Stop(); });
    const int status = tool.Wait();
    model.EndStep(status);
    return status;
}

JobSteps::Statuses RunSideBySideOnModel(JobWindowModel& model, const ToolCommand& side, const ToolCommand& main,
                                        const char16_t* step)
{
    if (model.Cancelled())
        return {-1, -1, false};
    model.LogCommand(side.commandLine.str());
    // Marks the log's present end as the place for the side tool's lines, so it must come between
    // the two command lines.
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
