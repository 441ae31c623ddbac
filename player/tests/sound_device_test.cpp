// The sound on a real sound server: PulseAudio with a null sink (started by
// the test fixture, see sound_server.sh). The player plays a .mox file with
// a tone through Qt Multimedia while parec records the sink's monitor; the
// recording must hold that tone, and the pictures must have followed the
// sound's clock.
#include "player_test_support.h"

#include "event_wait.h"
#include "player_window_qt.h"
#include "playback_clock.h"
#include "sound_output.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTone = 960.0;  // 32 samples a period at 30720 Hz
constexpr int kAmplitude = 100;

std::vector<std::uint8_t> toneVideo(std::uint32_t frames)
{
    std::vector<std::uint8_t> file;
    for (std::uint32_t f = 0; f < frames; ++f) {
        append(file, pictureRecord(0x6199));
        for (std::uint32_t i = 0; i < 1024; ++i) {
            const double t = (f * 1024.0 + i) / 30720.0;
            const auto sample = static_cast<unsigned>(std::lround(128 + kAmplitude * std::sin(2 * M_PI * kTone * t)));
            file.push_back(static_cast<std::uint8_t>(sample * 4));
            file.push_back(static_cast<std::uint8_t>(sample * 4 >> 8));
        }
    }
    return file;
}

// Where the recording crosses the middle upward, with a little hysteresis
// against noise.
std::vector<std::size_t> upwardCrossings(const std::vector<int>& centred)
{
    std::vector<std::size_t> at;
    bool high = true;
    for (std::size_t i = 0; i < centred.size(); ++i) {
        if (!high && centred[i] > 8) {
            high = true;
            at.push_back(i);
        } else if (high && centred[i] < -8) {
            high = false;
        }
    }
    return at;
}

template <class T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

TEST(SoundDevice, ThePlayerIsHeardOnARealServer)
{
    ASSERT_FALSE(qEnvironmentVariable("PULSE_SERVER").isEmpty()) << "run through ctest: it starts the server";
    TempDir dir;
    writeFileBytes(dir / "tone.mox", toneVideo(300));  // 10 s

    QProcess recorder;
    recorder.start("parec", {"-d", "moxplay_test.monitor", "--raw", "--format=u8", "--rate=30720", "--channels=1"});
    ASSERT_TRUE(recorder.waitForStarted(5000)) << recorder.errorString().toStdString();
    QTest::qWait(300);

    PlayerWindow window(std::make_unique<SteadyClock>(), std::make_unique<DeviceSoundOutput>());
    window.show();
    ASSERT_TRUE(window.openFile(QString::fromStdString((dir / "tone.mox").string())));
    ASSERT_TRUE(window.soundIsPlaying()) << window.statusText().toStdString();
    // A second and a half of sound played, however long a busy machine
    // takes for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.currentFrame() >= 45; }, int(std::chrono::milliseconds(kHangGuard).count())));
    const std::uint64_t frame = window.currentFrame();
    window.pause();
    QTest::qWait(500);
    recorder.terminate();
    ASSERT_TRUE(recorder.waitForFinished(5000));

    const QByteArray heard = recorder.readAllStandardOutput();
    std::vector<int> centred;
    for (char c : heard)
        centred.push_back(static_cast<std::uint8_t>(c) - 128);
    const std::vector<std::size_t> crossings = upwardCrossings(centred);
    ASSERT_GT(crossings.size(), 100u) << "no tone in " << heard.size() << " samples";

    // The tone: one period every 32 samples.
    std::vector<std::size_t> periods;
    std::vector<int> peaks;
    for (std::size_t i = 1; i < crossings.size(); ++i) {
        periods.push_back(crossings[i] - crossings[i - 1]);
        peaks.push_back(*std::max_element(centred.begin() + static_cast<long>(crossings[i - 1]),
                                          centred.begin() + static_cast<long>(crossings[i])));
    }
    EXPECT_NEAR(30720.0 / static_cast<double>(median(periods)), kTone, kTone / 32);
    EXPECT_NEAR(median(peaks), kAmplitude, 12);

    // The pictures followed the sound that was heard, not the wall clock:
    // the periods heard, at 960 a second, are the frames shown at 30 a
    // second, give or take the device's buffer and the pause.
    const double heardSeconds = static_cast<double>(crossings.size()) / kTone;
    EXPECT_NEAR(heardSeconds, static_cast<double>(frame) / 30.0, 0.4) << "frame " << frame;
}
