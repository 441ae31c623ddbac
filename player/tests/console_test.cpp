// Moxplay's console jobs, run as a user runs them: the real program, its
// output, its files (read back by ffmpeg) and its exit status.
#include "console_commands.h"
#include "png_writing.h"
#include "player_test_support.h"
#include "wave_writing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One colour for a whole frame, picked by the frame's number. There are five, so the sixth frame
// has the colour of the first again.
std::uint16_t colourWord(std::uint32_t i)
{
    // As the PNG test expects them, green sits in the top five bits, blue in the middle six and
    // red in the low five. 0x6199 holds green 12, blue 12 and red 25. Widening repeats the top
    // bits below: 12 << 3 | 12 >> 2 is 99, 12 << 2 | 12 >> 4 is 48, 25 << 3 | 25 >> 2 is 206.
    const std::uint16_t words[] = {0x6199, 0xF800, 0x07E0, 0x001F, 0x0821};
    return words[i % 5];
}
// One sample value for a whole record: 7, 67, 127, 187, 247. From record 5 on the cast wraps, 307
// becoming 51, so a test that computes the values itself has to stay below that.
std::uint8_t rampSample(std::uint32_t i)
{
    return static_cast<std::uint8_t>(60 * i + 7);
}

}  // namespace

TEST(Console, DurationIsFramesAtThirtyASecond)
{
    // Three decimals, rounded to the nearest: 2 / 30 is 0.0666..., shown as 0.067. No frames at
    // all gives a plain zero.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {1, "0.033"}, {2, "0.067"}, {30, "1.000"}, {45, "1.500"}, {299593, "9986.433"}, {0, "0.000"},
    };
    for (const auto& [frames, text] : cases)
        EXPECT_EQ(durationText(frames), text) << frames;
}

TEST(Console, InfoOneFactALine)
{
    TempDir dir;
    std::vector<std::uint8_t> video = videoFile(3, colourWord, rampSample);
    // Too short for another record, so these bytes have to be reported and not counted as a frame.
    video.insert(video.end(), 100, 0);
    writeFileBytes(dir / "video.mox", video);
    writeFileBytes(dir / "picture.mox", pictureFile(45, colourWord));

    // The program runs inside the temporary folder, so the messages carry the bare file name and
    // can be compared whole.
    RunResult run = runMoxplay({"--info", "video.mox"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "file: video.mox\nlayout: video\nframes: 3\nduration: 0.100 s\ntrailing bytes: 100\n");
    EXPECT_EQ(run.err, "");

    run = runMoxplay({"--info", "picture.mox"}, dir.path());
    EXPECT_EQ(run.status, 0);
    // There is no line for trailing bytes when none are left over.
    EXPECT_EQ(run.out, "file: picture.mox\nlayout: picture\nframes: 45\nduration: 1.500 s\n");

    // Black pictures whose length fits both layouts: nothing tells, and the
    // output says so.
    writeFileBytes(dir / "black.mox", std::vector<std::uint8_t>(7 * 12288, 0));
    // 7 * 12288 is 86016, which is also 6 * 14336.
    run = runMoxplay({"--info", "black.mox"}, dir.path());
    EXPECT_EQ(run.out, "file: black.mox\nlayout: picture\n"
                       "layout guessed: the file may as well be video; --layout video reads it so\n"
                       "frames: 7\nduration: 0.233 s\n");

    // Forced: the 3 video records and 100 bytes as pictures.
    run = runMoxplay({"--layout", "picture", "--info", "video.mox"}, dir.path());
    // The file has 3 * 14336 + 100 = 43108 bytes; three pictures take 36864 of them and 6244 are
    // left.
    EXPECT_EQ(run.out, "file: video.mox\nlayout: picture\nframes: 3\nduration: 0.100 s\ntrailing bytes: 6244\n");
}

TEST(Console, InfoRefusesWhatIsNoMox)
{
    TempDir dir;
    writeFileBytes(dir / "short.mox", std::vector<std::uint8_t>(500, 1));
    std::filesystem::create_directory(dir / "folder.mox");
    const std::pair<std::string, std::string> cases[] = {
        {"short.mox", "Moxplay: short.mox: not a .mox file: 500 bytes are less than one frame (12288 bytes)\n"},
        {"folder.mox", "Moxplay: folder.mox: is a folder, not a .mox file\n"},
        {"gone.mox", "Moxplay: gone.mox: cannot open it: No such file or directory\n"},
    };
    for (const auto& [file, message] : cases) {
        const RunResult run = runMoxplay({"--info", file}, dir.path());
        EXPECT_EQ(run.status, 1) << file;
        // Problems go to standard error alone, so a script that reads the facts never takes a
        // message for one.
        EXPECT_EQ(run.out, "") << file;
        EXPECT_EQ(run.err, message);
    }
}

TEST(Console, InfoOnSeveralFilesNamesEach)
{
    TempDir dir;
    writeFileBytes(dir / "a.mox", videoFile(3, colourWord, rampSample));
    writeFileBytes(dir / "short.mox", std::vector<std::uint8_t>(500, 1));
    writeFileBytes(dir / "b c.mox", pictureFile(2, colourWord));
    const RunResult run = runMoxplay({"--info", "a.mox", "short.mox", "b c.mox", "gone.mox"}, dir.path());
    // One refused file is enough for status 1, though the files after it are still read and
    // reported.
    EXPECT_EQ(run.status, 1);
    // The empty line stands between two reports. The refused short.mox lies between them and adds
    // no second one.
    EXPECT_EQ(run.out, "file: a.mox\nlayout: video\nframes: 3\nduration: 0.100 s\n"
                       "\n"
                       "file: b c.mox\nlayout: picture\nframes: 2\nduration: 0.067 s\n");
    EXPECT_EQ(run.err, "Moxplay: short.mox: not a .mox file: 500 bytes are less than one frame (12288 bytes)\n"
                       "Moxplay: gone.mox: cannot open it: No such file or directory\n");
}

TEST(Console, InfoOnASparseFilePastFourGiB)
{
    TempDir dir;
    {
        // The handle lives in a block of its own, so it is gone before the program opens the file.
        FileHandle file(::open((dir / "big.mox").c_str(), O_WRONLY | O_CREAT, 0600));
        // Stretching an empty file leaves a hole that takes up next to no disk space. 14336 *
        // 299593 is 4294965248 bytes, more than a signed 32-bit count can hold. Seven pictures are
        // as long as six video records and 299593 is no multiple of 6, so the length fits video
        // alone.
        ASSERT_EQ(::ftruncate(file.get(), static_cast<off_t>(14336ull * 299593)), 0);
    }
    const RunResult run = runMoxplay({"--info", "big.mox"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "file: big.mox\nlayout: video\nframes: 299593\nduration: 9986.433 s\n");
}

TEST(Console, UsageAndHelp)
{
    TempDir dir;
    RunResult run = runMoxplay({"--help"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, helpText());
    run = runMoxplay({"--info"}, dir.path());
    // A wrong command line ends with 2, a file that cannot be used with 1.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "Moxplay: which .mox file?\n(Moxplay --help tells how it is used)\n");
}

// Numbers are padded to five digits and grow past them when needed, as %05d does. Nothing is cut
// off or wrapped at 100000.
TEST(Console, FrameFileNamesCountLikeFfmpeg)
{
    EXPECT_EQ(frameFileName("clip", 1), "clip00001.png");
    EXPECT_EQ(frameFileName("out/a b", 42), "out/a b00042.png");
    EXPECT_EQ(frameFileName("", 99999), "99999.png");
    EXPECT_EQ(frameFileName("x", 100000), "x100000.png");
    EXPECT_EQ(frameFileName("x", 1234567), "x1234567.png");
}

TEST(Console, FramesAsPngFilesThatFfmpegReads)
{
    TempDir dir;
    // Six frames, one more than there are colours, so the last picture has to look like the first.
    writeFileBytes(dir / "clip.mox", videoFile(6, colourWord, rampSample));
    std::filesystem::create_directory(dir / "out");
    const RunResult run = runMoxplay({"--frames", "out/f", "clip.mox"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // Numbering starts at 1 and ends at the frame count; a file on either side would mean a count
    // that is off by one.
    EXPECT_FALSE(std::filesystem::exists(dir / "out/f00007.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out/f00000.png"));

    // (200, 100, 50) as packed, then pure green, blue and red, then the
    // smallest step: widened by hand.
    const std::array<std::uint8_t, 3> expected[] = {
        {206, 99, 48}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}, {8, 8, 4}, {206, 99, 48},
    };
    std::uint32_t width = 0, height = 0, pictures = 0;
    // Width, height and the number of pictures come back through the last three arguments. They
    // are checked before the loops, which index the bytes by them.
    const std::vector<std::uint8_t> rgb = decodeRgbWithFfmpeg(dir / "out/f%05d.png", width, height, pictures);
    ASSERT_EQ(width, 96u);
    ASSERT_EQ(height, 64u);
    ASSERT_EQ(pictures, 6u);
    // The pictures lie one after another, three bytes a pixel in the order red, green, blue. Pixel
    // 0 of the second frame thus starts at byte (1 * 96 * 64 + 0) * 3 = 18432.
    for (std::uint32_t frame = 0; frame < 6; ++frame)
        for (std::uint32_t pixel = 0; pixel < 96 * 64; ++pixel)
            for (int channel = 0; channel < 3; ++channel)
                ASSERT_EQ(rgb[(frame * 96 * 64 + pixel) * 3 + channel], expected[frame][channel])
                    << "frame " << frame + 1 << " pixel " << pixel << " channel " << channel;

    // 8-bit RGB, as ffprobe sees it.
    const RunResult probe = runProgram("/usr/bin/ffprobe",
                                       {"-v", "error", "-show_entries", "stream=pix_fmt", "-of", "csv=p=0",
                                        "out/f00001.png"},
                                       dir.path());
    EXPECT_EQ(probe.out, "rgb24\n");
}

TEST(Console, SoundAsAWaveFile)
{
    TempDir dir;
    writeFileBytes(dir / "clip.mox", videoFile(3, colourWord, rampSample));
    const RunResult run = runMoxplay({"--sound", "clip.wav", "clip.mox"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::uint8_t> wave = readFileBytes(dir / "clip.wav");
    // Each record brings 1024 samples of one byte, so three make 3072 bytes after the header, 3116
    // in all. The size must hold before the header and samples are indexed.
    ASSERT_EQ(wave.size(), 44u + 3 * 1024);
    // The header, byte by byte: RIFF size 3108 (the file less 8), PCM, mono, 30720 Hz,
    // 30720 bytes a second, 1 byte a sample, 8 bits, 3072 bytes of data.
    const std::vector<std::uint8_t> header = {
        'R', 'I', 'F', 'F', 0x24, 0x0C, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
        0x00, 0x78, 0, 0, 0x00, 0x78, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a', 0x00, 0x0C, 0, 0,
    };
    EXPECT_EQ(std::vector<std::uint8_t>(wave.begin(), wave.begin() + 44), header);
    // Samples 0 to 1023 are 7, the next 1024 are 67 and the last are 127: records in order, with
    // no picture bytes between them.
    for (std::size_t i = 0; i < 3 * 1024; ++i)
        ASSERT_EQ(wave[44 + i], 7 + 60 * (i / 1024)) << "sample " << i;

    const RunResult probe = runProgram("/usr/bin/ffprobe",
                                       {"-v", "error", "-show_entries",
                                        "stream=codec_name,sample_rate,channels,duration_ts", "-of", "csv=p=0",
                                        "clip.wav"},
                                       dir.path());
    // A second opinion on the header: ffprobe counts the duration in samples, 3072 of them.
    EXPECT_EQ(probe.out, "pcm_u8,30720,1,3072\n");
}

TEST(Console, SoundRefusedForPictureFiles)
{
    TempDir dir;
    writeFileBytes(dir / "clip.mox", pictureFile(2, colourWord));
    const RunResult run = runMoxplay({"--sound", "clip.wav", "clip.mox"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Moxplay: clip.mox: has no sound: its layout is picture\n");
    // The refusal has to come before the output is created, or an empty clip.wav would be left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "clip.wav"));
}

TEST(Console, OutputsThatCannotBeWritten)
{
    TempDir dir;
    writeFileBytes(dir / "clip.mox", videoFile(2, colourWord, rampSample));
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // Three ways to fail: the folder does not exist, the file opens but takes no bytes (/dev/full
    // answers writes with "no space"), and the name is a folder. The message names the output and
    // not the input.
    const Case cases[] = {
        {{"--frames", "missing/f", "clip.mox"}, "Moxplay: missing/f00001.png: cannot create it: No such file or directory\n"},
        {{"--sound", "/dev/full", "clip.mox"}, "Moxplay: /dev/full: cannot write it: No space left on device\n"},
        {{"--sound", ".", "clip.mox"}, "Moxplay: .: cannot create it: Is a directory\n"},
    };
    for (const Case& c : cases) {
        const RunResult run = runMoxplay(c.arguments, dir.path());
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_EQ(run.err, c.message);
    }
}

namespace {

// Frames of noise, which PNG cannot squeeze: about 18 KB each.
std::vector<std::uint8_t> noisyPictures(std::uint32_t frames)
{
    std::vector<std::uint8_t> file;
    // A fixed start gives the same noise in each run.
    std::uint32_t state = 7;
    for (std::uint32_t i = 0; i < frames * 12288; ++i) {
        // Unsigned arithmetic wraps at 2^32, which this generator relies on.
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, which PNG could squeeze; bits
        // 16 to 23 do not.
        file.push_back(static_cast<std::uint8_t>(state >> 16));
    }
    return file;
}

// A small file system that fills up: a tmpfs of 64 KiB over a folder, for
// as long as the test runs. Mounting needs root.
class SmallDisk {
public:
    explicit SmallDisk(const std::filesystem::path& at) : at_(at)
    {
        // The mount point has to exist before something can be mounted on it.
        std::filesystem::create_directory(at);
        // A failed mount is remembered and not reported as an error, so that the test can skip
        // itself.
        mounted_ = runProgram("/bin/mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", at.string()}, "/").status == 0;
    }
    // Must run before the folder around it is removed. In the test the disk is declared after the
    // TempDir and is therefore destroyed first.
    ~SmallDisk()
    {
        if (mounted_)
            runProgram("/bin/umount", {at_.string()}, "/");
    }
    // Ask before using the disk: without the mount the folder is an ordinary one on the big disk
    // and does not fill up at 64 KiB.
    bool mounted() const { return mounted_; }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; sorted names can be compared with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(Console, AnOutputThatIsTheInputIsRefusedAndTheInputKept)
{
    TempDir dir;
    const std::vector<std::uint8_t> video = videoFile(10, colourWord, rampSample);
    writeFileBytes(dir / "same.mox", video);
    // The input here bears the name of the second frame of the "clip" series. With ten frames to
    // write, the second one would land on the input.
    writeFileBytes(dir / "clip00002.png", video);
    // The links and "./same.mox" reach the input under another name, so comparing the paths as
    // text would not find them out. The link's target is relative to the folder it lies in.
    std::filesystem::create_symlink("same.mox", dir / "link.wav");
    std::filesystem::create_hard_link(dir / "same.mox", dir / "hard.wav");
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--sound", "same.mox", "same.mox"}, "Moxplay: same.mox: cannot write it: it is also the input same.mox; nothing was written\n"},
        {{"--sound", "./same.mox", "same.mox"}, "Moxplay: ./same.mox: cannot write it: it is also the input same.mox; nothing was written\n"},
        {{"--sound", "link.wav", "same.mox"}, "Moxplay: link.wav: cannot write it: it is also the input same.mox; nothing was written\n"},
        {{"--sound", "hard.wav", "same.mox"}, "Moxplay: hard.wav: cannot write it: it is also the input same.mox; nothing was written\n"},
        {{"--frames", "clip", "clip00002.png"},
         "Moxplay: clip00002.png: cannot write it: it is also the input clip00002.png; nothing was written\n"},
    };
    for (const Case& c : cases) {
        const RunResult run = runMoxplay(c.arguments, dir.path());
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_EQ(run.err, c.message);
    }
    // Compared once after all the runs, so damage done by any one of them shows.
    EXPECT_EQ(readFileBytes(dir / "same.mox"), video);
    EXPECT_EQ(readFileBytes(dir / "clip00002.png"), video);
    // Still a link, not a regular file put in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.wav"));
}

TEST(Console, AFullDiskLeavesNoHalfWrittenFile)
{
    TempDir dir;
    SmallDisk disk(dir / "small");
    // Without the mount nothing fills up and the checks below would fail for the wrong reason.
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (not root)";
    // 40 video frames make a WAV file of 41004 bytes, 60 frames 61484: the
    // second does not fit beside the first.
    writeFileBytes(dir / "clip.mox", videoFile(60, colourWord, rampSample));
    writeFileBytes(dir / "small/old.wav", {'o', 'l', 'd'});
    // The sound needs 44 + 60 * 1024 = 61484 bytes. With these 20000 that passes the 65536 of the
    // disk.
    writeFileBytes(dir / "small/ballast", std::vector<std::uint8_t>(20000, 1));
    RunResult run = runMoxplay({"--sound", "small/old.wav", "clip.mox"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Moxplay: small/old.wav: cannot write it: No space left on device\n");
    // The old file outlives the failed run: writing straight into it would have lost its three
    // bytes before the disk was full.
    EXPECT_EQ(readFileBytes(dir / "small/old.wav"), std::vector<std::uint8_t>({'o', 'l', 'd'}));
    // No partly written file may stay behind under another name either.
    EXPECT_EQ(namesIn(dir / "small"), std::vector<std::string>({"ballast", "old.wav"}));
    std::filesystem::remove(dir / "small/ballast");

    // Frames of noise: a few fit, then one does not. Each file there is
    // either what was there before or a whole PNG file, ending in IEND.
    writeFileBytes(dir / "noise.mox", noisyPictures(8));
    // Some frames replace an older file and others are new, so the failure may hit either kind.
    for (const char* name : {"f00001.png", "f00003.png", "f00005.png", "f00008.png"})
        writeFileBytes(dir / "small" / name, {'o', 'l', 'd'});
    // From here on the folder should hold nothing but frame files, which the loop below checks by
    // the length of their names.
    std::filesystem::remove(dir / "small/old.wav");
    run = runMoxplay({"--frames", "small/f", "noise.mox"}, dir.path());
    EXPECT_EQ(run.status, 1);
    // Which frame fails depends on how much the disk holds, so just the end of the message is
    // looked for.
    EXPECT_NE(run.err.find(": cannot write it: No space left on device\n"), std::string::npos) << run.err;
    // The closing chunk of a PNG file: a length of zero, the type and its checksum. A file cut
    // short lacks it.
    const std::vector<std::uint8_t> iend = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    int whole = 0;
    for (const std::string& name : namesIn(dir / "small")) {
        SCOPED_TRACE(name);
        // "f00001.png" has ten characters; a leftover temporary file would most likely not.
        ASSERT_EQ(name.size(), 10u);
        const std::vector<std::uint8_t> bytes = readFileBytes(dir / "small" / name);
        // Three bytes are the "old" from above: this frame was never replaced.
        if (bytes.size() == 3)
            continue;
        // Keeps bytes.end() - 12 below inside the file.
        ASSERT_GT(bytes.size(), iend.size());
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 12, bytes.end()), iend);
        ++whole;
    }
    // At least one frame has to fit, or the test shows nothing about whole files; all eight would
    // mean the disk never filled up.
    EXPECT_GE(whole, 1);
    EXPECT_LT(whole, 8);
}

TEST(Console, SoundToStandardOutput)
{
    TempDir dir;
    writeFileBytes(dir / "clip.mox", videoFile(7, colourWord, rampSample));
    // The file serves as the pattern for the two runs into a pipe.
    const RunResult toFile = runMoxplay({"--sound", "out.wav", "clip.mox"}, dir.path());
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    const std::vector<std::uint8_t> wave = readFileBytes(dir / "out.wav");
    ASSERT_EQ(wave.size(), 44u + 7 * 1024);
    // The tests' standard output is a pipe.
    for (const char* out : {"-", "/dev/stdout"}) {
        SCOPED_TRACE(out);
        const RunResult run = runMoxplay({"--sound", out, "clip.mox"}, dir.path());
        EXPECT_EQ(run.status, 0) << run.err;
        // Byte for byte the same as the file, so no message may mix into standard output. A pipe
        // cannot be rewound, so the sizes in the header have to be right when they are first
        // written.
        EXPECT_EQ(std::vector<std::uint8_t>(run.out.begin(), run.out.end()), wave);
    }
    // "-" stands for standard output and must not be taken for a file name.
    EXPECT_FALSE(std::filesystem::exists(dir / "-"));
    const RunResult run = runMoxplay({"--info", "--sound", "-", "clip.mox"}, dir.path());
    // Both would write to the same place, which is refused as a wrong command line.
    EXPECT_EQ(run.status, 2);
}

TEST(Console, FramesWarnOfOlderFramesAfterTheLast)
{
    TempDir dir;
    writeFileBytes(dir / "long.mox", pictureFile(30, colourWord));
    writeFileBytes(dir / "short.mox", pictureFile(10, colourWord));
    // One frame less than long.mox, so that a single file is left over and the warning takes its
    // singular form.
    writeFileBytes(dir / "eleven.mox", pictureFile(29, colourWord));
    // Puts down clip00001.png to clip00030.png, which the shorter runs below then overwrite in
    // part.
    ASSERT_EQ(runMoxplay({"--frames", "clip", "long.mox"}, dir.path()).status, 0);
    const std::pair<const char*, const char*> cases[] = {
        {"short.mox", "Moxplay: warning: clip00011.png and 19 more files after it are left from before, numbered on from the "
                      "last frame: whatever reads clip00001.png and on takes them for frames too\n"},
        {"eleven.mox", "Moxplay: warning: clip00030.png is left from before, numbered on from the last frame: whatever reads "
                       "clip00001.png and on takes it for frames too\n"},
        {"long.mox", ""},
    };
    // Frames 11 to 30 stay after the run with 10 frames: clip00011.png and 19 more. The 29 frames
    // of the next run leave clip00030.png alone, and the full 30 leave nothing to warn of. This
    // works because no run deletes what it does not write.
    for (const auto& [file, warning] : cases) {
        const RunResult run = runMoxplay({"--frames", "clip", file}, dir.path());
        // Leftovers are a warning: the frames were written, so the status stays 0.
        EXPECT_EQ(run.status, 0) << file;
        EXPECT_EQ(run.err, warning);
    }
    // Nothing was deleted.
    EXPECT_TRUE(std::filesystem::exists(dir / "clip00030.png"));
}
