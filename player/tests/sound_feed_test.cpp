// The samples handed to the audio device: in the .mox format as they are
// in the file, or converted to what the device takes; silence after the end.
#include "player_test_support.h"
#include "sound_feed.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace {

// A video file whose sample i (counted over the whole file) is sample(i).
std::vector<std::uint8_t> rampVideo(std::uint32_t frames, std::uint8_t (*sample)(std::uint32_t))
{
    std::vector<std::uint8_t> file;
    for (std::uint32_t f = 0; f < frames; ++f) {
        append(file, pictureRecord(0x1234));
        for (std::uint32_t i = 0; i < 1024; ++i) {
            const unsigned word = sample(f * 1024 + i) * 4u;
            file.push_back(static_cast<std::uint8_t>(word));
            file.push_back(static_cast<std::uint8_t>(word >> 8));
        }
    }
    return file;
}

std::uint8_t wrapping(std::uint32_t i)
{
    return static_cast<std::uint8_t>(i % 256);
}
std::uint8_t quarter(std::uint32_t i)
{
    return static_cast<std::uint8_t>(i / 4 % 256);
}

struct OpenVideo {
    TempDir dir;
    std::string path;
    std::optional<MoxFile> file;

    OpenVideo(std::uint32_t frames, std::uint8_t (*sample)(std::uint32_t))
        : path((dir / "clip.mox").string())
    {
        writeFileBytes(path, rampVideo(frames, sample));
        auto opened = MoxFile::open(path, std::nullopt);
        file.emplace(std::move(std::get<MoxFile>(opened)));
    }
};

QAudioFormat formatOf(QAudioFormat::SampleFormat sampleFormat, int channels, int rate)
{
    QAudioFormat format;
    format.setSampleFormat(sampleFormat);
    format.setChannelCount(channels);
    format.setSampleRate(rate);
    return format;
}

}  // namespace

TEST(SoundFeed, TheFilesOwnFormatAsItIs)
{
    OpenVideo video(3, wrapping);
    SoundFeed feed(*video.file, 1, SoundFeed::nativeFormat());
    // From frame 2: samples 1024 on (1024 % 256 = 0, then 1, 2, ...),
    // then silence past the last frame.
    const QByteArray bytes = feed.read(2048 + 100);
    ASSERT_EQ(bytes.size(), 2148);
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ(static_cast<std::uint8_t>(bytes[i]), i % 256) << i;
    for (int i = 2048; i < 2148; ++i)
        ASSERT_EQ(static_cast<std::uint8_t>(bytes[i]), 128) << i;
    // The device may ask at any moment; the feed never says it is dry.
    EXPECT_GT(feed.bytesAvailable(), 0);
    EXPECT_EQ(feed.read(7).size(), 7);
}

TEST(SoundFeed, ConvertedTo16BitStereoAt48kHz)
{
    OpenVideo video(2, wrapping);
    SoundFeed feed(*video.file, 0, formatOf(QAudioFormat::Int16, 2, 48000));
    const QByteArray bytes = feed.read(4 * 101);
    ASSERT_EQ(bytes.size(), 404);
    const auto left = [&bytes](int frame) {
        std::int16_t v;
        std::memcpy(&v, bytes.data() + 4 * frame, 2);
        return v;
    };
    const auto right = [&bytes](int frame) {
        std::int16_t v;
        std::memcpy(&v, bytes.data() + 4 * frame + 2, 2);
        return v;
    };
    // Output frame n is at 0.64 n input samples; sample s is (s - 128) * 256.
    const std::pair<int, int> expected[] = {
        {0, -32768},   // sample 0
        {1, -32604},   // 0.64: (0.64 - 128) * 256 = -32604.16
        {3, -32276},   // 1.92: -32276.48
        {25, -28672},  // sample 16
        {100, -16384}, // sample 64
    };
    for (const auto& [frame, value] : expected) {
        EXPECT_EQ(left(frame), value) << frame;
        EXPECT_EQ(right(frame), value) << frame;
    }
}

TEST(SoundFeed, ConvertedToFloatMonoAt44100Hz)
{
    OpenVideo video(2, quarter);
    SoundFeed feed(*video.file, 0, formatOf(QAudioFormat::Float, 1, 44100));
    const QByteArray bytes = feed.read(4 * 2206);
    ASSERT_EQ(bytes.size(), 4 * 2206);
    const auto at = [&bytes](int frame) {
        float v;
        std::memcpy(&v, bytes.data() + 4 * frame, 4);
        return v;
    };
    // 735 output frames are 512 input samples; sample s is (s - 128) / 128.
    EXPECT_FLOAT_EQ(at(0), -1.0f);     // sample 0: 0
    EXPECT_FLOAT_EQ(at(735), 0.0f);    // sample 512: 128
    EXPECT_FLOAT_EQ(at(1470), -1.0f);  // sample 1024: 256 wraps to 0
    EXPECT_FLOAT_EQ(at(368), -0.5f);   // 256.35: samples 256 and 257 are both 64
    // Frame 2205 is sample 1536: 384 wraps to 128.
    EXPECT_FLOAT_EQ(at(2205), 0.0f);
}

TEST(SoundFeed, SilenceWhenTheFileFailsUnderIt)
{
    OpenVideo video(3, wrapping);
    SoundFeed feed(*video.file, 0, SoundFeed::nativeFormat());
    ASSERT_EQ(::truncate(video.path.c_str(), 14336), 0);
    const QByteArray bytes = feed.read(3072);
    // The first block was read when the feed was made; then the file ends.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(static_cast<std::uint8_t>(bytes[i]), i % 256) << i;
    for (int i = 1024; i < 3072; ++i)
        ASSERT_EQ(static_cast<std::uint8_t>(bytes[i]), 128) << i;
    EXPECT_TRUE(feed.readFailed());
}
