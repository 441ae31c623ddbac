// Where the sound goes: the audio device through Qt Multimedia. The window
// talks to it through this interface, so that the tests can stand in for
// the device and see the samples it is handed.
#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QIODevice>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

class QAudioSink;

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // The format the device plays, or nothing when there is no device.
    virtual std::optional<QAudioFormat> deviceFormat() = 0;
    // Starts taking sound from the feed as the device makes room for it;
    // false when the device refuses.
    virtual bool start(QIODevice& feed) = 0;
    virtual void stop() = 0;
    // How much sound the device has played since start(): the clock of
    // playback with sound.
    virtual std::int64_t playedMicroseconds() const = 0;
};

// The default audio output. The .mox sound's own format where the device
// takes it, else the device's preferred one (the feed converts). The sink
// is written to rather than left to pull: Qt 6.4's PulseAudio sink pulls
// only whole 20 ms periods, and after an underrun on a busy machine the
// server's prebuffering can then wait for bytes the sink never asks for;
// writing all the room the server offers cannot stall that way.
class DeviceSoundOutput : public SoundOutput {
public:
    DeviceSoundOutput();
    ~DeviceSoundOutput() override;

    std::optional<QAudioFormat> deviceFormat() override;
    bool start(QIODevice& feed) override;
    void stop() override;
    std::int64_t playedMicroseconds() const override;

private:
    void pump();

    QAudioDevice device_;
    QAudioFormat format_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* feed_ = nullptr;
    QIODevice* sinkInput_ = nullptr;  // the sink's side, owned by the sink
    QTimer pump_;
};
