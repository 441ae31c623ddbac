// Reading the tools' output: lines however the chunks fall, the decoding of
// Framepack's Shift_JIS texts, and the frame counts of the progress bar.
#include "tool_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The chunks go in one after another; the lines are all that must have come out after Finish.
struct SplitCase {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;  // a replaceable one ends in "\\r"
};

// GoogleTest finds this by the argument's type and shows a failing case by its name instead of its
// raw bytes.
void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << c.name;
}

// The bound on a piece is 8192 bytes, so 8292 bytes come as 8192 and 100. With 8191 bytes before a
// character of three, the character would end at 8194 and moves whole to the next piece; with 8189
// before it, it ends at exactly 8192 and stays.
const SplitCase kSplits[] = {
    {"lines", {"a\nbb\n"}, {"a", "bb"}},
    {"torn_chunks", {"ab", "c\nd", "e\n"}, {"abc", "de"}},
    {"progress_rewrites", {"frame=  1\rframe=  2\r", "frame=  3\n"}, {"frame=  1\\r", "frame=  2\\r", "frame=  3"}},
    {"blank_line", {"a\n\nb\n"}, {"a", "", "b"}},
    {"unended_last_line", {"a\nlast"}, {"a", "last"}},
    // Windows programs end their lines with "\r\n", also across chunks.
    {"windows_line_ends", {"a\r\nbb\r\n"}, {"a", "bb"}},
    // Torn between chunks, the line has gone out as a report: no empty line.
    {"windows_line_end_torn", {"a\r", "\nb\r", "\n"}, {"a\\r", "b\\r"}},
    {"progress_then_windows_line_end", {"frame=  1\rframe=  2\r\n"}, {"frame=  1\\r", "frame=  2"}},
    {"progress_at_the_end", {"frame=  1\r"}, {"frame=  1\\r"}},
    // A line without end never grows past the bound: it comes in pieces.
    {"long_line_in_pieces", {std::string(8192 + 100, 'a') + "\n"}, {std::string(8192, 'a'), std::string(100, 'a')}},
    {"endless_output", {std::string(3 * 8192, 'a'), "b"}, {std::string(8192, 'a'), std::string(8192, 'a'),
                                                           std::string(8192, 'a'), "b"}},
    // A piece never ends inside a character: the cut comes before its first byte.
    {"cut_before_a_character", {std::string(8191, 'a') + "\xE6\x98\xA0\n"}, {std::string(8191, 'a'), "\xE6\x98\xA0"}},
    {"cut_after_a_character", {std::string(8189, 'a') + "\xE6\x98\xA0" "b\n"}, {std::string(8189, 'a') + "\xE6\x98\xA0", "b"}},
};

class Split : public testing::TestWithParam<SplitCase> {};

// One splitter takes all chunks of a case, so what it holds back from one chunk has to join up
// with the next.
TEST_P(Split, CutsLinesAcrossChunks)
{
    OutputLines splitter;
    std::vector<std::string> lines;
    // Marks a replaceable line with a visible backslash and "r", two characters and not a carriage
    // return, so the flag is compared along with the text.
    const auto take = [&](const OutputLine& line) { lines.push_back(line.bytes + (line.replaceable ? "\\r" : "")); };
    for (const std::string& chunk : GetParam().chunks)
        for (const OutputLine& line : splitter.Feed(chunk))
            take(line);
    // Finish hands out a last line that had no line end, such as "last" after "a\nlast", and
    // nothing when none is held.
    if (const auto last = splitter.Finish())
        take(*last);
    EXPECT_EQ(lines, GetParam().lines);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Output, Split, testing::ValuesIn(kSplits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeToolText, ReadsUtf8AndFramepacksShiftJis)
{
    // Valid UTF-8 has to stay as it is. The second text cannot be UTF-8, because the byte 0x82
    // after "png" cannot begin a character there.
    EXPECT_EQ(DecodeToolText("Converting /映画/a00001.png"), u"Converting /映画/a00001.png");
    // Framepack's banner: "pngをmoxに変換するプログラム version.1.01"
    EXPECT_EQ(DecodeToolText("png\x82\xF0mox\x82\xC9\x95\xCF\x8A\xB7\x82\xB7\x82\xE9\x83v\x83\x8D\x83O\x83\x89\x83\x80"
                             " version.1.01"),
              u"pngをmoxに変換するプログラム version.1.01");
}

// nullopt stands for a line that promises nothing, which is different from a promise of 0 frames.
struct DurationCase {
    const char* line;
    std::optional<int> frames;
};

TEST(PromisedFrames, ComeFromTheDurationAtThirtyASecond)
{
    // Fractions of a frame are dropped: 2.04 s times 30 is 61.2 and gives 61, and 0.01 s gives 0.3
    // and so 0. The third row has 3723 s, 111690 frames, plus 15 for the half second.
    const DurationCase cases[] = {
        {"  Duration: 00:00:02.00, start: 0.000000, bitrate: 123 kb/s", 60},
        {"  Duration: 00:00:02.04, start: 0.000000", 61},
        {"  Duration: 01:02:03.5, start: 0", (3600 + 120 + 3) * 30 + 15},
        {"  Duration: 00:00:00.01, start: 0", 0},
        {"  Duration: N/A, start: 0.000000, bitrate: N/A", std::nullopt},
        {"frame=   42 fps=0.0", std::nullopt},
    };
    for (const DurationCase& c : cases)
        EXPECT_EQ(PromisedFramesOf(c.line), c.frames) << c.line;
}

TEST(FramesWritten, ComeFromFfmpegsProgressReport)
{
    // The number may be padded with blanks or follow the "=" directly; a line without a frame
    // number gives nullopt, not 0.
    EXPECT_EQ(FramesWrittenOf("frame=   42 fps=0.0 q=0.0 size=N/A"), 42);
    EXPECT_EQ(FramesWrittenOf("frame=7 fps=0.0"), 7);
    EXPECT_EQ(FramesWrittenOf("size=  1kB time=00:00:01.00"), std::nullopt);
    EXPECT_EQ(FramesWrittenOf("frame=  N/A"), std::nullopt);
}

TEST(ReadProgressLine, FollowsFfmpegThenFramepack)
{
    // The same object goes through both tools' output, so each line has to leave alone the counts
    // it says nothing about.
    FrameProgress progress;
    ReadProgressLine(progress, "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'clip.mp4':");
    EXPECT_EQ(progress.promised, 0);
    ReadProgressLine(progress, "  Duration: 00:00:01.00, start: 0.000000, bitrate: 1 kb/s");
    ReadProgressLine(progress, "frame=   12 fps=0.0 q=0.0 size=N/A");
    // One second at thirty frames a second.
    EXPECT_EQ(progress.promised, 30);
    EXPECT_EQ(progress.done, 12);

    // The count starts again for the second tool. Its banner must not add to it, the two
    // "Converting" lines bring it to 2, and the 30 promised by the earlier Duration line stays.
    progress.done = 0;
    ReadProgressLine(progress, "pngをmoxに変換するプログラム version.1.01");
    ReadProgressLine(progress, "Converting /m/temp/clip00001.png");
    ReadProgressLine(progress, "Converting /m/temp/clip00002.png");
    EXPECT_EQ(progress.done, 2);
    EXPECT_EQ(progress.promised, 30);
}

}  // namespace
