#include "job_commands.h"

#include "path_syntax.h"

namespace {

CString Quoted(const CString& path)
{
    return u"\"" + path + u"\"";
}

// ffmpeg reads its image2 output name as a pattern; %% stands for a plain %.
CString AsPatternText(const CString& text)
{
    CString escaped;
    for (int i = 0; i < text.GetLength(); ++i)
        escaped += text[i] == u'%' ? CString(u"%%") : CString(std::u16string(1, text[i]));
    return escaped;
}

// ffmpeg's input is /dev/null: it has nothing to ask, and its "Press [q] to
// stop" would only tell the user of a key that does nothing.
constexpr const char16_t* kNoQuestions = u"-nostdin";

// The PNG encoder on threads of its own hands every tiny picture from
// thread to thread for more than encoding it costs: on one thread the
// frames step takes about a sixth less processor time, and the files are the
// same, byte for byte. The decoder keeps its threads.
constexpr const char16_t* kThreadsOption = u"-threads";
constexpr const char16_t* kOneEncoderThread = u"1";

}  // namespace

DeleteCommand SoundTrackCleanup(const JobPaths& paths)
{
    return {u"del " + Quoted(SoundTrackPath(paths)) + u" /q", paths.workFolder, paths.baseName, u".wav", false};
}

DeleteCommand FramesCleanup(const JobPaths& paths)
{
    return {u"del " + Quoted(paths.workFolder + FolderSeparatorText() + paths.baseName + u"*.png") + u" /q", paths.workFolder,
            paths.baseName, u".png", true};
}

ToolCommand SoundTrackCommand(const JobPaths& paths, const CString& currentFolder)
{
    return {FfmpegPath(paths) + u" -i " + Quoted(paths.moviePath) + u" -ac 1 -acodec pcm_u8 -ar 30720 "
                + Quoted(SoundTrackPath(paths)),
            FfmpegPath(paths),
            {kNoQuestions, u"-i", LocalPathOf(paths.moviePath, currentFolder), u"-ac", u"1", u"-acodec", u"pcm_u8",
             u"-ar", u"30720", LocalPathOf(SoundTrackPath(paths), currentFolder)}};
}

ToolCommand FramesCommand(const JobPaths& paths, const CString& currentFolder)
{
    const CString pattern =
        AsPatternText(LocalPathOf(paths.workFolder, currentFolder) + FolderSeparatorText() + paths.baseName) + u"%05d.png";
    return {FfmpegPath(paths) + u" -i " + Quoted(paths.moviePath) + u" -r 30 -vf scale=-1:64 -f image2 "
                + Quoted(FramesPattern(paths)),
            FfmpegPath(paths),
            {kNoQuestions, u"-i", LocalPathOf(paths.moviePath, currentFolder), u"-r", u"30", u"-vf", u"scale=-1:64",
             u"-f", u"image2", kThreadsOption, kOneEncoderThread, pattern}};
}

ToolCommand ConverterCommand(const JobPaths& paths, bool withSound, const CString& currentFolder)
{
    const CString framepack = FramepackPath(paths);
    const CString firstFrame = FirstFramePath(paths);
    const CString output = PartialOutputPath(paths);
    const CString soundTrack = SoundTrackPath(paths);
    const CString localFirstFrame = LocalPathOf(firstFrame, currentFolder);
    const CString localOutput = LocalPathOf(output, currentFolder);
    if (withSound)
        return {framepack + u" /video " + Quoted(firstFrame) + u" " + Quoted(output) + u" " + Quoted(soundTrack),
                framepack,
                {u"/video", localFirstFrame, localOutput, LocalPathOf(soundTrack, currentFolder)}};
    return {framepack + u" " + Quoted(firstFrame) + u" " + Quoted(output), framepack, {localFirstFrame, localOutput}};
}
