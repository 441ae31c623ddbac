#include "converter_run.h"

#include "console_texts.h"
#include "decoded_picture.h"
#include "file_operations.h"
#include "frame_naming.h"
#include "frame_packing.h"
#include "console.h"
#include "win_file.h"
#include "sound_track.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string_view>

namespace {

enum class Option { None, Help, Video, Round, Dither, BlueNoise };

// The option words are ASCII, so their letter case is folded as ASCII: a
// locale's own rules (Turkish pairs i with a dotted capital I) must not
// decide whether "/video" is an option.
char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool beginsWithWord(std::string_view argument, std::string_view upperWord)
{
    if (argument.size() < upperWord.size())
        return false;
    for (std::size_t i = 0; i < upperWord.size(); ++i) {
        if (asciiUpper(argument[i]) != upperWord[i])
            return false;
    }
    return true;
}

// The option words, tried in this order; an argument that begins with one
// (in any letter case) matches it. The words for the level step begin with
// none of the older words, so every older command line keeps its meaning
// but for these words, which it ignored.
Option optionOf(std::string_view word)
{
    struct Entry {
        std::string_view word;
        Option option;
    };
    static constexpr Entry kOptions[] = {{"HELP", Option::Help}, {"?", Option::Help},
                                         {"VIDEO", Option::Video}, {"ROUND", Option::Round},
                                         {"DITHER", Option::Dither}, {"BLUENOISE", Option::BlueNoise}};
    for (const Entry& entry : kOptions) {
        if (beginsWithWord(word, entry.word))
            return entry.option;
    }
    return Option::None;
}

// Options begin with '-' or '/'. An absolute path begins with '/' too; it is
// told apart by a second '/', which no option word holds.
bool isOption(std::string_view argument)
{
    if (argument.empty())
        return false;
    if (argument[0] == '-')
        return true;
    return argument[0] == '/' && argument.find('/', 1) == std::string_view::npos;
}

void writeBanner(Console& console)
{
    console.text(texts::kTitle);
    console.text(texts::kVersionWord);
    console.text(texts::kVersion);
    console.text(texts::kNewline);
}

void writeHelp(Console& console)
{
    console.text(texts::kUsage);
    console.text(texts::kTitle);
    console.text(texts::kUsageArguments);
    console.text(texts::kNewline);
    console.text(texts::kOptionHelp);
    console.text(texts::kOptionVideo);
    console.text(texts::kOptionRound);
    console.text(texts::kOptionDither);
    console.text(texts::kOptionBlueNoise);
}

std::string describeError(int err)
{
    if (err == EWOULDBLOCK || err == EAGAIN)
        return "the file is in use by another program";
    return std::strerror(err);
}

// Why the first frame could not be had, from the reason its size call left.
std::string whyNoFrame(int err)
{
    switch (err) {
    case 0: return "it is empty";
    case ENOENT: return "there is no such file";
    case EISDIR: return "it is a folder";
    case EACCES:
    case EPERM: return "there is no permission to read it";
    case EFBIG: return "it is 4 GiB or larger";
    default: return describeError(err);
    }
}

// Says what went wrong, after everything the console holds so far.
int fail(Console& console, const std::string& what, const std::string& path, const std::string& why)
{
    console.problem("Framepack: " + what + " " + path + ": " + why + "\n");
    return kStatusFailed;
}

// A frame read whole and decoded: its height, or why it could not be.
// A picture of 64 rows or more is packed into the record.
struct FrameResult {
    std::string problem;
    std::uint32_t height = 0;
};

FrameResult convertFrame(const std::string& frameName, std::uint32_t size, LevelStep step,
                         FrameRecord& record, Console& console)
{
    std::unique_ptr<std::uint8_t[]> contents(new (std::nothrow) std::uint8_t[size]);
    if (!contents)
        return {"not enough memory to read it"};
    const std::uint32_t got = readWholeFile(frameName.c_str(), contents.get(), size);
    if (got != size)
        return {got == 0 ? "it could not be read whole" : "it changed while it was read"};
    DecodedPicture picture;
    // libpng's own lines belong after the frame's "Converting" line, which
    // standard output may still hold; it is let out only when libpng speaks.
    picture.beforeLibpngSpeaks = [&console] { console.flush(); };
    try {
        picture.load(contents.get(), size);
    } catch (const char*) {
        return {"it cannot be decoded as a PNG picture"};
    }
    contents.reset();
    if (picture.height < kFrameHeight)
        return {{}, picture.height};
    packFrame(picture, record, step);
    return {{}, picture.height};
}

// A path without a number pattern names one picture; a sequence can count
// no further than the counter does.
bool isLastFrameNumber(std::uint32_t digitWidth, std::int32_t counter)
{
    return digitWidth == 0 || counter == std::numeric_limits<std::int32_t>::max();
}

// The input that the output path names as well, if any: the sound file in
// video mode or a frame of the sequence, walked as the run walks it.
// Replacing the output would lose that input.
std::string inputAtOutput(const std::string& outputPath, const std::string& framePrefix,
                          std::uint32_t digitWidth, const std::string* soundPath)
{
    const FileIdentity output = identityOf(outputPath.c_str());
    if (!output.exists)
        return {};
    if (soundPath != nullptr && isSameFile(output, identityOf(soundPath->c_str())))
        return *soundPath;
    for (std::int32_t counter = 1;; ++counter) {
        std::string frameName = frameNameOf(framePrefix, digitWidth, counter);
        const FileIdentity frame = identityOf(frameName.c_str());
        if (isSameFile(output, frame))
            return frameName;
        if (!frame.exists || frame.size == 0 || frame.size > kEndOfFile
            || isLastFrameNumber(digitWidth, counter))
            return {};
    }
}

// Removes the file an earlier run left, just before this run's first record.
// 0, or why it could not.
int replaceOutput(const std::string& outputPath)
{
    if (deletePath(outputPath.c_str()))
        return 0;
    const int err = lastFileError(outputPath.c_str());
    return err == ENOENT ? 0 : err;
}

// A first path without a frame number names one picture, the path with
// ".png" added: for "s00005.png" that is "s00005.png.png", which the user
// would never guess from the name alone.
void explainFirstFrameName(Console& console, const std::string& inputPath, const std::string& frameName)
{
    console.problem("Framepack: looked for " + frameName + ", since " + inputPath
                    + " holds no frame number 1: a sequence starts at frame 1 (clip0001.png, clip00001.png ...), "
                      "and a path without that number names a single picture, with \".png\" added\n");
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine commandLine;
    if (arguments.empty()) {
        commandLine.helpRequested = true;
        return commandLine;
    }
    for (const std::string& argument : arguments) {
        if (isOption(argument)) {
            switch (optionOf(std::string_view(argument).substr(1))) {
            case Option::Help: commandLine.helpRequested = true; break;
            case Option::Video: commandLine.videoMode = true; break;
            case Option::Round: commandLine.levelStep = LevelStep::Round; break;
            case Option::Dither: commandLine.levelStep = LevelStep::OrderedDither; break;
            case Option::BlueNoise: commandLine.levelStep = LevelStep::BlueNoise; break;
            case Option::None: break;
            }
            continue;
        }
        for (std::string* slot : {&commandLine.inputPath, &commandLine.outputPath, &commandLine.soundPath}) {
            if (slot->empty()) {
                *slot = argument;  // an empty argument fills nothing
                break;
            }
        }
    }
    return commandLine;
}

int runConverter(const CommandLine& commandLine, Console& console)
{
    writeBanner(console);
    if (commandLine.helpRequested) {
        writeHelp(console);
        return kStatusHelp;
    }
    if (commandLine.inputPath.empty()) {
        console.text(texts::kNoInputPath);
        return kStatusHelp;
    }

    const FrameNumbering numbering = detectFrameNumbering(commandLine.inputPath);
    const std::string framePrefix = framePrefixOf(commandLine.inputPath, numbering);
    const std::string outputPath =
        commandLine.outputPath.empty() ? framePrefix + ".mox" : commandLine.outputPath;
    const std::string soundPath =
        commandLine.soundPath.empty() ? framePrefix + ".wav" : commandLine.soundPath;

    SoundTrack track;
    if (commandLine.videoMode)
        track.load(soundPath.c_str(), console);

    FrameRecord record;
    SoundBlock block;
    for (std::int32_t counter = 1;; ++counter) {
        const bool first = counter == 1;
        const std::string frameName = frameNameOf(framePrefix, numbering.digitWidth, counter);
        const std::uint32_t size = getFileSize(frameName.c_str());
        const int sizeError = errno;  // taken at once: building a message allocates
        if (size == 0) {
            if (!first)
                break;
            fail(console, "cannot convert the first frame", frameName,
                 whyNoFrame(sizeError) + "; nothing was written");
            if (numbering.digitWidth == 0)
                explainFirstFrameName(console, commandLine.inputPath, frameName);
            return kStatusFailed;
        }
        console.text(texts::kConverting);
        console.verbatim(frameName);
        console.text(texts::kNewline);

        const FrameResult frame = convertFrame(frameName, size, commandLine.levelStep, record, console);
        if (!frame.problem.empty())
            return fail(console, first ? "cannot convert the first frame" : "cannot convert frame",
                        frameName, frame.problem);
        if (frame.height < kFrameHeight) {
            if (first)
                return fail(console, "cannot convert the first frame", frameName,
                            "it is lower than 64 pixels; nothing was written");
            break;
        }

        if (first) {
            const std::string input = inputAtOutput(outputPath, framePrefix, numbering.digitWidth,
                                                    commandLine.videoMode ? &soundPath : nullptr);
            if (!input.empty())
                return fail(console, "cannot replace the output file", outputPath,
                            "it is also the input " + input + "; nothing was written");
            const int err = replaceOutput(outputPath);
            if (err != 0)
                return fail(console, "cannot replace the output file", outputPath, describeError(err));
        }
        if (!writeFileAt(outputPath.c_str(), kEndOfFile, record.data(), kFrameRecordSize)) {
            const int err = errno;
            return fail(console, "cannot write to the output file", outputPath, describeError(err));
        }
        if (commandLine.videoMode) {
            track.nextBlock(block);
            if (!writeFileAt(outputPath.c_str(), kEndOfFile, block.data(), kSoundBlockSize)) {
                const int err = errno;
                return fail(console, "cannot write to the output file", outputPath, describeError(err));
            }
        }
        if (isLastFrameNumber(numbering.digitWidth, counter))
            break;
    }
    return kStatusDone;
}
