// What the job window tells of time: the time a step still needs, judged
// from the frames done so far, and times as a clock shows them.
#pragma once

#include <chrono>
#include <optional>
#include <string>

// The time the step still needs when frames go on at the pace they went so
// far: the time the step has run for each frame done, for each frame left,
// rounded up to whole seconds. None while that cannot be judged: the total
// is not known, no frame is done yet, or the step has run for less than
// kFirstEstimate (a tool's start-up would weigh on the first frames).
std::optional<std::chrono::seconds> TimeLeft(std::chrono::milliseconds stepRan, int framesDone, int framesTotal);

constexpr std::chrono::seconds kFirstEstimate{1};

// The packing of a frame takes a twentieth of its splitting (ffmpeg decoding,
// scaling and writing it): Framepack packs a minute's 1800 frames in about
// 0.3 s, which ffmpeg takes about 6 s to split.
constexpr int kSplitsPerPacking = 20;

// The whole job's time left while the movie is split: the split's own time
// left, and the packing of every frame the movie promises at a
// kSplitsPerPacking-th of the split's pace. None while TimeLeft can judge nothing.
std::optional<std::chrono::seconds> JobTimeLeftWhileSplitting(std::chrono::milliseconds stepRan, int framesDone,
                                                              int framesTotal);

// The whole job's time left as the job window shows it, step after step:
// while the first tool step splits the movie, its own time left and the
// packing that follows; later, the step's own. An estimate that grows (a
// slower pace, a packing slower than judged) does not show: what the user
// reads only goes down.
class ShownTimeLeft {
public:
    void StepStarted() { ++toolSteps_; }
    // None while nothing can be judged.
    std::optional<std::chrono::seconds> Next(std::chrono::milliseconds stepRan, int framesDone, int framesTotal);

private:
    int toolSteps_ = 0;
    std::optional<std::chrono::seconds> shown_;
};

// 0:07, 12:34, 1:02:03.
std::u16string ClockText(std::chrono::seconds time);
