#include "job_checks.h"

#include "job_commands.h"
#include "file_system.h"

CString RefusalOf(const JobPaths& paths)
{
    // A path that ends in '/' or a name that is only an extension: the
    // clean-up would take every frame of the work folder.
    if (paths.baseName.IsEmpty())
        return u"No movie file in the movie path.";
    if (!PathExists(paths.moviePath))
        return u"Movie file not found.";
    if (!IsRegularFile(paths.moviePath))
        return u"The movie path is not a file.";
    if (!IsExecutableFile(FfmpegPath(paths)))
        return u"ffmpeg not found or not executable: " + FfmpegPath(paths);
    if (!IsExecutableFile(FramepackPath(paths)))
        return u"Framepack not found or not executable: " + FramepackPath(paths);
    return CString();
}
