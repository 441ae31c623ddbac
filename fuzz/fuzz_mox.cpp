// The .mox reader over any file: the layout test (or a forced layout), then
// the records of the first and last frames turned into colours and samples.
// The input is small but the file it stands for may be huge: its first byte
// picks the layout to force (or none), the next eight give the file's
// length (below 2^44), and the rest is its content, repeated over that
// length (zeros when there is none), as a sparse file or a long recording
// repeats itself. Checks that the records found fill the file but for
// fewer bytes than one more record, and that every read stays inside it.
#include "frame_colours.h"
#include "layout_detection.h"
#include "mox_reader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

struct VirtualFile {
    std::uint64_t size = 0;
    const std::uint8_t* content = nullptr;
    std::size_t contentSize = 0;

    bool read(std::uint64_t offset, std::uint8_t* out, std::size_t count) const
    {
        check(count > 0);
        if (offset > size || count > size - offset)
            return false;
        for (std::size_t i = 0; i < count; ++i)
            out[i] = contentSize == 0 ? 0 : content[(offset + i) % contentSize];
        return true;
    }
};

// Widening keeps a field's ends: 0 stays 0, all ones becomes 255.
void checkColours(const PictureBytes& picture)
{
    FrameRgb rgb;
    frameToRgb(picture.data(), rgb);
    for (std::uint32_t i = 0; i < kFrameWidth * kFrameHeight; ++i) {
        const std::uint16_t word = pixelWordAt(picture.data() + 2 * i);
        check((rgb[3 * i] == 0) == (redField(word) == 0));
        check((rgb[3 * i] == 255) == (redField(word) == kRedMask));
        check(rgb[3 * i + 1] >> 3 == greenField(word));
        check(rgb[3 * i + 2] >> 2 == blueField(word));
    }
}

void readFrame(const VirtualFile& file, const LayoutFacts& facts, std::uint64_t index)
{
    const std::uint64_t record = recordSizeOf(facts.layout);
    PictureBytes picture;
    check(file.read(index * record, picture.data(), picture.size()));
    checkColours(picture);
    if (facts.layout == Layout::Video) {
        SoundBytes sound;
        check(file.read(index * record + kFrameRecordSize, sound.data(), sound.size()));
        for (std::uint32_t i = 0; i < kSoundBlockSamples; ++i) {
            const std::uint16_t word = soundWordAt(sound.data() + 2 * i);
            if (isSoundWord(word))
                check(soundWordOf(sampleOfSoundWord(word)) == word);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 9)
        return 0;
    VirtualFile file;
    std::memcpy(&file.size, data + 1, 8);
    file.size &= (std::uint64_t{1} << 44) - 1;
    file.content = data + 9;
    file.contentSize = size - 9;

    const ReadAt readAt = [&file](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        return file.read(offset, out, count);
    };
    const std::uint8_t mode = data[0] % 3;
    const LayoutVerdict verdict = mode == 0   ? detectLayout(file.size, readAt)
                                  : mode == 1 ? forceLayout(file.size, Layout::Picture)
                                              : forceLayout(file.size, Layout::Video);
    if (!verdict.facts) {
        check(!verdict.problem.empty());
        return 0;
    }
    const LayoutFacts& facts = *verdict.facts;
    const std::uint64_t record = recordSizeOf(facts.layout);
    check(facts.frames > 0);
    check(facts.trailingBytes < record);
    check(facts.frames * record + facts.trailingBytes == file.size);
    check(!facts.undecided || (mode == 0 && facts.layout == Layout::Picture));
    if (mode == 0 && facts.layout == Layout::Video)
        check(soundBlocksLookRight(facts.frames, readAt));
    if (mode == 0 && facts.layout == Layout::Picture) {
        std::uint8_t head[12];
        check(file.read(0, head, sizeof head));
        check(foreignFormatOf(head, sizeof head).empty());
    }
    readFrame(file, facts, 0);
    readFrame(file, facts, facts.frames - 1);
    return 0;
}
