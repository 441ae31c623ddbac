// The sound of a video file as the audio device takes it: the samples of
// the sound blocks from a given frame on, at 30720 Hz mono 8-bit where the
// device takes that, otherwise converted to the device's own format and
// rate (linear interpolation between the samples). The output reads it as
// the device makes room. Past the last frame it gives silence, so that the
// clock the device keeps runs on until the window sees the end.
#pragma once

#include "mox_reader.h"
#include "sound_samples.h"

#include <QAudioFormat>
#include <QIODevice>

#include <cstdint>

class SoundFeed : public QIODevice {
public:
    SoundFeed(MoxFile& file, std::uint64_t firstFrame, const QAudioFormat& format);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

    // The format of the sound the device plays: 8-bit unsigned, mono,
    // 30720 Hz.
    static QAudioFormat nativeFormat();

    // False once a sound block could not be read; what follows is silence.
    bool readFailed() const { return samples_.readFailed(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void writeSample(char* out, double sample) const;

    SoundSamples samples_;
    QAudioFormat format_;

    // Output frame n plays the sound at n * 30720 / rate input samples:
    // between input samples `at_` (before_) and `at_ + 1` (after_).
    std::uint64_t outputFrames_ = 0;
    std::uint64_t at_ = 0;
    std::uint8_t before_ = 128;
    std::uint8_t after_ = 128;
};
