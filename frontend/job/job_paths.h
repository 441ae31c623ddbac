// The values a conversion job derives from the movie path and from the
// program's own location, and the names of the files the job works with.
// Plain text work on UTF-16 CStrings; the folders of a path are separated
// by the system's separator (path_syntax.h), written '/' below.
#pragma once

#include "cstring.h"

struct JobPaths {
    CString programFolder;  // where ffmpeg and Framepack lie
    CString moviePath;      // exactly as typed
    CString baseName;       // the movie's name without folder and extension
    CString movieFolder;    // where the .mox file goes
    CString workFolder;     // movie folder + "/temp": the frames and the sound track
    // The file the new .mox replaces: the output path, or, where that is a
    // link, the file the link points to, so that the link stays a link.
    // JobPathsOf sets it to the output path; the job follows the links.
    CString outputFile;
};

// The program file's path cut before its last '/'; unchanged when it holds none.
CString ProgramFolderOf(const CString& programPath);

// The movie file's own name (what follows the last '/'), cut before its
// last '.': only the last extension goes, and a '.' in a folder's name is
// not taken for one.
CString BaseNameOf(const CString& moviePath);

// A movie path is taken only when it holds a '/'.
bool HoldsFolder(const CString& moviePath);

// The movie path cut before its last '/'; a '/' is appended when that is
// empty or holds no '/' itself, so /clip.mp4 lies in the folder "/".
// The movie path must hold a '/'.
CString MovieFolderOf(const CString& moviePath);

// Every value of the job; the movie path must hold a '/'.
JobPaths JobPathsOf(const CString& programPath, const CString& moviePath);

// The job's files, each the plain concatenation of its parts.
CString SoundTrackPath(const JobPaths& paths);   // work folder/base.wav
CString FramesPattern(const JobPaths& paths);    // work folder/base%05d.png
CString FirstFramePath(const JobPaths& paths);   // work folder/base00001.png
CString OutputPath(const JobPaths& paths);       // movie folder/base.mox
// Where Framepack writes the .mox; the job puts it over the output file only
// once Framepack has ended well, so the output path always holds a whole
// .mox: the earlier one until then. Beside the output file, on its file system.
CString PartialOutputPath(const JobPaths& paths);  // output file + .part

// A path as the tools are given it: absolute, the current folder in front
// of a relative one. ffmpeg reads a relative path such as "http://host/a.mp4"
// or "ab:c/a.mp4" as an address or a protocol, and Framepack takes one such
// as "-clips/a.png" for an option; an absolute path is only ever a file.
CString LocalPathOf(const CString& path, const CString& currentFolder);

// The tools, looked up in the program folder.
CString FfmpegPath(const JobPaths& paths);       // program folder/ffmpeg
CString FramepackPath(const JobPaths& paths);    // program folder/Framepack
