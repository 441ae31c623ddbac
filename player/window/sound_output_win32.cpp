// The sound through the Windows audio service: waveOut in the .mox sound's
// own format (8-bit mono at 30720 samples a second), a few short blocks
// queued ahead. A thread of the output's own refills each block as the
// service hands it back, from a handle of its own on the file, so that the
// window's reads of pictures never meet it.
//
// The clock is the service's position, but it reaches the end of the sound
// only when the service has handed back the block that holds the last
// sample: under Wine the position runs ahead of what is heard (up to 0.7 s),
// and playback, which stops at the end, would cut the last part.
#include "sound_output.h"

#include "sound_samples.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>
#include <thread>

namespace {

// 50 ms a block, four queued: enough against a busy machine, little enough
// that a seek is heard at once.
constexpr DWORD kBlockSamples = kSampleRate / 20;
constexpr std::size_t kBlocks = 4;

}  // namespace

struct DeviceSoundOutput::Device {
    ~Device() { stop(); }
    bool start(MoxFile& file, std::uint64_t firstFrame);
    void stop();
    void fill(std::size_t block);
    void feed();

    HWAVEOUT wave = nullptr;
    HANDLE blockDone = nullptr;  // set by the service when a block is played, and by stop()
    std::optional<MoxFile> file;
    std::optional<SoundSamples> samples;
    std::array<std::array<std::uint8_t, kBlockSamples>, kBlocks> blocks{};
    std::array<WAVEHDR, kBlocks> headers{};
    std::atomic<bool> stopping{false};
    std::uint64_t soundSamples = 0;               // the file's, from the first frame to the end
    std::atomic<std::uint64_t> doneSamples{0};  // in blocks the service handed back
    std::thread feeder;
};

void DeviceSoundOutput::Device::fill(std::size_t block)
{
    for (std::uint8_t& sample : blocks[block])
        sample = samples->next();
    WAVEHDR& header = headers[block];
    header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    waveOutWrite(wave, &header, sizeof header);
}

void DeviceSoundOutput::Device::feed()
{
    while (!stopping) {
        WaitForSingleObject(blockDone, INFINITE);
        if (stopping)
            break;
        for (std::size_t block = 0; block < kBlocks; ++block)
            if (headers[block].dwFlags & WHDR_DONE) {
                doneSamples += kBlockSamples;
                fill(block);
            }
    }
}

bool DeviceSoundOutput::Device::start(MoxFile& shown, std::uint64_t firstFrame)
{
    stop();
    auto opened = MoxFile::open(shown.path(), shown.layout());
    if (!std::holds_alternative<MoxFile>(opened))
        return false;
    file.emplace(std::move(std::get<MoxFile>(opened)));
    samples.emplace(*file, firstFrame);
    soundSamples = (file->frames() - std::min(firstFrame, file->frames())) * kSoundBlockSamples;
    doneSamples = 0;

    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kSampleRate;
    format.wBitsPerSample = 8;
    format.nBlockAlign = 1;
    format.nAvgBytesPerSec = kSampleRate;
    blockDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (blockDone == nullptr
        || waveOutOpen(&wave, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(blockDone), 0, CALLBACK_EVENT)
               != MMSYSERR_NOERROR) {
        wave = nullptr;
        stop();
        return false;
    }
    for (std::size_t block = 0; block < kBlocks; ++block) {
        headers[block] = WAVEHDR{};
        headers[block].lpData = reinterpret_cast<LPSTR>(blocks[block].data());
        headers[block].dwBufferLength = kBlockSamples;
        waveOutPrepareHeader(wave, &headers[block], sizeof headers[block]);
    }
    for (std::size_t block = 0; block < kBlocks; ++block)
        fill(block);
    stopping = false;
    feeder = std::thread([this] { feed(); });
    return true;
}

void DeviceSoundOutput::Device::stop()
{
    stopping = true;
    if (feeder.joinable()) {
        SetEvent(blockDone);
        feeder.join();
    }
    if (wave != nullptr) {
        waveOutReset(wave);
        for (WAVEHDR& header : headers)
            waveOutUnprepareHeader(wave, &header, sizeof header);
        waveOutClose(wave);
        wave = nullptr;
    }
    if (blockDone != nullptr) {
        CloseHandle(blockDone);
        blockDone = nullptr;
    }
    samples.reset();
    file.reset();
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
    if (device_->wave == nullptr)
        return 0;
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    if (waveOutGetPosition(device_->wave, &time, sizeof time) != MMSYSERR_NOERROR)
        return 0;
    // One byte a sample: a service that counts bytes counts the same.
    std::uint64_t samples = time.wType == TIME_BYTES ? time.u.cb : time.u.sample;
    if (samples >= device_->soundSamples && device_->doneSamples < device_->soundSamples)
        samples = device_->soundSamples - 1;
    return static_cast<std::int64_t>(samples * 1000000 / kSampleRate);
}
