// A part of a movie: where it starts and how long it lasts. Both ffmpeg
// steps read the movie from the same instant for the same time, so frame n
// and sound block n still belong to one instant of the movie.
#pragma once

#include "cstring.h"

#include <chrono>
#include <optional>
#include <string_view>

struct JobRange {
    std::optional<std::chrono::milliseconds> start;   // from the movie's beginning when none
    std::optional<std::chrono::milliseconds> length;  // to the movie's end when none

    bool Whole() const { return !start && !length; }
    bool operator==(const JobRange&) const = default;
};

// A time as the user writes it: seconds ("90", "1.5") or [h:]mm:ss[.fff]
// ("1:30", "01:02:03.250"), at most three decimals (the millisecond).
// None for anything else, minutes or seconds of 60 and over after a ':'
// included.
std::optional<std::chrono::milliseconds> TimeOfText(std::u16string_view text);

// A time as ffmpeg's -ss and -t take it: seconds with three decimals, "1.500".
CString FfmpegTimeText(std::chrono::milliseconds time);
