// The sound through Qt Multimedia: the .mox sound's own format where the
// device takes it, else the device's preferred one (the feed converts). The
// sink is written to rather than left to pull: Qt 6.4's PulseAudio sink
// pulls only whole 20 ms periods, and after an underrun on a busy machine
// the server's prebuffering can then wait for bytes the sink never asks
// for; writing all the room the server offers cannot stall that way.
#include "sound_output.h"

#include "sound_feed.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>

namespace {

// A tenth of a second of sound ahead of the device: enough against a busy
// machine, little enough that a seek is heard at once.
constexpr int kBufferMilliseconds = 100;
// How often the sink is topped up: a tenth of what it holds.
constexpr int kPumpMilliseconds = 10;

}  // namespace

struct DeviceSoundOutput::Device {
    Device();
    ~Device() { stop(); }
    bool start(MoxFile& file, std::uint64_t firstFrame);
    void stop();
    void pump();

    QAudioDevice device;
    QAudioFormat format;
    std::unique_ptr<SoundFeed> feed;
    std::unique_ptr<QAudioSink> sink;
    QIODevice* sinkInput = nullptr;  // the sink's side, owned by the sink
    QTimer pumpTimer;
};

DeviceSoundOutput::Device::Device()
{
    pumpTimer.setTimerType(Qt::PreciseTimer);
    pumpTimer.setInterval(kPumpMilliseconds);
    QObject::connect(&pumpTimer, &QTimer::timeout, &pumpTimer, [this] { pump(); });
}

bool DeviceSoundOutput::Device::start(MoxFile& file, std::uint64_t firstFrame)
{
    stop();
    device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    const QAudioFormat native = SoundFeed::nativeFormat();
    format = device.isFormatSupported(native) ? native : device.preferredFormat();
    if (!format.isValid())
        return false;
    feed = std::make_unique<SoundFeed>(file, firstFrame, format);
    sink = std::make_unique<QAudioSink>(device, format);
    sink->setBufferSize(format.bytesForDuration(kBufferMilliseconds * 1000));
    sinkInput = sink->start();
    if (sinkInput == nullptr || sink->error() != QAudio::NoError) {
        stop();
        return false;
    }
    pump();
    pumpTimer.start();
    return true;
}

void DeviceSoundOutput::Device::pump()
{
    if (!sink || !feed || sinkInput == nullptr)
        return;
    const qint64 frameBytes = format.bytesPerFrame();
    qint64 room = sink->bytesFree();
    room -= room % frameBytes;
    if (room <= 0)
        return;
    const QByteArray sound = feed->read(room);
    sinkInput->write(sound);
}

void DeviceSoundOutput::Device::stop()
{
    pumpTimer.stop();
    sinkInput = nullptr;
    if (sink) {
        sink->stop();
        sink.reset();
    }
    feed.reset();
}

DeviceSoundOutput::DeviceSoundOutput() : device_(std::make_unique<Device>()) {}

DeviceSoundOutput::~DeviceSoundOutput() = default;

bool DeviceSoundOutput::start(MoxFile& file, std::uint64_t firstFrame)
{
    return device_->start(file, firstFrame);
}

void DeviceSoundOutput::stop()
{
    device_->stop();
}

std::int64_t DeviceSoundOutput::playedMicroseconds() const
{
    return device_->sink ? device_->sink->processedUSecs() : 0;
}
