/*
 * Turns the stored 8-bit samples into a byte stream in the device's format, resampling as it is
 * read. The constructor loads the first two samples, and each read slides that pair forward,
 * blends between its members and encodes the result for every channel. Position only moves
 * forward, so playing from another frame takes a new feed.
 */
#include "sound_feed.h"

#include <cmath>
#include <cstring>

SoundFeed::SoundFeed(MoxFile& file, std::uint64_t firstFrame, const QAudioFormat& format)
    : samples_(file, firstFrame), format_(format)
{
    before_ = samples_.next();
    after_ = samples_.next();
    // Unbuffered: what is read is what the device gets, not 16 KiB ahead.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

QAudioFormat SoundFeed::nativeFormat()
{
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::UInt8);
    format.setChannelCount(1);
    format.setSampleRate(static_cast<int>(kSampleRate));
    return format;
}

qint64 SoundFeed::bytesAvailable() const
{
    // Never runs dry: silence follows the last frame.
    return QIODevice::bytesAvailable() + 1024 * qint64{format_.bytesPerFrame()};
}

void SoundFeed::writeSample(char* out, double sample) const
{
    // Unsigned 8-bit silence is 128, while the signed and float formats rest at 0. As Int16, 0
    // becomes -32768 and 255 becomes 32512, so no input overflows.
    const double centred = sample - 128.0;
    switch (format_.sampleFormat()) {
    case QAudioFormat::UInt8: {
        const auto value = static_cast<std::uint8_t>(std::lround(sample));
        std::memcpy(out, &value, 1);
        break;
    }
    case QAudioFormat::Int16: {
        const auto value = static_cast<std::int16_t>(std::lround(centred * 256.0));
        std::memcpy(out, &value, 2);
        break;
    }
    case QAudioFormat::Int32: {
        const auto value = static_cast<std::int32_t>(std::lround(centred * 16777216.0));
        std::memcpy(out, &value, 4);
        break;
    }
    case QAudioFormat::Float: {
        const auto value = static_cast<float>(centred / 128.0);
        std::memcpy(out, &value, 4);
        break;
    }
    default:
        std::memset(out, 0, static_cast<std::size_t>(format_.bytesPerSample()));
        break;
    }
}

qint64 SoundFeed::readData(char* data, qint64 maxSize)
{
    const qint64 frameBytes = format_.bytesPerFrame();
    const auto rate = static_cast<std::uint64_t>(format_.sampleRate());
    if (frameBytes <= 0 || rate == 0)
        return -1;
    // Only whole frames are written; a request smaller than one returns 0.
    const qint64 frames = maxSize / frameBytes;
    const int channels = format_.channelCount();
    const int sampleBytes = format_.bytesPerSample();
    for (qint64 f = 0; f < frames; ++f) {
        // Computed from the running total, so rounding never builds up between reads. At 48000 Hz,
        // frame 2 gives 61440: index 1, fraction 13440 / 48000 = 0.28.
        const std::uint64_t position = outputFrames_ * kSampleRate;
        const std::uint64_t index = position / rate;
        // Steps several samples when the device rate is below the source's, and often none when
        // above.
        while (at_ < index) {
            before_ = after_;
            after_ = samples_.next();
            ++at_;
        }
        const double fraction = static_cast<double>(position % rate) / static_cast<double>(rate);
        const double sample = before_ + (after_ - before_) * fraction;
        char* out = data + f * frameBytes;
        for (int c = 0; c < channels; ++c)
            writeSample(out + c * sampleBytes, sample);
        ++outputFrames_;
    }
    return frames * frameBytes;
}
