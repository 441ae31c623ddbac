#include "layout_detection.h"

#include "mox_format.h"

#include <array>
#include <cstring>

namespace {

LayoutVerdict refuse(std::string problem)
{
    return {std::nullopt, std::move(problem)};
}

LayoutVerdict accept(Layout layout, std::uint64_t size)
{
    const std::uint32_t record = recordSizeOf(layout);
    return {LayoutFacts{layout, size / record, size % record}, {}};
}

std::string bytesText(std::uint64_t count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// "N bytes are less than one <what> (R bytes)".
std::string shorterThan(std::uint64_t size, const std::string& what, std::uint32_t record)
{
    return bytesText(size) + (size == 1 ? " is" : " are") + " less than one " + what + " ("
           + bytesText(record) + ")";
}

bool startsWith(const std::uint8_t* head, std::size_t count, std::size_t at, const char* mark)
{
    const std::size_t length = std::strlen(mark);
    return at + length <= count && std::memcmp(head + at, mark, length) == 0;
}

bool isZeroBlock(const std::uint8_t* block)
{
    for (std::uint32_t i = 0; i < kSoundBlockSize; ++i)
        if (block[i] != 0)
            return false;
    return true;
}

// What the sound blocks of the first `records` video records say, checked at
// a spread of places.
enum class SoundVerdict : std::uint8_t {
    Sound,       // all hold sound words, and some differ from pixels
    NotSound,    // one holds a word the converter never writes
    LikePixels,  // all hold sound words, but each could as well be pixels
    Unreadable,
};

// Whether a block of sound words tells nothing: zeros are black pixels as
// much as sound of sample 0 (which the converter's silence never is), and
// the same bytes as the 2048 before or after it are the rows of a plain
// picture (pure green packs to words that are sound words too).
std::optional<bool> looksLikePixels(const std::uint8_t* block, std::uint64_t offset, const ReadAt& readAt)
{
    if (isZeroBlock(block))
        return true;
    std::array<std::uint8_t, kSoundBlockSize> beside;
    if (!readAt(offset - kSoundBlockSize, beside.data(), beside.size()))
        return std::nullopt;
    if (std::memcmp(beside.data(), block, kSoundBlockSize) == 0)
        return true;
    // The last block of a file may have nothing after it.
    return readAt(offset + kSoundBlockSize, beside.data(), beside.size())
           && std::memcmp(beside.data(), block, kSoundBlockSize) == 0;
}

SoundVerdict soundTest(std::uint64_t records, const ReadAt& readAt)
{
    const std::uint64_t checked = records < kSoundBlocksChecked ? records : kSoundBlocksChecked;
    std::array<std::uint8_t, kSoundBlockSize> block;
    bool likePixels = true;
    for (std::uint64_t i = 0; i < checked; ++i) {
        // From the first record to the last, evenly; records stay far below
        // 2^58, so the product cannot overflow.
        const std::uint64_t record = checked == 1 ? 0 : i * (records - 1) / (checked - 1);
        const std::uint64_t offset = record * kVideoRecordSize + kFrameRecordSize;
        if (!readAt(offset, block.data(), block.size()))
            return SoundVerdict::Unreadable;
        if (!isSoundBlock(block.data()))
            return SoundVerdict::NotSound;
        if (likePixels) {
            const std::optional<bool> plain = looksLikePixels(block.data(), offset, readAt);
            if (!plain)
                return SoundVerdict::Unreadable;
            likePixels = *plain;
        }
    }
    return likePixels ? SoundVerdict::LikePixels : SoundVerdict::Sound;
}

}  // namespace

const char* layoutName(Layout layout)
{
    return layout == Layout::Video ? "video" : "picture";
}

std::uint32_t recordSizeOf(Layout layout)
{
    return layout == Layout::Video ? kVideoRecordSize : kFrameRecordSize;
}

bool isSoundBlock(const std::uint8_t* block)
{
    for (std::uint32_t i = 0; i < kSoundBlockSamples; ++i)
        if (!isSoundWord(soundWordAt(block + 2 * i)))
            return false;
    return true;
}

bool soundBlocksLookRight(std::uint64_t records, const ReadAt& readAt)
{
    const SoundVerdict verdict = soundTest(records, readAt);
    return verdict == SoundVerdict::Sound || verdict == SoundVerdict::LikePixels;
}

std::string foreignFormatOf(const std::uint8_t* head, std::size_t count)
{
    if (startsWith(head, count, 0, "\x89PNG\r\n\x1A\n"))
        return "a PNG picture";
    if (startsWith(head, count, 0, "GIF87a") || startsWith(head, count, 0, "GIF89a"))
        return "a GIF picture";
    if (startsWith(head, count, 0, "RIFF") && startsWith(head, count, 8, "WAVE"))
        return "a WAV sound file";
    if (startsWith(head, count, 0, "RIFF") && startsWith(head, count, 8, "AVI "))
        return "an AVI movie";
    if (startsWith(head, count, 4, "ftyp"))
        return "an MP4 or QuickTime movie";
    if (startsWith(head, count, 0, "\x1A\x45\xDF\xA3"))
        return "a Matroska or WebM movie";
    return {};
}

LayoutVerdict detectLayout(std::uint64_t size, const ReadAt& readAt)
{
    if (size == 0)
        return refuse("the file is empty");

    // The converter writes each frame record and then its sound block, so
    // a file it left unfinished may end anywhere: the length alone proves
    // nothing, and the sound blocks are weighed whenever there is one.
    // Blocks that could as well be pixels (black, or a plain colour) leave
    // the choice to the length, and where that cannot settle it either,
    // picture is taken and the facts say it was a guess.
    const bool fitsPicture = size % kFrameRecordSize == 0;
    const bool fitsVideo = size % kVideoRecordSize == 0;
    const std::uint64_t videoRecords = size / kVideoRecordSize;
    bool undecided = false;
    if (videoRecords > 0) {
        const SoundVerdict sound = soundTest(videoRecords, readAt);
        if (sound == SoundVerdict::Unreadable)
            return refuse("the file cannot be read");
        if (sound == SoundVerdict::Sound || (sound == SoundVerdict::LikePixels && fitsVideo && !fitsPicture))
            return accept(Layout::Video, size);
        undecided = sound == SoundVerdict::LikePixels && fitsVideo == fitsPicture;
    }

    if (size < kFrameRecordSize)
        return refuse("not a .mox file: " + shorterThan(size, "frame", kFrameRecordSize));

    // Any bytes make pictures, so only a mark of another format at the
    // start tells a file that is no .mox at all.
    std::array<std::uint8_t, 12> head{};
    if (!readAt(0, head.data(), head.size()))
        return refuse("the file cannot be read");
    const std::string foreign = foreignFormatOf(head.data(), head.size());
    if (!foreign.empty())
        return refuse("not a .mox file: it is " + foreign);
    LayoutVerdict verdict = accept(Layout::Picture, size);
    verdict.facts->undecided = undecided;
    return verdict;
}

LayoutVerdict forceLayout(std::uint64_t size, Layout layout)
{
    if (size == 0)
        return refuse("the file is empty");
    if (size < recordSizeOf(layout))
        return refuse(shorterThan(size, std::string(layoutName(layout)) + " record", recordSizeOf(layout)));
    return accept(layout, size);
}
