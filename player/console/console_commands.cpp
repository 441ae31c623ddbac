#include "console_commands.h"

#include "frame_colours.h"
#include "output_file.h"
#include "png_writing.h"
#include "wave_writing.h"

#include <cstdio>
#include <vector>

namespace {

// What the program says of a file begins with its own name, as its usage
// errors do, so that it stands out in a script's output.
constexpr const char* kName = "Moxplay: ";

constexpr int kDone = 0;
constexpr int kFailed = 1;

// Sound blocks go to the WAV file this many at a time: few writes, little
// memory.
constexpr std::uint32_t kBlocksPerWrite = 32;

}  // namespace

std::string durationText(std::uint64_t frames)
{
    // Milliseconds, rounded to the nearest.
    const std::uint64_t millis = (frames * 1000 + kFramesPerSecond / 2) / kFramesPerSecond;
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%03llu", static_cast<unsigned long long>(millis / 1000),
                  static_cast<unsigned long long>(millis % 1000));
    return text;
}

void printInfo(const MoxFile& file, std::ostream& out)
{
    out << "file: " << file.path() << '\n' << "layout: " << layoutName(file.layout()) << '\n';
    if (file.layoutGuessed())
        out << "layout guessed: the file may as well be video; --layout video reads it so\n";
    out << "frames: " << file.frames() << '\n' << "duration: " << durationText(file.frames()) << " s\n";
    if (file.trailingBytes() > 0)
        out << "trailing bytes: " << file.trailingBytes() << '\n';
}

namespace {

// Writing onto the file being read would destroy it before it is read.
bool refuseInput(const MoxFile& file, const std::string& path, std::ostream& err)
{
    if (path == "-" || !isOpenFile(path, file.handle()))
        return false;
    err << kName << path << ": cannot write it: it is also the input " << file.path() << "; nothing was written\n";
    return true;
}

// Files an earlier, longer run left after the last frame would be read as
// frames of this file by whatever reads the numbered files. They may be
// the user's, so they stay; the user is told.
void warnOfOlderFrames(const std::string& prefix, std::uint64_t frames, std::ostream& err)
{
    std::uint64_t older = 0;
    while (pathExists(frameFileName(prefix, frames + older + 1)))
        ++older;
    if (older == 0)
        return;
    err << kName << "warning: " << frameFileName(prefix, frames + 1);
    if (older > 1)
        err << " and " << older - 1 << (older == 2 ? " more file" : " more files") << " after it";
    err << (older == 1 ? " is" : " are") << " left from before, numbered on from the last frame: whatever reads "
        << frameFileName(prefix, 1) << " and on takes " << (older == 1 ? "it" : "them") << " for frames too\n";
}

}  // namespace

bool writeFrames(MoxFile& file, const std::string& prefix, std::ostream& out, std::ostream& err)
{
    PictureBytes picture;
    FrameRgb rgb;
    std::vector<std::uint8_t> png;
    for (std::uint64_t index = 0; index < file.frames(); ++index) {
        if (!file.readPicture(index, picture)) {
            err << kName << file.problem() << '\n';
            return false;
        }
        frameToRgb(picture.data(), rgb);
        const std::string name = frameFileName(prefix, index + 1);
        if (!encodeFramePng(rgb, png)) {
            err << kName << name << ": cannot encode the picture\n";
            return false;
        }
        if (refuseInput(file, name, err))
            return false;
        OutputFile output(name);
        if (!output.write(png.data(), png.size()) || !output.commit()) {
            err << kName << output.problem() << '\n';
            return false;
        }
    }
    out << "wrote " << file.frames() << " frames: " << frameFileName(prefix, 1) << " to "
        << frameFileName(prefix, file.frames()) << '\n';
    warnOfOlderFrames(prefix, file.frames(), err);
    return true;
}

bool writeSound(MoxFile& file, const std::string& path, std::ostream& out, std::ostream& err)
{
    if (!file.hasSound()) {
        err << kName << file.path() << ": has no sound: its layout is picture\n";
        return false;
    }
    const std::uint64_t samples = file.frames() * kSoundBlockSamples;
    if (samples > kWaveMaxSamples) {
        err << kName << file.path() << ": its sound track is too long for a WAV file\n";
        return false;
    }
    if (refuseInput(file, path, err))
        return false;
    OutputFile output(path);
    // The lengths are known before the first byte, so the header goes first
    // and the file is written in order, also into a pipe.
    const auto header = waveHeader(static_cast<std::uint32_t>(samples));
    if (!output.write(header.data(), header.size())) {
        err << kName << output.problem() << '\n';
        return false;
    }
    SoundBytes block;
    std::vector<std::uint8_t> batch;
    batch.reserve(std::size_t{kBlocksPerWrite} * kSoundBlockSamples);
    for (std::uint64_t index = 0; index < file.frames(); ++index) {
        if (!file.readSound(index, block)) {
            err << kName << file.problem() << '\n';
            return false;
        }
        for (std::uint32_t i = 0; i < kSoundBlockSamples; ++i)
            batch.push_back(sampleOfSoundWord(soundWordAt(block.data() + 2 * i)));
        if (batch.size() == batch.capacity() || index + 1 == file.frames()) {
            if (!output.write(batch.data(), batch.size())) {
                err << kName << output.problem() << '\n';
                return false;
            }
            batch.clear();
        }
    }
    if (!output.commit()) {
        err << kName << output.problem() << '\n';
        return false;
    }
    // Standard output carries the sound: what is said goes with the errors.
    std::ostream& report = output.toStandardOutput() ? err : out;
    report << "wrote " << samples << " samples (" << durationText(file.frames()) << " s): " << path << '\n';
    return true;
}

namespace {

// The jobs on one file; false when one failed (it said why). Blocks of
// --info are a blank line apart.
bool runJobsOn(const Invocation& invocation, const std::string& path, bool& blockBefore, std::ostream& out,
               std::ostream& err)
{
    auto opened = MoxFile::open(path, invocation.layout);
    if (auto* problem = std::get_if<std::string>(&opened)) {
        err << kName << *problem << '\n';
        return false;
    }
    MoxFile& file = std::get<MoxFile>(opened);
    if (invocation.info) {
        if (blockBefore)
            out << '\n';
        printInfo(file, out);
        blockBefore = true;
    }
    if (invocation.framesPrefix && !writeFrames(file, *invocation.framesPrefix, out, err))
        return false;
    if (invocation.soundPath && !writeSound(file, *invocation.soundPath, out, err))
        return false;
    return true;
}

}  // namespace

int runConsoleJobs(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    if (invocation.help) {
        out << helpText();
        return kDone;
    }
    // A file that fails does not stop the others.
    bool allDone = true;
    bool blockBefore = false;
    for (const std::string& path : invocation.files)
        allDone = runJobsOn(invocation, path, blockBefore, out, err) && allDone;
    return allDone ? kDone : kFailed;
}
