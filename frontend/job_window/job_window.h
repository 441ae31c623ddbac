// The job window: where the command windows of the interpreter would show
// the tools at work, one window modal over its owner lists every command
// line and the tools' output as it comes; below the log, the step that runs,
// the time since the job began and the time it still needs, the tool's
// latest line and a bar of frames. The owner keeps repainting while the
// tools run but takes no input. 中止(Cancel), Esc or closing the window stop
// the job.
#pragma once

#include "commands.h"
#include "job_run.h"
#include "job_window_model.h"
#include "wintypes.h"

#include <atomic>
#include <chrono>
#include <memory>

// The face: job_window_qt.cpp on Linux, job_window_win32.cpp on Windows.
class JobWindowWidget;

class CJobWindow : public JobSteps {
public:
    // Shows the window over the owner (a window of the layer) at once; the
    // job's time starts now.
    explicit CJobWindow(HWND owner, JobClock clock = &std::chrono::steady_clock::now);
    ~CJobWindow() override;
    CJobWindow(const CJobWindow&) = delete;
    CJobWindow& operator=(const CJobWindow&) = delete;

    // A line of the job's own in the log.
    void LogNote(const CString& note) override;

    // Logs the command line, then deletes what it names, as a step of the
    // job: the window repaints meanwhile and 中止(Cancel) stops it. Nothing
    // is deleted once the job is cancelled.
    void Delete(const DeleteCommand& command) override;

    // Logs the command line, runs the tool to its end with its output in the
    // log, and returns its exit status: -1 when it was not started, did not
    // end by itself or was stopped by a cancel. The step is named in the
    // window while the tool runs.
    int Run(const ToolCommand& command, const char16_t* step) override;

    // Runs two tools side by side, to the end of both. The side tool's
    // output goes into the log under its own command line; the main tool's
    // comes below and drives the status line and the bar. A main tool that
    // fails stops the side tool, whose work nothing will use then.
    // sideNamedSound: the side tool's output named an audio stream (ffmpeg
    // lists the streams it reads), so it had sound to work on.
    Statuses RunSideBySide(const ToolCommand& side, const ToolCommand& main, const char16_t* step) override;

    // The user cancelled the job: the tools that ran are gone, and Run and
    // RunSideBySide start nothing more.
    bool Cancelled() const override;
    // Ends a cancelled job: 中止しました(Cancelled) goes into the log and the
    // window closes.
    void CloseCancelled();

    // The job ended well: the window closes.
    void Close();
    // A step failed: the log stays, and the user may now close the window.
    void ShowFailed();
    // Returns when the user has closed the window.
    void RunModalLoop();

    // For the tests: the window itself.
    HWND GetWidget() const;

private:
    // The face's model: the window's state lives there.
    JobWindowModel& Model() const;
    // Runs the clean-up while the window goes on; a cancel sets stop.
    void DeleteWhileShowing(const DeleteCommand& command, std::atomic<bool>& stop);

    std::unique_ptr<JobWindowWidget> window_;
};
