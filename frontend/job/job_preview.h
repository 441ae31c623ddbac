// What the Settings dialog shows: one frame of the movie in the path box, at
// a tenth of its length, as the display will show it under the chosen
// settings. ffmpeg cuts the frame out with the frames step's own filter and
// Framepack packs it with the job's own option, so the preview is the job's
// frame, word for word; the .mox record is then widened as the display
// widens it.
#pragma once

#include "commands.h"
#include "frame_colours.h"
#include "job_paths.h"
#include "job_settings.h"
#include "temporary_folder.h"

#include <optional>
#include <string_view>

// The length of the movie that ffmpeg reports as it opens it.
std::optional<double> DurationIn(std::string_view ffmpegOutput);

// ffmpeg opening the movie to report what it holds.
ToolCommand MovieReportCommand(const JobPaths& paths, const CString& currentFolder);
// ffmpeg writing the one frame at that time, through the frames filter.
ToolCommand PreviewFrameCommand(const JobPaths& paths, const CString& currentFolder, const JobSettings& settings,
                                double seconds, const CString& picture);
// Framepack packing that picture with the settings' option.
ToolCommand PreviewPackCommand(const JobPaths& paths, const JobSettings& settings, const CString& picture,
                               const CString& mox);

class JobPreview {
public:
    JobPreview(const JobPaths& paths, const CString& currentFolder);

    // Makes the frame for these settings. ffmpeg runs again only when the
    // framing or the scaling changed; the picture levels need Framepack
    // alone. False when there is no frame to show (no movie, a tool failed).
    bool Update(const JobSettings& settings);
    const FrameRgb& frame() const { return frame_; }

private:
    bool Split(const JobSettings& settings);
    bool Pack(const JobSettings& settings);

    JobPaths paths_;
    CString currentFolder_;
    TemporaryFolder folder_;
    std::optional<double> seconds_;        // where the frame is taken, once known
    std::optional<JobSettings> splitFor_;  // the settings of the picture at hand
    FrameRgb frame_{};
};
