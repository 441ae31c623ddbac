#include "sound_output.h"

#include "sound_feed.h"

#include <QAudioSink>
#include <QMediaDevices>

namespace {

// A tenth of a second of sound ahead of the device: enough against a busy
// machine, little enough that a seek is heard at once.
constexpr int kBufferMilliseconds = 100;

}  // namespace

DeviceSoundOutput::DeviceSoundOutput() = default;

DeviceSoundOutput::~DeviceSoundOutput()
{
    stop();
}

std::optional<QAudioFormat> DeviceSoundOutput::deviceFormat()
{
    device_ = QMediaDevices::defaultAudioOutput();
    if (device_.isNull())
        return std::nullopt;
    const QAudioFormat native = SoundFeed::nativeFormat();
    format_ = device_.isFormatSupported(native) ? native : device_.preferredFormat();
    if (!format_.isValid())
        return std::nullopt;
    return format_;
}

bool DeviceSoundOutput::start(QIODevice& feed)
{
    stop();
    if (device_.isNull())
        return false;
    sink_ = std::make_unique<QAudioSink>(device_, format_);
    sink_->setBufferSize(format_.bytesForDuration(kBufferMilliseconds * 1000));
    sink_->start(&feed);
    if (sink_->error() != QAudio::NoError) {
        sink_.reset();
        return false;
    }
    return true;
}

void DeviceSoundOutput::stop()
{
    if (sink_) {
        sink_->stop();
        sink_.reset();
    }
}

std::int64_t DeviceSoundOutput::playedMicroseconds() const
{
    return sink_ ? sink_->processedUSecs() : 0;
}
