#include "job_paths.h"

CString ProgramFolderOf(const CString& programPath)
{
    const int lastSlash = programPath.ReverseFind(u'/');
    return lastSlash >= 0 ? programPath.Left(lastSlash) : programPath;
}

CString BaseNameOf(const CString& moviePath)
{
    CString baseName = moviePath;
    const int lastDot = baseName.ReverseFind(u'.');
    if (lastDot >= 0)
        baseName = baseName.Left(lastDot);
    const int lastSlash = baseName.ReverseFind(u'/');
    if (lastSlash >= 0)
        baseName = baseName.Mid(lastSlash + 1);
    return baseName;
}

bool HoldsFolder(const CString& moviePath)
{
    return moviePath.Find(u'/') >= 0;
}

CString MovieFolderOf(const CString& moviePath)
{
    CString movieFolder = moviePath.Left(moviePath.ReverseFind(u'/'));
    if (movieFolder.IsEmpty() || movieFolder.Find(u'/') < 0)
        movieFolder += u'/';
    return movieFolder;
}

JobPaths JobPathsOf(const CString& programPath, const CString& moviePath)
{
    JobPaths paths;
    paths.programFolder = ProgramFolderOf(programPath);
    paths.moviePath = moviePath;
    paths.baseName = BaseNameOf(moviePath);
    paths.movieFolder = MovieFolderOf(moviePath);
    paths.workFolder = paths.movieFolder + u"/temp";
    paths.outputFile = OutputPath(paths);
    return paths;
}

CString SoundTrackPath(const JobPaths& paths)
{
    return paths.workFolder + u"/" + paths.baseName + u".wav";
}

CString FramesPattern(const JobPaths& paths)
{
    return paths.workFolder + u"/" + paths.baseName + u"%05d.png";
}

CString FirstFramePath(const JobPaths& paths)
{
    return paths.workFolder + u"/" + paths.baseName + u"00001.png";
}

CString OutputPath(const JobPaths& paths)
{
    return paths.movieFolder + u"/" + paths.baseName + u".mox";
}

CString PartialOutputPath(const JobPaths& paths)
{
    return paths.outputFile + u".part";
}

CString LocalPathOf(const CString& path, const CString& currentFolder)
{
    if (path.Find(u'/') == 0)
        return path;
    const bool endsInSlash = !currentFolder.IsEmpty() && currentFolder[currentFolder.GetLength() - 1] == u'/';
    return currentFolder + (endsInSlash ? u"" : u"/") + path;
}

CString FfmpegPath(const JobPaths& paths)
{
    return paths.programFolder + u"/ffmpeg";
}

CString FramepackPath(const JobPaths& paths)
{
    return paths.programFolder + u"/Framepack";
}
