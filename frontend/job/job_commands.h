// The commands of a conversion job, in the order the job runs them: the
// sound track's and the frames' clean-up, ffmpeg for the sound track (with
// sound only) and for the frames, and Framepack. Each keeps the text of its
// command line as the interpreter would have been given it, for the log,
// with the paths as typed; the tools themselves get every path absolute
// (LocalPathOf, from the current folder), ffmpeg -nostdin first, and the
// frames' encoder one thread and a quick deflate (-threads 1
// -compression_level 1 before the frames' name).
#pragma once

#include "job_paths.h"
#include "commands.h"
#include "job_range.h"
#include "job_settings.h"

// del "work folder/base.wav" /q
DeleteCommand SoundTrackCleanup(const JobPaths& paths);
// del "work folder/base*.png" /q
DeleteCommand FramesCleanup(const JobPaths& paths);
// The settings put their filters and option into the commands below; with
// the defaults the commands are the ones shown.
// A part of the movie puts "-ss start" and "-t length" before the movie in
// both ffmpeg commands, the same in each; the whole movie puts nothing.
// program folder/ffmpeg -i "movie" -ac 1 -acodec pcm_u8 -ar 30720 "work folder/base.wav"
ToolCommand SoundTrackCommand(const JobPaths& paths, const CString& currentFolder, const JobSettings& settings = {},
                              const JobRange& range = {});
// program folder/ffmpeg -i "movie" -r 30 -vf scale=-1:64 -f image2 "work folder/base%05d.png"
ToolCommand FramesCommand(const JobPaths& paths, const CString& currentFolder, const JobSettings& settings = {},
                          const JobRange& range = {});
// program folder/Framepack [/video] "first frame" "movie folder/base.mox.part" ["sound track"]
ToolCommand ConverterCommand(const JobPaths& paths, bool withSound, const CString& currentFolder,
                             const JobSettings& settings = {});
