// The job's steps run through ToolProcess and shown by a JobWindowModel:
// what the job window and the console's job (Reelwright --convert) do
// alike. Each brings its own face for the model and its own way of
// waiting for the clean-up.
#pragma once

#include "commands.h"
#include "job_run.h"
#include "job_window_model.h"

#include <atomic>
#include <functional>

// Logs the command line, then deletes what it names: deleteFiles runs the
// clean-up, which stops as soon as its flag is set (a cancel). Nothing is
// deleted once the job is cancelled.
void DeleteOnModel(JobWindowModel& model, const DeleteCommand& command,
                   const std::function<void(std::atomic<bool>& stop)>& deleteFiles);
int RunOnModel(JobWindowModel& model, const ToolCommand& command, const char16_t* step);
JobSteps::Statuses RunSideBySideOnModel(JobWindowModel& model, const ToolCommand& side, const ToolCommand& main,
                                        const char16_t* step);
