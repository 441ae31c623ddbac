#include "job_time.h"

std::optional<std::chrono::seconds> TimeLeft(std::chrono::milliseconds stepRan, int framesDone, int framesTotal)
{
    if (framesTotal <= 0 || framesDone <= 0 || stepRan < kFirstEstimate)
        return std::nullopt;
    if (framesDone >= framesTotal)
        return std::chrono::seconds(0);
    // In milliseconds, with 64 bits: a day of frames at a day a frame fits.
    const std::int64_t left = stepRan.count() * static_cast<std::int64_t>(framesTotal - framesDone) / framesDone;
    return std::chrono::seconds((left + 999) / 1000);
}

QString ClockText(std::chrono::seconds time)
{
    const auto total = static_cast<long long>(std::max<std::chrono::seconds::rep>(time.count(), 0));
    const long long hours = total / 3600;
    const long long minutes = total / 60 % 60;
    const long long seconds = total % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
}
