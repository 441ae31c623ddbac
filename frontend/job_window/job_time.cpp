/*
 * Turns frames done and time run into whole seconds left, and seconds into clock text. Both
 * estimates share the guard in TimeLeft and round up; ShownTimeLeft picks one by the number of
 * steps started and caps it at what it last gave.
 */
#include "job_time.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

std::optional<std::chrono::seconds> TimeLeft(std::chrono::milliseconds stepRan, int framesDone, int framesTotal)
{
    if (framesTotal <= 0 || framesDone <= 0 || stepRan < kFirstEstimate)
        return std::nullopt;
    if (framesDone >= framesTotal)
        return std::chrono::seconds(0);
    // In milliseconds, with 64 bits: a day of frames at a day a frame fits.
    const std::int64_t left = stepRan.count() * static_cast<std::int64_t>(framesTotal - framesDone) / framesDone;
    // Rounds up: 2 s for 3 of 10 frames leaves 4666 ms, shown as 5 s.
    return std::chrono::seconds((left + 999) / 1000);
}

std::optional<std::chrono::seconds> JobTimeLeftWhileSplitting(std::chrono::milliseconds stepRan, int framesDone,
                                                              int framesTotal)
{
    // Only the verdict counts here: past it framesDone is above zero, so the divisions below are
    // defined.
    if (!TimeLeft(stepRan, framesDone, framesTotal))
        return std::nullopt;
    // In milliseconds times kSplitsPerPacking, with 64 bits, so that nothing rounds.
    const std::int64_t ran = stepRan.count();
    const std::int64_t splitLeft =
        ran * std::max(framesTotal - framesDone, 0) * kSplitsPerPacking / framesDone;
    const std::int64_t packing = ran * static_cast<std::int64_t>(framesTotal) / framesDone;
    const std::int64_t unit = 1000 * kSplitsPerPacking;
    // 10 s for 100 of 300 frames: (400000 + 30000 + 19999) / 20000 gives 22 s, from 20 s of
    // splitting and 1.5 s of packing.
    return std::chrono::seconds((splitLeft + packing + unit - 1) / unit);
}

std::optional<std::chrono::seconds> ShownTimeLeft::Next(std::chrono::milliseconds stepRan, int framesDone,
                                                        int framesTotal)
{
    auto left = toolSteps_ == 1 ? JobTimeLeftWhileSplitting(stepRan, framesDone, framesTotal)
                                : TimeLeft(stepRan, framesDone, framesTotal);
    if (left && shown_ && *shown_ < *left)
        left = shown_;
    // A call without an estimate leaves the cap alone, so it carries over into the next step.
    if (left)
        shown_ = left;
    return left;
}

namespace {

std::u16string Digits(long long value, std::size_t width)
{
    const std::string digits = std::to_string(value);
    // Zeros fill up to the width, 7 at width 2 giving 07; the test keeps the unsigned difference
    // from wrapping for longer numbers.
    std::u16string text(digits.size() < width ? width - digits.size() : 0, u'0');
    text.append(digits.begin(), digits.end());
    return text;
}

} // namespace

std::u16string ClockText(std::chrono::seconds time)
{
    const auto total = static_cast<long long>(std::max<std::chrono::seconds::rep>(time.count(), 0));
    const long long hours = total / 3600;
    const long long minutes = total / 60 % 60;
    const long long seconds = total % 60;
    if (hours > 0)
        return Digits(hours, 1) + u":" + Digits(minutes, 2) + u":" + Digits(seconds, 2);
    return Digits(minutes, 1) + u":" + Digits(seconds, 2);
}
