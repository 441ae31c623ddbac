// The picture and sound settings of a job, chosen in the Settings dialog
// and remembered between runs. Each has today's behaviour as its default:
// with the defaults, the job's commands are exactly those it always ran.
#pragma once

#include "cstring.h"

#include <string>
#include <string_view>
#include <vector>

// How the movie's picture fills the 96x64 frame. MiddleColumns is the job
// as it always was: 64 rows high and Framepack's cut of the middle 96
// columns, which leaves black bars beside a picture narrower than 3:2.
// Fill scales the picture until it covers 96x64 and cuts that around the
// centre, whatever its shape.
enum class Framing { MiddleColumns, FitWithBars, Stretch, Fill };
// How it is scaled down: ffmpeg's default scaler on the sRGB values, or in
// linear light, averaging the light that falls on each pixel, which keeps
// a fine pattern's brightness (one-pixel stripes of black and white stay
// 187, not 128) and never rings below black at a bright edge.
enum class Scaling { Default, LinearLight };
// How the 8-bit channels become 5 and 6 bits (Framepack's option).
enum class PictureLevels { Truncate, Round, OrderedDither, BlueNoise };
// The sound as it is, or brought to -16 LUFS for a small speaker.
enum class Loudness { AsItIs, ForSmallSpeaker };

struct JobSettings {
    Framing framing = Framing::MiddleColumns;
    Scaling scaling = Scaling::Default;
    PictureLevels levels = PictureLevels::Truncate;
    Loudness loudness = Loudness::AsItIs;
    // Triangular dither at the 8-bit step of the sound track.
    bool soundDither = false;
    // After a job that ended well, its own frames and sound track go (by the
    // clean-up's own rule), and the work folder with them once it is empty.
    // Off, the job keeps them, as it always did.
    bool removeWorkFiles = false;

    bool operator==(const JobSettings&) const = default;
};

// The filter chain of the frames step: "scale=-1:64" by default.
CString FramesFilterOf(const JobSettings& settings);
// The sound step's filter chain; empty with the defaults, when the step
// takes no -af at all.
CString SoundFilterOf(const JobSettings& settings);
// Framepack's option for the picture levels; empty for truncation.
CString ConverterOptionOf(const JobSettings& settings);

// The settings file's text: one "name=value" line a setting; the work
// files' line only when they are removed, so that a file of the older
// settings reads as it always did. Reading takes
// every line it knows and leaves every other setting at its default, so a
// damaged or older file never stops the program.
std::string SettingsText(const JobSettings& settings);
JobSettings SettingsFromText(std::string_view text);
