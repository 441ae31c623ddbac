// The job window: where the command windows of the interpreter would show
// the tools at work, one window modal over its owner lists every command
// line and the tools' output as it comes, above a progress bar of frames.
// The owner keeps repainting while the tools run but takes no input.
#pragma once

#include "commands.h"

#include <memory>

class QWidget;
class JobWindowWidget;

class CJobWindow {
public:
    // Shows the window over the owner at once.
    explicit CJobWindow(QWidget* owner);
    ~CJobWindow();
    CJobWindow(const CJobWindow&) = delete;
    CJobWindow& operator=(const CJobWindow&) = delete;

    // Logs the command line, then deletes what it names.
    void Delete(const DeleteCommand& command);
    // Logs the command line, runs the tool to its end with its output in the
    // log, and returns its exit status (-1: not started or not ended by itself).
    int Run(const ToolCommand& command);

    // The job ended well: the window closes.
    void Close();
    // A step failed: the log stays, and the user may now close the window.
    void ShowFailed();
    // Returns when the user has closed the window.
    void RunModalLoop();

    // For the tests: the window itself.
    QWidget* GetWidget() const;

private:
    std::unique_ptr<JobWindowWidget> window_;
};
