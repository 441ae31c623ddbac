// Reading the tools' output as it comes: cutting it into lines, decoding
// them for the job's log, and the frame counts that the progress bar shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One line of a tool's output, without its end. ffmpeg rewrites its
// progress report in place by ending it with '\r': such a line is
// replaceable, the next line takes its place in the log.
struct OutputLine {
    std::string bytes;
    bool replaceable = false;
};

// The longest line kept whole. A tool that writes on without a line end
// (a stuck progress report, binary junk) is shown in pieces of this size
// instead of growing the program's memory without end.
constexpr std::size_t kLongestLine = 8192;

// Cuts the bytes of one run into lines, however the chunks fall; a line
// longer than kLongestLine comes in pieces, never cut inside a UTF-8
// character. "\r\n", as Windows programs end their lines, is one line end;
// where a chunk ends between its two bytes, the line has gone out as a
// progress report (a report must show at once) and the '\n' is dropped.
class OutputLines {
public:
    std::vector<OutputLine> Feed(std::string_view chunk);
    // The last line when the output did not end with a line end.
    std::optional<OutputLine> Finish();

private:
    std::string pending_;
    // The last chunk ended with '\r': a '\n' that begins the next one is
    // the rest of its line end.
    bool carriageReturn_ = false;
};

// UTF-8 where the bytes are valid UTF-8 (ffmpeg, paths), otherwise the
// Shift_JIS (code page 932) of Framepack's own texts.
std::u16string DecodeToolText(std::string_view bytes);

// Frames the movie's duration promises (30 a second, once ffmpeg has named
// the duration) and frames done by the tool now running.
struct FrameProgress {
    int promised = 0;
    int done = 0;
};

// ffmpeg's "  Duration: 00:00:02.04, start: ..." gives the promised frames;
// its progress report "frame=   42 fps=..." and Framepack's
// "Converting ..." lines give the frames done.
void ReadProgressLine(FrameProgress& progress, std::string_view line);

// Frames at 30 a second for a duration of HH:MM:SS.ss; none for "N/A".
std::optional<int> PromisedFramesOf(std::string_view line);
// The count of ffmpeg's progress report.
std::optional<int> FramesWrittenOf(std::string_view line);

// Whether the line is one of ffmpeg's listing of an audio stream
// ("    Stream #0:1[0x2](und): Audio: aac ..."), of its input or its output.
bool NamesAnAudioStream(std::string_view line);
