// Telling the layout: a table of files made in memory, each with the
// layout, frames and trailing bytes written out by hand; then real files
// that are no files of records at all (a folder, a pipe) and a sparse file
// past 4 GiB.
#include "layout_detection.h"
#include "mox_reader.h"
#include "player_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Adding 2 * i to an odd number keeps it odd, even where the cast wraps, while the colour changes
// from record to record.
std::uint16_t oddWord(std::uint32_t i)
{
    return static_cast<std::uint16_t>(0x1235 + 2 * i);  // odd: never a sound word
}
// Black is the hard case: its zero bytes can be read as sound just as well, so the contents do not
// tell the layouts apart.
std::uint16_t blackWord(std::uint32_t)
{
    return 0;
}
// A different level for each record. The cast wraps from record 156 on, which the file of 1000
// records reaches; any byte is a valid sample.
std::uint8_t tone(std::uint32_t i)
{
    return static_cast<std::uint8_t>(100 + i);
}
// The highest sample there is, to show that the range check on sound words does not cut off the
// top.
std::uint8_t loudest(std::uint32_t)
{
    return 255;
}

// The sequence of mt19937 is fixed by the standard, so a seed gives the same bytes on every
// platform and the expected results hold everywhere.
std::vector<std::uint8_t> randomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

std::uint16_t greenWord(std::uint32_t)
{
    return 0xF800;
}
std::uint8_t silentZero(std::uint32_t)
{
    return 0;
}

// The file is taken by value, so the caller's copy stays as it was. The size must not exceed the
// file's, or resize() would add zeros instead of cutting.
std::vector<std::uint8_t> cutTo(std::vector<std::uint8_t> file, std::size_t size)
{
    file.resize(size);
    return file;
}

// Appends bytes that belong to no whole record, or a picture without its sound when extra is
// 12288.
std::vector<std::uint8_t> withExtra(std::vector<std::uint8_t> file, std::size_t extra, std::uint8_t value)
{
    file.insert(file.end(), extra, value);
    return file;
}

// One sound word in one record's block made impossible.
std::vector<std::uint8_t> spoilSound(std::vector<std::uint8_t> file, std::size_t record, std::size_t word,
                                     std::uint16_t value)
{
    // A record is 12288 bytes of picture and then 1024 sound words of two bytes, low byte first.
    // Record 5, word 1023 starts at 5 * 14336 + 12288 + 2046 = 86014: the last two bytes of a file
    // of six records. Nothing checks the range, so record and word have to lie inside the file.
    const std::size_t at = record * 14336 + 12288 + 2 * word;
    file[at] = static_cast<std::uint8_t>(value);
    file[at + 1] = static_cast<std::uint8_t>(value >> 8);
    return file;
}

// Overwrites the first bytes and keeps the length, so the mark at the start is the reason for the
// refusal and not the size. The file must be at least as long as the head. A head with zero bytes
// in it needs its length spelled out, or the string would end at the first zero.
std::vector<std::uint8_t> startingWith(std::vector<std::uint8_t> file, const std::string& head)
{
    std::memcpy(file.data(), head.data(), head.size());
    return file;
}

struct DetectionCase {
    const char* name;
    std::vector<std::uint8_t> file;
    // When false, the columns after it are not compared.
    bool isMox;
    Layout layout;
    std::uint64_t frames;
    // Bytes left after the last whole record of the layout found.
    std::uint64_t trailing;
    // True where the layout is a guess; the default lets the other rows leave it out.
    bool undecided = false;
};

// Stands in for a file on disk. The reader keeps a reference and not a copy, so the vector has to
// outlive it.
ReadAt memoryReader(const std::vector<std::uint8_t>& file)
{
    return [&file](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        // Written as a subtraction because offset + count could wrap around. The first test keeps
        // the subtraction itself from going below zero. At the very end of the file, one more byte
        // is refused and nothing is copied.
        if (offset > file.size() || count > file.size() - offset)
            return false;
        std::memcpy(out, file.data() + offset, count);
        return true;
    };
}

}  // namespace

TEST(LayoutDetection, Table)
{
    const auto V = Layout::Video;
    const auto P = Layout::Picture;
    // Seven pictures are as long as six video records, 86016 bytes, so lengths at multiples of
    // that fit both layouts and the contents must decide. A length that fits one layout is no
    // proof either: five video records and 2048 bytes make 73728, exactly six pictures, yet the
    // sound says video. The cut at 3 MiB leaves 219 whole records: 3145728 - 219 * 14336 = 6144.
    const DetectionCase cases[] = {
        {"video 1", videoFile(1, oddWord, tone), true, V, 1, 0},
        {"video 2", videoFile(2, oddWord, tone), true, V, 2, 0},
        {"video 5", videoFile(5, oddWord, tone), true, V, 5, 0},
        {"video 13", videoFile(13, oddWord, tone), true, V, 13, 0},
        {"video 40, more blocks than are checked", videoFile(40, oddWord, tone), true, V, 40, 0},
        {"video of black frames", videoFile(3, blackWord, tone), true, V, 3, 0},
        {"video, loudest samples", videoFile(4, oddWord, loudest), true, V, 4, 0},
        {"picture 1", pictureFile(1, oddWord), true, P, 1, 0},
        {"picture 2", pictureFile(2, oddWord), true, P, 2, 0},
        {"picture 13", pictureFile(13, oddWord), true, P, 13, 0},
        {"picture 8, black: only the picture layout fits", pictureFile(8, blackWord), true, P, 8, 0},
        // 86016 bytes: 7 picture records or 6 video records.
        {"both fit, sound says video", videoFile(6, oddWord, tone), true, V, 6, 0},
        {"both fit, no sound: picture", pictureFile(7, oddWord), true, P, 7, 0},
        {"both fit twice over, sound says video", videoFile(12, oddWord, tone), true, V, 12, 0},
        {"both fit twice over, picture", pictureFile(14, oddWord), true, P, 14, 0},
        // Zeros are black pixels as well as sample 0, which the converter's
        // silence never is: the length decides, or picture is a guess.
        {"both fit, black pictures: a guess", pictureFile(7, blackWord), true, P, 7, 0, true},
        {"video of black frames and silence of sample 0", videoFile(5, blackWord, silentZero), true, V, 5, 0},
        {"black, fits neither: a guess", withExtra(pictureFile(3, blackWord), 100, 0), true, P, 3, 100, true},
        {"both fit, the last block has a word 1021", spoilSound(videoFile(6, oddWord, tone), 5, 1023, 1021), true,
         P, 7, 0},
        {"both fit, a middle block has an odd word", spoilSound(videoFile(6, oddWord, tone), 3, 0, 513), true, P,
         7, 0},
        {"video 3 and 100 bytes", withExtra(videoFile(3, oddWord, tone), 100, 0x40), true, V, 3, 100},
        {"video 5 and a picture record without sound", withExtra(videoFile(5, oddWord, tone), 12288, 0x40), true,
         V, 5, 12288},
        // Cut short where only the picture layout fits the length: the
        // converter stopped after a frame record, or the file was cut.
        {"video 6 and a picture record: the length of 8 pictures", withExtra(videoFile(6, oddWord, tone), 12288, 0x40),
         true, V, 6, 12288},
        {"video 5 and 2048 bytes: the length of 6 pictures", withExtra(videoFile(5, oddWord, tone), 2048, 0x40), true,
         V, 5, 2048},
        {"video 12 and a picture record: the length of 15 pictures",
         withExtra(videoFile(12, oddWord, tone), 12288, 0x21), true, V, 12, 12288},
        {"video 240 cut at 3 MiB: the length of 256 pictures", cutTo(videoFile(240, oddWord, tone), 3 << 20), true,
         V, 219, 6144},
        {"picture 8, the length of 6 video records and a picture", pictureFile(8, oddWord), true, P, 8, 0},
        // Pure green packs to F8 00, a sound word too: a plain picture's
        // rows are no sound.
        {"picture 2, pure green", pictureFile(2, greenWord), true, P, 2, 0},
        {"picture 7, pure green: a guess", pictureFile(7, greenWord), true, P, 7, 0, true},
        {"video 2 of pure green and a tone", videoFile(2, greenWord, tone), true, V, 2, 0},
        {"video 2 and 14335 bytes", withExtra(videoFile(2, oddWord, tone), 14335, 0), true, V, 2, 14335},
        {"picture 2 and 5000 bytes", withExtra(pictureFile(2, oddWord), 5000, 0x33), true, P, 2, 5000},
        {"picture 1 and 1 byte", withExtra(pictureFile(1, oddWord), 1, 0), true, P, 1, 1},
        {"video length, sound spoilt: picture with 2048 left", spoilSound(videoFile(1, oddWord, tone), 0, 7, 3),
         true, P, 1, 2048},
        {"random, 50000 bytes", randomBytes(50000, 1), true, P, 4, 848},
        {"random, 3 video records' length", randomBytes(3 * 14336, 2), true, P, 3, 6144},
        {"random, 7 picture records' length", randomBytes(86016, 3), true, P, 7, 0},
        {"empty", {}, false, P, 0, 0},
        {"1 byte", {0}, false, P, 0, 0},
        {"12287 bytes", std::vector<std::uint8_t>(12287, 0), false, P, 0, 0},
        {"random, 5000 bytes", randomBytes(5000, 4), false, P, 0, 0},
        {"a PNG picture", startingWith(pictureFile(2, oddWord), "\x89PNG\r\n\x1A\n"), false, P, 0, 0},
        {"a WAV file", startingWith(withExtra(pictureFile(3, oddWord), 44, 0), std::string("RIFF\x10\x20\0\0WAVE", 12)),
         false, P, 0, 0},
        {"an MP4 movie", startingWith(randomBytes(200000, 5), std::string("\0\0\0\x20" "ftypisom", 12)), false, P, 0,
         0},
        {"a PNG's mark further in is only pixels", withExtra(pictureFile(2, oddWord), 8, 0x89), true, P, 2, 8},
    };
    for (const DetectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LayoutVerdict verdict = detectLayout(c.file.size(), memoryReader(c.file));
        // Ends the test on a mismatch, since the facts are dereferenced below.
        ASSERT_EQ(verdict.facts.has_value(), c.isMox) << verdict.problem;
        if (!c.isMox) {
            // A refusal has to give a reason; there are no facts to compare after it.
            EXPECT_FALSE(verdict.problem.empty());
            continue;
        }
        EXPECT_EQ(verdict.facts->layout, c.layout);
        EXPECT_EQ(verdict.facts->frames, c.frames);
        EXPECT_EQ(verdict.facts->trailingBytes, c.trailing);
        // Checked in each row, so a sure answer that turns into a guess fails as well.
        EXPECT_EQ(verdict.facts->undecided, c.undecided);
    }
}

TEST(LayoutDetection, ProblemsSayWhy)
{
    const std::vector<std::uint8_t> shortFile(100, 0);
    const std::vector<std::uint8_t> png = startingWith(pictureFile(1, oddWord), "\x89PNG\r\n\x1A\n");
    // The empty vector is a temporary, but it lives until the whole statement is done, so the
    // reader may still refer to it.
    EXPECT_EQ(detectLayout(0, memoryReader({})).problem, "the file is empty");
    EXPECT_EQ(detectLayout(100, memoryReader(shortFile)).problem,
              "not a .mox file: 100 bytes are less than one frame (12288 bytes)");
    EXPECT_EQ(detectLayout(png.size(), memoryReader(png)).problem, "not a .mox file: it is a PNG picture");
    // forceLayout() gets the size and no reader, so the size is all it can object to. 14000 bytes
    // would do for a picture but not for a video record.
    EXPECT_EQ(forceLayout(14000, Layout::Video).problem,
              "14000 bytes are less than one video record (14336 bytes)");
}

TEST(LayoutDetection, AReadFailureIsNoLayout)
{
    // Refuses each read, as a broken disk would.
    const ReadAt failing = [](std::uint64_t, std::uint8_t*, std::size_t) { return false; };
    // The sizes are exactly one video record and one picture, so length alone would give an
    // answer. Without the contents neither may be accepted.
    EXPECT_FALSE(detectLayout(14336, failing).facts);
    EXPECT_FALSE(detectLayout(12288, failing).facts);
}

TEST(LayoutDetection, TheSpreadReachesTheLastBlock)
{
    // 1000 records: only some are read, but always the first and the last.
    std::vector<std::uint8_t> file = videoFile(1000, oddWord, tone);
    // The untouched file has to pass first; otherwise the two failures below would prove nothing
    // about the spoilt word.
    EXPECT_TRUE(soundBlocksLookRight(1000, memoryReader(file)));
    // One bad word in the middle of the last block, all other records being sound.
    file = spoilSound(std::move(file), 999, 512, 1022);
    EXPECT_FALSE(soundBlocksLookRight(1000, memoryReader(file)));
    // A fresh file, so that the first word of the first block is the one thing wrong with it.
    file = spoilSound(videoFile(1000, oddWord, tone), 0, 0, 2);
    EXPECT_FALSE(soundBlocksLookRight(1000, memoryReader(file)));
}

TEST(LayoutDetection, ForcedLayoutTakesTheFileAsGiven)
{
    struct Forced {
        std::uint64_t size;
        Layout layout;
        std::uint64_t frames;
        std::uint64_t trailing;
    };
    // Dividing by the record size is all there is to it: 30000 bytes as pictures are 2 frames and
    // 30000 - 2 * 12288 = 5424 left over. 86016 bytes are taken either way, without any doubt
    // being raised.
    const Forced cases[] = {
        {86016, Layout::Picture, 7, 0}, {86016, Layout::Video, 6, 0},    {14336, Layout::Picture, 1, 2048},
        {12288, Layout::Video, 0, 0},   {28672, Layout::Video, 2, 0},    {30000, Layout::Picture, 2, 5424},
        {0, Layout::Picture, 0, 0},     {12287, Layout::Picture, 0, 0},
    };
    for (const Forced& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes as " << layoutName(c.layout));
        const LayoutVerdict verdict = forceLayout(c.size, c.layout);
        // Less than one whole record gives no facts at all, not facts with zero frames.
        ASSERT_EQ(verdict.facts.has_value(), c.frames > 0);
        if (c.frames > 0) {
            EXPECT_EQ(verdict.facts->layout, c.layout);
            EXPECT_EQ(verdict.facts->frames, c.frames);
            EXPECT_EQ(verdict.facts->trailingBytes, c.trailing);
        }
    }
}

// --- Real files ----------------------------------------------------------

namespace {

// Gives the reason why the file did not open, or an empty string when it did. With a layout the
// file is opened as that layout instead of being examined.
std::string openProblem(const std::string& path, std::optional<Layout> layout = std::nullopt)
{
    auto opened = MoxFile::open(path, layout);
    if (auto* problem = std::get_if<std::string>(&opened))
        return *problem;
    return {};
}

}  // namespace

TEST(LayoutDetection, FilesThatAreNoRecords)
{
    TempDir dir;
    const std::string folder = (dir / "folder.mox").string();
    std::filesystem::create_directory(folder);
    EXPECT_EQ(openProblem(folder), folder + ": is a folder, not a .mox file");
    // Forcing a layout skips the guessing but not the question whether this is a file at all.
    EXPECT_EQ(openProblem(folder, Layout::Video), folder + ": is a folder, not a .mox file");

    // A named pipe without a writer: the open must neither wait nor read.
    const std::string pipe = (dir / "pipe.mox").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer, so an error here may show as a test
    // that hangs.
    EXPECT_EQ(openProblem(pipe),
              pipe + ": is not a regular file (a named pipe, a device or a socket), not a .mox file");

    const std::string missing = (dir / "missing.mox").string();
    EXPECT_EQ(openProblem(missing), missing + ": cannot open it: No such file or directory");

    const std::string empty = (dir / "empty.mox").string();
    writeFileBytes(empty, {});
    // The file opens without trouble; the refusal comes from its length, with the path put in
    // front.
    EXPECT_EQ(openProblem(empty), empty + ": the file is empty");
}

TEST(LayoutDetection, SparseFilesPastFourGiB)
{
    // Holes read as zeros: sound words of sample 0. The sizes pass 2^32, so
    // a count kept in 32 bits would come out wrong.
    struct Sparse {
        // Must be 64 bits wide, as the four sizes lie above 4294967296.
        std::uint64_t size;
        Layout layout;
        std::uint64_t frames;
        std::uint64_t trailing;
    };
    // Only a length that one layout alone fits tells them apart.
    const Sparse cases[] = {
        {14336ull * 300001, Layout::Video, 300001, 0},
        {12288ull * 350001, Layout::Picture, 350001, 0},
        {14336ull * 300000, Layout::Picture, 350000, 0},
        {14336ull * 300001 + 77, Layout::Picture, 350001, 2125},
    };
    TempDir dir;
    // The rows share one path: O_TRUNC empties the file of the row before, then ftruncate()
    // stretches it to the new size.
    for (const Sparse& c : cases) {
        // The size names the failing row.
        SCOPED_TRACE(c.size);
        const std::string path = (dir / "sparse.mox").string();
        {
            FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
            ASSERT_EQ(::ftruncate(file.get(), static_cast<off_t>(c.size)), 0);
        }
        auto opened = MoxFile::open(path, std::nullopt);
        // The text after << is evaluated when the check fails, and then the variant does hold the
        // string; otherwise std::get would throw.
        ASSERT_TRUE(std::holds_alternative<MoxFile>(opened)) << std::get<std::string>(opened);
        const MoxFile& file = std::get<MoxFile>(opened);
        EXPECT_EQ(file.layout(), c.layout);
        EXPECT_EQ(file.frames(), c.frames);
        // In the last row 350001 pictures take 4300812288 bytes of 4300814413, which leaves 2048 +
        // 77 = 2125.
        EXPECT_EQ(file.trailingBytes(), c.trailing);
        EXPECT_EQ(file.size(), c.size);
    }
}
