#include "job_commands.h"

#include "path_syntax.h"

#include <vector>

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

// ffmpeg deflates PNG files at zlib's level 6 unless told; the job's frames
// are read once, by Framepack, and level 1 spends about a twelfth less
// processor time on the whole job for frames an eighth larger, with the
// same pixels and so the same .mox. Stored frames (level 0) would be five
// to six times larger, a few gigabytes in the work folder for a feature film.
constexpr const char16_t* kCompressionOption = u"-compression_level";
constexpr const char16_t* kQuickDeflate = u"1";

// ffmpeg numbers the frames from 00001 and goes on to six digits and more
// past 99999; what has fewer digits or anything else there is not a frame.
constexpr int kLeastFrameDigits = 5;

// The range as options of the input: ffmpeg seeks before it decodes and
// counts the output's time from the start, so the first frame and the first
// sound block are both the start's instant.
std::vector<CString> RangeOptions(const JobRange& range)
{
    std::vector<CString> options;
    if (range.start)
        options.insert(options.end(), {u"-ss", FfmpegTimeText(*range.start)});
    if (range.length)
        options.insert(options.end(), {u"-t", FfmpegTimeText(*range.length)});
    return options;
}

CString RangeText(const JobRange& range)
{
    CString text;
    for (const CString& option : RangeOptions(range))
        text += u" " + option;
    return text;
}

// ffmpeg's arguments up to the movie: -nostdin, the range, -i and the movie.
std::vector<CString> InputArguments(const JobPaths& paths, const CString& currentFolder, const JobRange& range)
{
    std::vector<CString> arguments{kNoQuestions};
    for (const CString& option : RangeOptions(range))
        arguments.push_back(option);
    arguments.insert(arguments.end(), {u"-i", LocalPathOf(paths.moviePath, currentFolder)});
    return arguments;
}

}  // namespace

DeleteCommand SoundTrackCleanup(const JobPaths& paths)
{
    return {u"del " + Quoted(SoundTrackPath(paths)) + u" /q", paths.workFolder, paths.baseName, u".wav", 0};
}

DeleteCommand FramesCleanup(const JobPaths& paths)
{
    return {u"del " + Quoted(paths.workFolder + FolderSeparatorText() + paths.baseName + u"*.png") + u" /q",
            paths.workFolder, paths.baseName, u".png", kLeastFrameDigits};
}

ToolCommand SoundTrackCommand(const JobPaths& paths, const CString& currentFolder, const JobSettings& settings,
                              const JobRange& range)
{
    const CString filter = SoundFilterOf(settings);
    const CString filterText = filter.IsEmpty() ? CString() : u" -af " + filter;
    ToolCommand command{FfmpegPath(paths) + RangeText(range) + u" -i " + Quoted(paths.moviePath) + filterText
                            + u" -ac 1 -acodec pcm_u8 -ar 30720 " + Quoted(SoundTrackPath(paths)),
                        FfmpegPath(paths), InputArguments(paths, currentFolder, range)};
    if (!filter.IsEmpty())
        command.arguments.insert(command.arguments.end(), {u"-af", filter});
    command.arguments.insert(command.arguments.end(), {u"-ac", u"1", u"-acodec", u"pcm_u8", u"-ar", u"30720",
                                                       LocalPathOf(SoundTrackPath(paths), currentFolder)});
    return command;
}

ToolCommand FramesCommand(const JobPaths& paths, const CString& currentFolder, const JobSettings& settings,
                          const JobRange& range)
{
    const CString filter = FramesFilterOf(settings);
    const CString pattern =
        AsPatternText(LocalPathOf(paths.workFolder, currentFolder) + FolderSeparatorText() + paths.baseName)
        + u"%05d.png";
    ToolCommand command{FfmpegPath(paths) + RangeText(range) + u" -i " + Quoted(paths.moviePath) + u" -r 30 -vf "
                            + filter + u" -f image2 " + Quoted(FramesPattern(paths)),
                        FfmpegPath(paths), InputArguments(paths, currentFolder, range)};
    command.arguments.insert(command.arguments.end(), {u"-r", u"30", u"-vf", filter, u"-f", u"image2", kThreadsOption,
                                                       kOneEncoderThread, kCompressionOption, kQuickDeflate, pattern});
    return command;
}

ToolCommand ConverterCommand(const JobPaths& paths, bool withSound, const CString& currentFolder,
                             const JobSettings& settings)
{
    const CString framepack = FramepackPath(paths);
    const CString firstFrame = FirstFramePath(paths);
    const CString output = PartialOutputPath(paths);
    const CString soundTrack = SoundTrackPath(paths);
    ToolCommand command{framepack, framepack, {}};
    const auto add = [&command](const CString& shown, const CString& given) {
        command.commandLine += u" " + shown;
        command.arguments.push_back(given);
    };
    if (const CString option = ConverterOptionOf(settings); !option.IsEmpty())
        add(option, option);
    if (withSound)
        add(u"/video", u"/video");
    add(Quoted(firstFrame), LocalPathOf(firstFrame, currentFolder));
    add(Quoted(output), LocalPathOf(output, currentFolder));
    if (withSound)
        add(Quoted(soundTrack), LocalPathOf(soundTrack, currentFolder));
    return command;
}
