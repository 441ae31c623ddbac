// The room a job needs, from ffmpeg's report of the movie, and the refusal
// that names it; the bound per frame is shown to hold on real frames by the
// console's tests.
#include "job_space.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// An empty size means that PictureSizeIn must find no picture in the report; it does not mean that
// the case goes unchecked.
struct PictureCase {
    const char* name;
    const char* report;
    std::optional<PictureSize> size;
};

// GoogleTest finds this overload through the argument's namespace and names the case in a failure;
// without it the struct would be printed as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* out)
{
    *out << c.name;
}

// The traps are digits around an x that are no size: [0x1] and 0x31637661 come before 1920x1080 on
// the same line. The size may end at a space, a comma or the end of the line.
const PictureCase kPictures[] = {
    {"h264", "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), 1920x1080 "
             "[SAR 1:1 DAR 16:9], 4207 kb/s, 25 fps\n",
     PictureSize{1920, 1080}},
    {"size_last", "  Stream #0:0: Video: mpeg4, yuv420p, 160x120\n", PictureSize{160, 120}},
    {"size_then_comma", "  Stream #0:0: Video: rawvideo (I420 / 0x30323449), yuv420p, 320x240, 27648 kb/s\n",
     PictureSize{320, 240}},
    {"audio_only", "  Stream #0:0: Audio: aac (LC), 48000 Hz, stereo, fltp, 128 kb/s\n", std::nullopt},
    {"colour_space_with_x_first", "  Stream #0:0: Video: hevc, yuv420p10le(tv, bt2020nc/bt2020/smpte2084), "
                                  "3840x2160\n",
     PictureSize{3840, 2160}},
};

class Pictures : public testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, SizeIsReadFromTheFirstVideoStream)
{
    const PictureCase& c = GetParam();
    const auto size = PictureSizeIn(c.report);
    // ASSERT ends the test when just one side has a size, so c.size is not read below while it is
    // empty.
    ASSERT_EQ(size.has_value(), c.size.has_value());
    if (size) {
        EXPECT_EQ(size->width, c.size->width);
        EXPECT_EQ(size->height, c.size->height);
    }
}

// The case name becomes part of the test name, so it must be unique and hold letters, digits and
// underscores alone.
INSTANTIATE_TEST_SUITE_P(Space, Pictures, testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

// The braces hold the start and then the length, and either may be left out. The movie's end cuts
// the length: 2.5 s from 9 s leaves 1 s of ten. A start past the end, 12 s, gives 0 and not a
// negative time.
TEST(Space, RangeCutsTheSecondsConverted)
{
    using std::chrono::milliseconds;
    EXPECT_DOUBLE_EQ(SecondsConverted(10.0, {}), 10.0);
    EXPECT_DOUBLE_EQ(SecondsConverted(10.0, {milliseconds(4000), {}}), 6.0);
    EXPECT_DOUBLE_EQ(SecondsConverted(10.0, {milliseconds(4000), milliseconds(2500)}), 2.5);
    EXPECT_DOUBLE_EQ(SecondsConverted(10.0, {milliseconds(9000), milliseconds(2500)}), 1.0);
    EXPECT_DOUBLE_EQ(SecondsConverted(10.0, {milliseconds(12000), {}}), 0.0);
}

TEST(Space, FramesAreCountedAtTheirWidthAndTheMoxExactly)
{
    // 96 columns: 64 rows of 289 bytes = 18496, and the PNG's own, in 4 KiB blocks.
    EXPECT_EQ(FrameBound(96), 20480u);
    // A 16:9 movie keeps its shape: 114 columns (and one for the rounding).
    EXPECT_EQ(FrameWidthOf(PictureSize{1920, 1080}, {}), 115);
    // Filling the frame, or a movie whose size is not known, gives the plain 96 columns instead of
    // the 115 that the 16:9 shape takes.
    JobSettings fill;
    fill.framing = Framing::Fill;
    EXPECT_EQ(FrameWidthOf(PictureSize{1920, 1080}, fill), 96);
    EXPECT_EQ(FrameWidthOf(std::nullopt, {}), 96);

    // Ten seconds: 300 frames and one more at either end.
    const SpaceNeed need = SpaceNeedOf(10.0, 96, true);
    EXPECT_EQ(need.frames, 302u * 20480u);
    EXPECT_EQ(need.mox, 302u * 14336u);
    // 307200 samples, the header and a second more, in blocks: 311 KiB + ...
    EXPECT_EQ(need.sound, 339968u);
    // Without sound no room is counted for it, and each .mox record is 14336 - 12288 = 2048 bytes
    // smaller.
    EXPECT_EQ(SpaceNeedOf(10.0, 96, false).sound, 0u);
    EXPECT_EQ(SpaceNeedOf(10.0, 96, false).mox, 302u * 12288u);
}

TEST(Space, SizesReadInDecimalUnits)
{
    // A single byte already shows as 1 KB. The unit is chosen before rounding, so 999999 stays in
    // KB and reads 1000 KB, not 1.0 MB.
    EXPECT_EQ(SizeText(0), u"0 KB");
    EXPECT_EQ(SizeText(1), u"1 KB");
    EXPECT_EQ(SizeText(999999), u"1000 KB");
    EXPECT_EQ(SizeText(1200000), u"1.2 MB");
    EXPECT_EQ(SizeText(3400000000ull), u"3.4 GB");
}

// The freed bytes count as additional room on the work disk; an empty refusal means that the job
// may start.
struct DiskCase {
    const char* name;
    DiskFacts work;
    std::uint64_t freed;
    DiskFacts output;
    const char16_t* refusal;
};

void PrintTo(const DiskCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr std::uint64_t kGB = 1000000000ull;
// Frames, sound and .mox, in this order: 2.1 + 0.2 + 1.1 = 3.4 GB.
const SpaceNeed kNeed{2100000000ull, 200000000ull, 1100000000ull};

// An equal second number in both DiskFacts means one disk, which must hold all 3.4 GB: 1.2 GB free
// and 2.3 GB freed make 3.5 and pass. With different numbers the work disk needs 2.3 GB for frames
// and sound, and the output disk 1.1 GB for the .mox.
const DiskCase kDisks[] = {
    {"one_disk_too_small", {1200000000ull, 7, false}, 0, {1200000000ull, 7, false},
     u"The disk of \"/movies\" has 1.2 GB free; this job needs about 3.4 GB (frames 2.1 GB, sound 0.2 GB, .mox 1.1 GB)"},
    {"one_disk_with_room", {4 * kGB, 7, false}, 0, {4 * kGB, 7, false}, u""},
    {"an_earlier_jobs_frames_make_room", {1200000000ull, 7, false}, 2300000000ull, {1200000000ull, 7, false}, u""},
    {"work_disk_too_small", {2 * kGB, 1, false}, 0, {9 * kGB, 2, false},
     u"The disk of \"/movies/temp\" has 2.0 GB free; this job needs about 2.3 GB (frames 2.1 GB, sound 0.2 GB)"},
    {"mox_disk_too_small", {9 * kGB, 1, false}, 0, {kGB, 2, false},
     u"The disk of \"/movies\" has 1.0 GB free; this job needs about 1.1 GB (.mox 1.1 GB)"},
    {"fat_takes_the_mox", {9 * kGB, 1, false}, 0, {9 * kGB, 2, true}, u""},
};

class Disks : public testing::TestWithParam<DiskCase> {};

TEST_P(Disks, RefuseWhatDoesNotFitNamingNeedAndFree)
{
    const DiskCase& c = GetParam();
    EXPECT_EQ(RefusalOfSpace(kNeed, u"/movies/temp", c.work, c.freed, u"/movies", c.output), c.refusal);
}

INSTANTIATE_TEST_SUITE_P(Space, Disks, testing::ValuesIn(kDisks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Space, FatRefusesAMoxOverFourGibibytes)
{
    // Both disks have far more room than the job needs, so a refusal can come from the limit on
    // one file alone.
    const DiskFacts fat{100 * kGB, 2, true};
    const DiskFacts work{100 * kGB, 1, false};
    // 2 h 46 min of video is 298800 records and more: past 4 GiB.
    const SpaceNeed longer = SpaceNeedOf(2 * 3600 + 47 * 60, 96, true);
    // 10020 s give 300602 records of 14336 bytes, 4309430272 in all, over the 4294967296 of 4 GiB.
    EXPECT_EQ(RefusalOfSpace(longer, u"/w", work, 0, u"/media/card", fat),
              u"The .mox would be about 4.3 GB, more than a file may hold on the disk of \"/media/card\" (4 GB)");
    // 9900 s give 297002 records, 4257820672 bytes, which is still under the limit.
    const SpaceNeed shorter = SpaceNeedOf(2 * 3600 + 45 * 60, 96, true);
    EXPECT_EQ(RefusalOfSpace(shorter, u"/w", work, 0, u"/media/card", fat), u"");
}

}  // namespace
