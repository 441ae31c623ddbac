// What the Settings dialog shows: one frame of the movie in the path box, at
// a tenth of its length or another moment the user picks, as the display
// will show it under the chosen settings. ffmpeg cuts the frame out with the frames step's own filter and
// Framepack packs it with the job's own option, so the preview is the job's
// frame, word for word; the .mox record is then widened as the display
// widens it.
#pragma once

#include "commands.h"
#include "frame_colours.h"
#include "job_paths.h"
#include "job_range.h"
#include "job_settings.h"
#include "temporary_folder.h"

#include <optional>
#include <string_view>

// The length of the movie that ffmpeg reports as it opens it.
std::optional<double> DurationIn(std::string_view ffmpegOutput);

// ffmpeg opening the movie to report what it holds.
ToolCommand MovieReportCommand(const JobPaths& paths, const CString& currentFolder);
// The framings and scalings a preview can show, each a picture of its own.
constexpr int kPreviewPictures = 8;
// Which of them the settings show.
int PreviewPictureOf(const JobSettings& settings);
// The name of picture k in the folder; it carries frame number 1, so that
// Framepack reads it as the first frame of a sequence of one.
CString PreviewPicturePath(const CString& folder, int k);
// ffmpeg writing the frame at that time once for every framing and
// scaling, each through the frames filter of those settings: one run, so
// that any later change of the settings needs Framepack alone. Each picture
// is an output of its own with its own filter, as the frames step's one
// output is, from the stream ffmpeg picks for it as for the frames step:
// each filter gets the decoded frame in the movie's own format. Branches
// of one filter graph would share one format, the float RGB that linear
// light asks for, and ffmpeg's default scaler would then make another
// picture than the job's.
ToolCommand PreviewFramesCommand(const JobPaths& paths, const CString& currentFolder, double seconds,
                                 const CString& folder);
// Framepack packing that picture with the settings' option.
ToolCommand PreviewPackCommand(const JobPaths& paths, const JobSettings& settings, const CString& picture,
                               const CString& mox);

// A moment of the movie, in tenths of a second from its start, as the
// Settings dialog names it: "0:00.3", "1:05.0", "1:02:03.4".
CString MomentText(int tenthsOfSecond);
// The last moment a frame can be taken at in a movie of that length: the
// last whole tenth of a second before its end.
int LastMomentOf(double durationSeconds);

class JobPreview {
public:
    JobPreview(const JobPaths& paths, const CString& currentFolder);

    // Makes the frame for these settings. ffmpeg runs once, for every
    // framing and scaling; each change after that needs Framepack alone.
    // False when there is no frame to show (no movie, a tool failed).
    bool Update(const JobSettings& settings);
    // Whether ffmpeg has cut the pictures, so that Update needs Framepack alone.
    bool Ready() const { return splitAt_.has_value() && splitAt_ == Moment(); }
    // Where in the movie the frame is taken, in tenths of a second: a tenth
    // of its length until one is chosen; a new place needs ffmpeg again at
    // the next Update.
    int Moment() const;
    // Taken into FirstMoment to LastMoment once the movie's length is known.
    void SetMoment(int tenthsOfSecond);
    // A part of the movie, as a queue's row names it: the frame is taken
    // inside it, at its start until the user picks another moment, and the
    // .mox's length is the part's.
    void SetPart(const JobRange& part) { part_ = part; }
    // The first moment there is: the part's start, rounded up to a tenth.
    int FirstMoment() const;
    // What the job will convert, in seconds, once the movie's length is
    // known: the part where one is set, the movie otherwise.
    std::optional<double> ConvertedDuration() const;
    // The last moment there is, once the first Update has learnt the
    // movie's length.
    std::optional<int> LastMoment() const;
    // The movie's length in seconds, once the first Update has learnt it
    // (0 where ffmpeg told none).
    std::optional<double> Duration() const { return duration_; }
    const FrameRgb& frame() const { return frame_; }

private:
    void LearnDuration();
    bool Split(int tenthsOfSecond);
    bool Pack(const JobSettings& settings);

    JobPaths paths_;
    CString currentFolder_;
    TemporaryFolder folder_;
    std::optional<double> duration_;       // the movie's length, once known
    std::optional<int> chosen_;            // where the user put the frame
    std::optional<int> splitAt_;           // where the pictures there were taken
    JobRange part_;
    FrameRgb frame_{};
};
