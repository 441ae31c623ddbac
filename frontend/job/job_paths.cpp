/*
 * Cuts a movie path and the program's own path into the folders and the base name a job needs, and
 * builds its file names by joining those parts. JobPathsOf fills the struct that the naming
 * functions then read. No path is looked up on disk here, so a name says nothing about whether its
 * file exists.
 */
#include "job_paths.h"

#include "path_syntax.h"

CString ProgramFolderOf(const CString& programPath)
{
    const int lastSlash = programPath.ReverseFind(FolderSeparator());
    return lastSlash >= 0 ? programPath.Left(lastSlash) : programPath;
}

CString BaseNameOf(const CString& moviePath)
{
    // The extension is looked for in the file's own name only: a '.' in a
    // folder's name (v1.2/clip) is no extension of the movie.
    CString baseName = moviePath;
    // Without a separator the whole text is the name, and without a dot nothing is cut: a/b.c.mp4
    // gives b.c.
    const int lastSlash = baseName.ReverseFind(FolderSeparator());
    if (lastSlash >= 0)
        baseName = baseName.Mid(lastSlash + 1);
    const int lastDot = baseName.ReverseFind(u'.');
    if (lastDot >= 0)
        baseName = baseName.Left(lastDot);
    return baseName;
}

bool HoldsFolder(const CString& moviePath)
{
    return moviePath.Find(FolderSeparator()) >= 0;
}

CString MovieFolderOf(const CString& moviePath)
{
    CString movieFolder = moviePath.Left(moviePath.ReverseFind(FolderSeparator()));
    // For clips/a.mp4 the cut leaves clips, which becomes clips/.
    if (movieFolder.IsEmpty() || movieFolder.Find(FolderSeparator()) < 0)
        movieFolder += FolderSeparator();
    return movieFolder;
}

JobPaths JobPathsOf(const CString& programPath, const CString& moviePath)
{
    JobPaths paths;
    paths.programFolder = ProgramFolderOf(programPath);
    paths.moviePath = moviePath;
    paths.baseName = BaseNameOf(moviePath);
    paths.movieFolder = MovieFolderOf(moviePath);
    paths.workFolder = paths.movieFolder + FolderSeparatorText() + u"temp";
    // Comes last because OutputPath reads the movie folder and the base name set above.
    paths.outputFile = OutputPath(paths);
    return paths;
}

CString SoundTrackPath(const JobPaths& paths)
{
    return paths.workFolder + FolderSeparatorText() + paths.baseName + u".wav";
}

CString FramesPattern(const JobPaths& paths)
{
    return paths.workFolder + FolderSeparatorText() + paths.baseName + u"%05d.png";
}

CString FirstFramePath(const JobPaths& paths)
{
    return paths.workFolder + FolderSeparatorText() + paths.baseName + u"00001.png";
}

CString OutputPath(const JobPaths& paths)
{
    return paths.movieFolder + FolderSeparatorText() + paths.baseName + u".mox";
}

CString PartialOutputPath(const JobPaths& paths)
{
    // Built on outputFile, not on OutputPath, so that it follows when the job points outputFile at
    // a link's target.
    return paths.outputFile + u".part";
}

CString LocalPathOf(const CString& path, const CString& currentFolder)
{
    if (IsAbsolutePath(path))
        return path;
    // A current folder of / already ends in the separator; clips/a.mp4 then becomes /clips/a.mp4,
    // not //clips/a.mp4.
    const bool endsInSlash =
        !currentFolder.IsEmpty() && currentFolder[currentFolder.GetLength() - 1] == FolderSeparator();
    return currentFolder + (endsInSlash ? CString() : FolderSeparatorText()) + path;
}

CString FfmpegPath(const JobPaths& paths)
{
    return paths.programFolder + FolderSeparatorText() + u"ffmpeg" + ProgramFileSuffix();
}

CString FramepackPath(const JobPaths& paths)
{
    return paths.programFolder + FolderSeparatorText() + u"Framepack" + ProgramFileSuffix();
}
