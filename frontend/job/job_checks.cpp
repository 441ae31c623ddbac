#include "job_checks.h"

#include "file_system.h"
#include "path_syntax.h"

namespace {

CString Naming(const char16_t* message, const CString& path)
{
    return message + CString(u": \"") + path + u"\"";
}

CString NamingWithCause(const char16_t* message, const CString& path, int error)
{
    return Naming(message, path) + u": " + ErrorText(error);
}

// What the job will write, checked before ffmpeg runs: otherwise ffmpeg
// fails on it with the bar full, and the user reads only which step failed.
CString RefusalOfPlaces(const JobPaths& paths)
{
    if (const int error = WriteErrorOf(paths.movieFolder); error != 0)
        return NamingWithCause(u"The movie folder cannot be written to", paths.movieFolder, error);
    const bool workFolderThere = PathExists(paths.workFolder);
    if (workFolderThere && !IsDirectory(paths.workFolder))
        return Naming(u"The work folder \"temp\" is a file, not a folder", paths.workFolder);
    if (const int error = WriteErrorOf(paths.workFolder); error != 0)
        return NamingWithCause(u"The work folder cannot be written to", paths.workFolder, error);
    // The frames' paths are the longest the job makes (.mox.part's name is
    // as long, in the shorter movie folder). They are measured in the work
    // folder also before the first job has made it: Windows counts the
    // whole path, "\\temp" included.
    if (!NameFitsIn(paths.workFolder, paths.baseName + u"00001.png"))
        return Naming(u"The movie's name is too long for the frames' names on this file system",
                      FirstFramePath(paths));
    // Renaming over it would work, but the user protected it.
    if (const int error = WriteErrorOf(paths.outputFile); error != 0)
        return NamingWithCause(u"The .mox file is write-protected", OutputPath(paths), error);
    return CString();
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
    return RefusalOfPlaces(paths);
}

CString RefusalOfHeldWork(const JobPaths& paths)
{
    return Naming(u"Another job is converting a movie of this name in the work folder",
                  paths.workFolder + FolderSeparatorText() + paths.baseName);
}

CString RefusalOfAnotherUsersLock(const CString& lockPath)
{
    return Naming(u"The work folder holds another user's lock file, which only that user can remove", lockPath);
}

CString NoteOfNoLocks(const JobPaths& paths)
{
    return Naming(u"The work folder's file system takes no locks: another job on this name would not be turned "
                  u"away",
                  paths.workFolder);
}
