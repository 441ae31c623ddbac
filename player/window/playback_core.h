// Playback without a window: the file (and the one compared with it), the
// frame shown, playing or paused, loop, the clock (the sound's when sound
// plays), the layout read and its switch, and a file replaced on disk
// reloaded. A face (the Qt window, the Win32 one) drives it with the
// user's commands and its own timer, and follows its events.
#pragma once

#include "frame_colours.h"
#include "mox_reader.h"
#include "playback_clock.h"
#include "sound_output.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Why the file shown was given up.
struct FileLoss {
    bool gone = false;     // deleted or replaced by something that does not open
    std::string text;      // its path when gone, else the reader's message
};

// The compared file at the frame shown: its picture, or why there is none.
struct ComparedFrame {
    enum class State { None, Shown, Beyond, Unreadable };
    State state = State::None;
    FrameRgb rgb{};
    std::string problem;  // when Unreadable
};

// How two files are compared: side by side; in one place as the absolute
// difference of their colours, amplified; or in one place, A and B in turn
// at each flip.
enum class CompareView { SideBySide, Difference, Flip };

// Each channel's |A - B| times this, at most 255: a step of one level of
// a 5-bit field (8 in the display's colours) shows as 64.
constexpr int kDifferenceGain = 8;

void differenceOf(const FrameRgb& a, const FrameRgb& b, FrameRgb& out);

class PlaybackCore {
public:
    struct Events {
        // A file was opened, reloaded or read in the other layout: its
        // facts (name, frames, layout) to show anew.
        std::function<void()> fileChanged;
        // The file was replaced on disk and opened anew, now at this frame.
        std::function<void(std::uint64_t frame)> reloaded;
        // Another frame (or the same one read again) is shown.
        std::function<void()> frameChanged;
        std::function<void()> playingChanged;
        // The file could not be read on: it is closed.
        std::function<void(const FileLoss& loss)> fileLost;
        // The file has sound and no device plays it; told once.
        std::function<void()> playingSilently;
        // The compare view or the side a flip shows changed.
        std::function<void()> compareViewChanged;
        // Looping was switched on or off.
        std::function<void()> loopingChanged;
    };

    PlaybackCore(std::unique_ptr<PlaybackClock> clock, std::unique_ptr<SoundOutput> sound);
    ~PlaybackCore();
    PlaybackCore(const PlaybackCore&) = delete;
    PlaybackCore& operator=(const PlaybackCore&) = delete;

    void setEvents(Events events) { events_ = std::move(events); }

    // Opens the file at its first frame, paused. On failure the file shown
    // stays, and the message says why.
    std::optional<std::string> open(const std::string& path, std::optional<Layout> layout = std::nullopt);
    // A second file shown beside the first at the same frame; the sound
    // stays the first file's.
    std::optional<std::string> openCompared(const std::string& path);
    // Reads the file shown in the other layout, from the same frame, playing
    // if it played.
    std::optional<std::string> switchLayout();

    bool hasFile() const { return file_.has_value(); }
    const MoxFile* file() const { return file_ ? &*file_ : nullptr; }
    const MoxFile* comparedFile() const { return compared_ ? &*compared_ : nullptr; }
    std::uint64_t currentFrame() const { return current_; }
    std::uint64_t frameCount() const { return file_ ? file_->frames() : 0; }
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }
    bool soundIsPlaying() const { return soundPlaying_; }
    // The frame shown, as the display's colours.
    const FrameRgb& frame() const { return rgb_; }
    const ComparedFrame& comparedFrame() const { return comparedFrame_; }

    CompareView compareView() const { return compareView_; }
    // Without a compared file there is only the side by side view (of one).
    void setCompareView(CompareView view);
    // In the flip view, whether B is the one shown.
    bool flipShowsCompared() const { return flipShowsCompared_; }
    // Shows the other of A and B in the flip view, entering it with B.
    void flip();
    // The difference of the frame shown and the compared one, when both are
    // there (comparedFrame() says why not, else).
    const FrameRgb& differenceFrame() const { return difference_; }

    // Shows the frame that the clock says is due; the face's timer calls it
    // while playing.
    void tick();
    void togglePlay();
    void play();
    void pause();
    void stepBack();
    void stepForward();
    void goFirst();
    void goLast();
    void seek(std::uint64_t frame);
    void setLooping(bool loop);

private:
    void showFrame(std::uint64_t frame);
    void readCompared(std::uint64_t frame);
    bool reloadReplaced();
    void lose(FileLoss loss);
    void startClock(std::uint64_t frame);
    void stopSound();
    template <typename... Args>
    static void tell(const std::function<void(Args...)>& event, Args... args)
    {
        if (event)
            event(args...);
    }

    std::unique_ptr<PlaybackClock> clock_;
    std::unique_ptr<SoundOutput> sound_;
    std::optional<MoxFile> file_;
    std::optional<MoxFile> compared_;
    std::optional<Layout> forcedLayout_;  // as the file was opened: none, told from it
    Events events_;

    PictureBytes picture_{};
    FrameRgb rgb_{};
    ComparedFrame comparedFrame_;
    std::uint64_t current_ = 0;
    std::uint64_t anchor_ = 0;  // the frame the clock started at
    bool playing_ = false;
    bool soundPlaying_ = false;
    bool loop_ = false;
    bool saidSilent_ = false;
    CompareView compareView_ = CompareView::SideBySide;
    bool flipShowsCompared_ = false;
    FrameRgb difference_{};
};

Layout otherLayout(Layout layout);
