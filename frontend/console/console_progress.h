// The progress of Reelwright --convert on standard error: the job window's
// model shown as a line, not a window. On a terminal one line, redrawn in
// place: the movie, a bar, the frames and the window's own step text with
// its times. Elsewhere a line a step. With --json one JSON object a line.
#pragma once

#include "job_run.h"
#include "job_window_model.h"
#include "movie_job.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

enum class ProgressForm { Terminal, Lines, Json };

// The texts of the progress; write takes each whole, newline included.
class ConsoleProgress {
public:
    ConsoleProgress(ProgressForm form, std::function<void(const std::u16string&)> write);

    // What the model shows now, of the movie as it was given.
    void Show(const std::u16string& movie, const JobProgress& progress);
    // The movie's end: its result, why (for any but converted) and the .mox
    // written (converted only).
    void ShowEnd(const std::u16string& movie, MovieResult result, const std::u16string& message,
                 const std::u16string& output);

private:
    ProgressForm form_;
    std::function<void(const std::u16string&)> write_;
    std::u16string lastStep_;
    std::optional<std::chrono::steady_clock::time_point> lastJson_;
    bool lineOpen_ = false;
};

// The JSON text of a string, quotes included; everything past ASCII as
// \u escapes, so the line reads the same in any code page.
std::u16string JsonString(const std::u16string& text);
// The bar of the terminal line: done of total in `width` cells.
std::u16string BarText(int done, int total, int width);
