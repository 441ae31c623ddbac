// Convert, end to end: movies made from ffmpeg's own test sources are typed
// into the real dialog on the offscreen platform, split by the real ffmpeg
// and packed by Framepack, up to the message box.
#include "conversion_support.h"

#include "decoded_picture.h"
#include "file_operations.h"
#include "frame_packing.h"
#include "sound_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The application object, as the program has one: its name captions the
// messages that bring no caption of their own.
CWinApp theApp;

namespace {

constexpr std::size_t kVideoStride = kFrameRecordSize + kSoundBlockSize;  // 14336

bool IsFrameOf(const std::string& name, const std::string& base)
{
    return name.size() == base.size() + 9 && name.starts_with(base) && name.ends_with(".png")
           && std::all_of(name.begin() + static_cast<long>(base.size()), name.end() - 4,
                          [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<fs::path> FramesOf(const fs::path& work, const std::string& base)
{
    std::vector<fs::path> frames;
    for (const fs::directory_entry& entry : fs::directory_iterator(work))
        if (IsFrameOf(entry.path().filename().string(), base))
            frames.push_back(entry.path());
    std::sort(frames.begin(), frames.end());
    return frames;
}

FrameRecord PackingOf(const fs::path& png)
{
    const std::uint32_t size = getFileSize(png.c_str());
    std::vector<std::uint8_t> file(size);
    EXPECT_EQ(readWholeFile(png.c_str(), file.data(), size), size);
    DecodedPicture picture;
    picture.load(file.data(), size);
    FrameRecord record{};
    packFrame(picture, record);
    return record;
}

// The sound blocks Framepack should have cut from the track (silence without one).
SoundTrack TrackOf(const fs::path& wav)
{
    SoundTrack track;
    if (fs::exists(wav)) {
        const std::uint32_t size = getFileSize(wav.c_str());
        auto file = std::make_unique<std::uint8_t[]>(size);
        EXPECT_EQ(readWholeFile(wav.c_str(), file.get(), size), size);
        track.useFile(std::move(file), size);
    }
    return track;
}

// The .mox holds one record per frame ffmpeg wrote, each the packing of its
// PNG, each followed in video mode by its slice of the sound track.
void ExpectMoxOfFrames(const fs::path& mox, const fs::path& work, const std::string& base, bool withSound)
{
    const std::vector<fs::path> frames = FramesOf(work, base);
    ASSERT_GE(frames.size(), 25u);
    const std::string bytes = ReadAll(mox);
    const std::size_t stride = withSound ? kVideoStride : kFrameRecordSize;
    ASSERT_EQ(bytes.size(), frames.size() * stride);
    SoundTrack track = TrackOf(work / (base + ".wav"));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const FrameRecord record = PackingOf(frames[i]);
        EXPECT_EQ(bytes.compare(i * stride, kFrameRecordSize, reinterpret_cast<const char*>(record.data()),
                                record.size()),
                  0)
            << frames[i];
        if (withSound) {
            SoundBlock block{};
            track.nextBlock(block);
            EXPECT_EQ(bytes.compare(i * stride + kFrameRecordSize, kSoundBlockSize,
                                    reinterpret_cast<const char*>(block.data()), block.size()),
                      0)
                << "sound block " << i;
        }
    }
}

struct MovieCase {
    const char* name;
    const char* folder;
    const char* file;
    const char* base;
    const char* size;
    int seconds;
    bool audio;
    bool withSound;
};

void PrintTo(const MovieCase& c, std::ostream* out)
{
    *out << c.name;
}

const MovieCase kMovies[] = {
    {"four_by_three", "movies", "clip.mp4", "clip", "160x120", 2, true, true},
    {"wide", "movies", "wide.mp4", "wide", "256x108", 1, true, true},
    {"portrait", "movies", "tall.mp4", "tall", "72x128", 1, true, true},
    {"no_audio_stream", "movies", "mute.mp4", "mute", "160x120", 1, false, true},
    {"without_sound", "movies", "clip.mp4", "clip", "160x120", 1, true, false},
    {"hostile_folder", "a b $(touch x) `touch y`; & | 'q' \"dq\" %HOME% 100%", "夏の日 [1].mp4", "夏の日 [1]",
     "160x120", 1, true, true},
};

class Movies : public Conversion, public testing::WithParamInterface<MovieCase> {};

TEST_P(Movies, BecomeAMoxBesideThemAndNothingElse)
{
    const MovieCase& c = GetParam();
    const fs::path folder = root.path() / c.folder;
    fs::create_directory(folder);
    MakeMovie(folder / c.file, c.size, c.seconds, c.audio);

    const std::vector<Box> boxes = Convert((folder / c.file).string(), c.withSound);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Finished()) << boxes[0].jobLog;
    EXPECT_EQ(boxes[0].title, AppName());
    EXPECT_EQ(boxes[0].jobLog, "") << "the job window closes before the message";

    const fs::path work = folder / "temp";
    const std::string base = c.base;
    ExpectMoxOfFrames(folder / (base + ".mox"), work, base, c.withSound);

    std::set<std::string> expected = {"cwd", c.folder, fs::path(c.folder) / c.file,
                                      fs::path(c.folder) / (base + ".mox"), fs::path(c.folder) / "temp"};
    for (const fs::path& frame : FramesOf(work, base))
        expected.insert(fs::relative(frame, root.path()).string());
    if (c.withSound && c.audio)
        expected.insert(fs::path(c.folder) / "temp" / (base + ".wav"));
    EXPECT_EQ(Everything(root.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Conversion, Movies, testing::ValuesIn(kMovies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Conversion, ASecondJobClearsTheFirstJobsFilesOfThatBaseName)
{
    const fs::path folder = root.path() / "movies";
    fs::create_directory(folder);
    MakeMovie(folder / "clip.mp4", "160x120", 1, true);
    ASSERT_EQ(Convert((folder / "clip.mp4").string(), true).size(), 1u);
    ASSERT_TRUE(fs::exists(folder / "temp" / "clip.wav"));
    WriteFile(folder / "temp" / "clip00999.png", "stale");
    WriteFile(folder / "temp" / "other00001.png", "another movie's");

    const std::vector<Box> boxes = Convert((folder / "clip.mp4").string(), false);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Finished());
    EXPECT_FALSE(fs::exists(folder / "temp" / "clip.wav"));
    EXPECT_FALSE(fs::exists(folder / "temp" / "clip00999.png"));
    EXPECT_TRUE(fs::exists(folder / "temp" / "other00001.png"));
    ExpectMoxOfFrames(folder / "clip.mox", folder / "temp", "clip", false);
}

TEST_F(Conversion, AFailedConverterIsReported)
{
    const fs::path folder = root.path() / "movies";
    fs::create_directories(folder / "clip.mox");  // no file can be written there
    MakeMovie(folder / "clip.mp4", "160x120", 1, true);

    const std::vector<Box> boxes = Convert((folder / "clip.mp4").string(), true);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_TRUE(boxes[0].text.starts_with("The converter step (Framepack)")) << boxes[0].text;
    EXPECT_NE(boxes[0].jobLog.find("Framepack /video"), std::string::npos) << boxes[0].jobLog;
    EXPECT_TRUE(fs::is_directory(folder / "clip.mox"));
}

TEST_F(Conversion, RefusesPathsBeforeAnythingHappens)
{
    fs::create_directories(root.path() / "movies");
    struct Row {
        std::string path;
        const char* message;
    };
    const Row rows[] = {
        {"", "Invalid movie path."},
        {"clip.mp4", "Invalid movie path."},
        {(root.path() / "movies" / "missing.mp4").string(), "Movie file not found."},
        {(root.path() / "movies").string() + "/", "No movie file in the movie path."},
        {(root.path() / "movies" / ".mp4").string(), "No movie file in the movie path."},
        {(root.path() / "movies").string(), "The movie path is not a file."},
    };
    for (const Row& row : rows) {
        const std::vector<Box> boxes = Convert(row.path, true);
        ASSERT_EQ(boxes.size(), 1u) << row.path;
        EXPECT_EQ(boxes[0].title, "Error") << row.path;
        EXPECT_EQ(boxes[0].text, row.message) << row.path;
        EXPECT_EQ(boxes[0].jobLog, "") << row.path;
    }
    EXPECT_EQ(Everything(root.path()), (std::set<std::string>{"cwd", "movies"}));
}

}  // namespace
