// Where the sound goes. Playback talks to it through this interface, so
// that the tests can stand in for the device and see the samples it is
// handed; the build picks the device's form: Qt Multimedia on Linux
// (sound_output_qt.cpp), the Windows audio service (sound_output_win32.cpp).
#pragma once

#include "mox_reader.h"

#include <cstdint>
#include <memory>

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts playing the file's sound from this frame's block on, taken as
    // the device makes room for it; false when there is no device or it
    // refuses. The file outlives the sound: stop() comes first.
    virtual bool start(MoxFile& file, std::uint64_t firstFrame) = 0;
    virtual void stop() = 0;
    // How much sound the device has played since start(): the clock of
    // playback with sound.
    virtual std::int64_t playedMicroseconds() const = 0;
};

// The default audio output of the system.
class DeviceSoundOutput : public SoundOutput {
public:
    DeviceSoundOutput();
    ~DeviceSoundOutput() override;
    DeviceSoundOutput(const DeviceSoundOutput&) = delete;
    DeviceSoundOutput& operator=(const DeviceSoundOutput&) = delete;

    bool start(MoxFile& file, std::uint64_t firstFrame) override;
    void stop() override;
    std::int64_t playedMicroseconds() const override;

private:
    struct Device;
    std::unique_ptr<Device> device_;
};
