// Stand-ins the window's tests drive: a clock that moves only when the
// test moves it, and an audio device that plays only what the test pulls.
#pragma once

#include "playback_test_support.h"
#include "sound_feed.h"
#include "sound_output.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>

// Texts in GoogleTest's messages as text, not as 16-bit units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class FakeSoundOutput : public SoundOutput {
public:
    struct State {
        std::optional<QAudioFormat> format;  // none: no device
        bool refuses = false;
        QIODevice* feed = nullptr;  // the samples handed over, in the format
        std::int64_t played = 0;
        int starts = 0;
    };
    explicit FakeSoundOutput(State& state) : state_(state) {}
    bool start(MoxFile& file, std::uint64_t firstFrame) override
    {
        if (!state_.format || state_.refuses)
            return false;
        feed_ = std::make_unique<SoundFeed>(file, firstFrame, *state_.format);
        state_.feed = feed_.get();
        state_.played = 0;
        ++state_.starts;
        return true;
    }
    void stop() override
    {
        state_.feed = nullptr;
        feed_.reset();
    }
    std::int64_t playedMicroseconds() const override { return state_.played; }

private:
    State& state_;
    std::unique_ptr<SoundFeed> feed_;
};

// What the device would take next: `count` bytes pulled from the feed.
inline QByteArray pull(FakeSoundOutput::State& state, qint64 count)
{
    return state.feed ? state.feed->read(count) : QByteArray();
}
