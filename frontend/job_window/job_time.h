// What the job window tells of time: the time a step still needs, judged
// from the frames done so far, and times as a clock shows them.
#pragma once

#include <QString>

#include <chrono>
#include <optional>

// The time the step still needs when frames go on at the pace they went so
// far: the time the step has run for each frame done, for each frame left,
// rounded up to whole seconds. None while that cannot be judged: the total
// is not known, no frame is done yet, or the step has run for less than
// kFirstEstimate (a tool's start-up would weigh on the first frames).
std::optional<std::chrono::seconds> TimeLeft(std::chrono::milliseconds stepRan, int framesDone, int framesTotal);

constexpr std::chrono::seconds kFirstEstimate{1};

// 0:07, 12:34, 1:02:03.
QString ClockText(std::chrono::seconds time);
