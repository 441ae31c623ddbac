#include "sound_output.h"

#include "sound_feed.h"

#include <QAudioSink>
#include <QMediaDevices>

namespace {

// A tenth of a second of sound ahead of the device: enough against a busy
// machine, little enough that a seek is heard at once.
constexpr int kBufferMilliseconds = 100;
// How often the sink is topped up: a tenth of what it holds.
constexpr int kPumpMilliseconds = 10;

}  // namespace

DeviceSoundOutput::DeviceSoundOutput()
{
    pump_.setTimerType(Qt::PreciseTimer);
    pump_.setInterval(kPumpMilliseconds);
    QObject::connect(&pump_, &QTimer::timeout, &pump_, [this] { pump(); });
}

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
    sinkInput_ = sink_->start();
    if (sinkInput_ == nullptr || sink_->error() != QAudio::NoError) {
        stop();
        return false;
    }
    feed_ = &feed;
    pump();
    pump_.start();
    return true;
}

void DeviceSoundOutput::pump()
{
    if (!sink_ || feed_ == nullptr || sinkInput_ == nullptr)
        return;
    const qint64 frameBytes = format_.bytesPerFrame();
    qint64 room = sink_->bytesFree();
    room -= room % frameBytes;
    if (room <= 0)
        return;
    const QByteArray sound = feed_->read(room);
    sinkInput_->write(sound);
}

void DeviceSoundOutput::stop()
{
    pump_.stop();
    feed_ = nullptr;
    sinkInput_ = nullptr;
    if (sink_) {
        sink_->stop();
        sink_.reset();
    }
}

std::int64_t DeviceSoundOutput::playedMicroseconds() const
{
    return sink_ ? sink_->processedUSecs() : 0;
}
