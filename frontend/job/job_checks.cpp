#include "job_checks.h"

#include "file_system.h"
#include "path_syntax.h"

namespace {

CString Naming(const char16_t* message, const CString& path)
{
    return message + CString(u": \"") + path + u"\"";
}

}  // namespace

// The dialog's own words stand whole on the first line; the path follows.
CString RefusalOfPathWithoutFolder(const CString& moviePath)
{
    return u"Invalid movie path.\n\"" + moviePath + u"\"";
}

CString RefusalOf(const JobPaths& paths)
{
    // A path that ends in '/' or a name that is only an extension: the
    // clean-up would take every frame of the work folder.
    if (paths.baseName.IsEmpty())
        return Naming(u"No movie file in the movie path", paths.moviePath);
    if (!PathExists(paths.moviePath))
        return Naming(u"Movie file not found", paths.moviePath);
    if (!IsRegularFile(paths.moviePath))
        return Naming(u"The movie path is not a file", paths.moviePath);
    if (!IsExecutableFile(FfmpegPath(paths)))
        return Naming(u"ffmpeg not found or not executable", FfmpegPath(paths));
    if (!IsExecutableFile(FramepackPath(paths)))
        return Naming(u"Framepack not found or not executable", FramepackPath(paths));
    return CString();
}

CString RefusalOfHeldWork(const JobPaths& paths)
{
    return Naming(u"Another job is converting a movie of this name in the work folder",
                  paths.workFolder + FolderSeparatorText() + paths.baseName);
}
