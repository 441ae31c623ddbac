/*
 * Keeps one file, its decoded picture and a clock in step, and reports changes through events.
 * User commands and tick() choose a frame number; showFrame() then checks the file on disk, reads
 * the picture, converts it, brings the compared file to the same frame and only then tells the
 * face. Time is counted from anchor_, so a jump while playing has to restart the clock. Reading a
 * frame can close the file, which is why callers look at file_ again after showFrame().
 */
#include "playback_core.h"

#include <algorithm>

Layout otherLayout(Layout layout)
{
    return layout == Layout::Video ? Layout::Picture : Layout::Video;
}

void differenceOf(const FrameRgb& a, const FrameRgb& b, FrameRgb& out)
{
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Subtracting the smaller from the larger keeps the step positive in either order. 100
        // against 120 gives 20, shown as 160; a step of 40 would give 320 and is held at 255.
        const int step = a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
        out[i] = static_cast<std::uint8_t>(std::min(step * kDifferenceGain, 255));
    }
}

PlaybackCore::PlaybackCore(std::unique_ptr<PlaybackClock> clock, std::unique_ptr<SoundOutput> sound)
    : clock_(std::move(clock)), sound_(std::move(sound))
{
}

PlaybackCore::~PlaybackCore()
{
    stopSound();
}

std::optional<std::string> PlaybackCore::open(const std::string& path, std::optional<Layout> layout)
{
    // The file shown stays until the new one is known to open.
    auto opened = MoxFile::open(path, layout);
    if (auto* problem = std::get_if<std::string>(&opened))
        return *problem;
    // Stops the sound while the file it reads still exists; the next line replaces that file.
    pause();
    forcedLayout_ = layout;
    file_.emplace(std::move(std::get<MoxFile>(opened)));
    // Told before frame 0 is read, so that the face has the new file's ranges by the time
    // frameChanged arrives.
    tell(events_.fileChanged);
    showFrame(0);
    return std::nullopt;
}

std::optional<std::string> PlaybackCore::openCompared(const std::string& path)
{
    auto opened = MoxFile::open(path, std::nullopt);
    if (auto* problem = std::get_if<std::string>(&opened))
        return *problem;
    compared_.emplace(std::move(std::get<MoxFile>(opened)));
    readCompared(current_);
    return std::nullopt;
}

std::optional<std::string> PlaybackCore::switchLayout()
{
    if (!file_)
        return std::nullopt;
    const bool wasPlaying = playing_;
    const std::uint64_t frame = current_;
    // A copy, because open() replaces the file that owns the path. The frame is kept for the same
    // reason: open() goes back to frame 0.
    const std::string path = file_->path();
    if (auto problem = open(path, otherLayout(file_->layout())))
        return problem;
    // seek() holds the frame within the file, which may count fewer frames in the other layout.
    seek(frame);
    if (wasPlaying)
        play();
    return std::nullopt;
}

bool PlaybackCore::reloadReplaced()
{
    // Uses the layout choice of the last open(), so a forced layout stays forced and a detected
    // one is detected again. playing_ is left as it was; showFrame() restarts the clock later.
    auto opened = MoxFile::open(file_->path(), forcedLayout_);
    if (!std::holds_alternative<MoxFile>(opened))
        return false;
    // The sound reads the file that goes.
    stopSound();
    file_.emplace(std::move(std::get<MoxFile>(opened)));
    tell(events_.fileChanged);
    return true;
}

void PlaybackCore::lose(FileLoss loss)
{
    pause();
    // loss holds its own copy of the text, so the message outlives the file it was taken from.
    file_.reset();
    current_ = 0;
    tell<const FileLoss&>(events_.fileLost, loss);
}

// The compared file at the first file's frame; where it has no such frame
// (it is shorter), the face says so in its place.
void PlaybackCore::readCompared(std::uint64_t frame)
{
    comparedFrame_.problem.clear();
    if (!compared_) {
        comparedFrame_.state = ComparedFrame::State::None;
        return;
    }
    if (frame >= compared_->frames()) {
        comparedFrame_.state = ComparedFrame::State::Beyond;
        return;
    }
    PictureBytes picture{};
    if (!compared_->readPicture(frame, picture)) {
        comparedFrame_.state = ComparedFrame::State::Unreadable;
        comparedFrame_.problem = compared_->problem();
        return;
    }
    frameToRgb(picture.data(), comparedFrame_.rgb);
    comparedFrame_.state = ComparedFrame::State::Shown;
    // Needs rgb_ to hold this same frame already, so showFrame() converts the first file's picture
    // before it calls here.
    differenceOf(rgb_, comparedFrame_.rgb, difference_);
}

void PlaybackCore::setCompareView(CompareView view)
{
    if (!compared_)
        view = CompareView::SideBySide;
    if (view == compareView_)
        return;
    compareView_ = view;
    flipShowsCompared_ = false;
    tell(events_.compareViewChanged);
}

void PlaybackCore::flip()
{
    if (!compared_)
        return;
    if (compareView_ != CompareView::Flip) {
        compareView_ = CompareView::Flip;
        flipShowsCompared_ = true;
    } else {
        flipShowsCompared_ = !flipShowsCompared_;
    }
    tell(events_.compareViewChanged);
}

void PlaybackCore::showFrame(std::uint64_t frame)
{
    if (!file_)
        return;
    // A file converted again (Reelwright, Framepack) takes the old one's
    // name: play on in the new one, from the same frame.
    bool reloaded = false;
    if (!file_->stillNamed()) {
        if (!reloadReplaced()) {
            lose({true, file_->path()});
            return;
        }
        reloaded = true;
        // The new file may be shorter: frame 200 of a file that now has 150 frames becomes frame
        // 149.
        frame = std::min(frame, file_->frames() - 1);
        tell(events_.reloaded, frame);
    }
    if (!file_->readPicture(frame, picture_)) {
        lose({false, file_->problem()});
        return;
    }
    frameToRgb(picture_.data(), rgb_);
    readCompared(frame);
    current_ = frame;
    tell(events_.frameChanged);
    // Reloading stopped the old file's sound, so the clock has to start anew at the frame now
    // shown.
    if (reloaded && playing_)
        startClock(frame);
}

void PlaybackCore::startClock(std::uint64_t frame)
{
    // Clears soundPlaying_ too, so a file without sound, or a failed start, falls through to the
    // silent clock below.
    stopSound();
    anchor_ = frame;
    if (file_ && file_->hasSound()) {
        soundPlaying_ = sound_->start(*file_, frame);
        if (!soundPlaying_ && !saidSilent_) {
            saidSilent_ = true;
            tell(events_.playingSilently);
        }
    }
    if (!soundPlaying_)
        clock_->restart();
}

void PlaybackCore::stopSound()
{
    if (sound_)
        sound_->stop();
    soundPlaying_ = false;
}

void PlaybackCore::tick()
{
    if (!playing_ || !file_)
        return;
    const std::int64_t elapsed = soundPlaying_ ? sound_->playedMicroseconds() : clock_->elapsedMicroseconds();
    const std::uint64_t due = frameDueAfter(anchor_, elapsed);
    // The clock can run past the end between two ticks, so any frame from the count upwards means
    // the end, not just the count itself.
    if (due >= file_->frames()) {
        if (loop_) {
            showFrame(0);
            if (file_)
                startClock(0);
        } else {
            showFrame(file_->frames() - 1);
            pause();
        }
        return;
    }
    if (due != current_)
        showFrame(due);
}

void PlaybackCore::togglePlay()
{
    if (playing_)
        pause();
    else
        play();
}

void PlaybackCore::play()
{
    if (!file_ || playing_)
        return;
    // Play at the last frame starts again from the first.
    if (current_ + 1 >= file_->frames() && file_->frames() > 1)
        showFrame(0);
    if (!file_)
        return;
    playing_ = true;
    startClock(current_);
    tell(events_.playingChanged);
}

void PlaybackCore::pause()
{
    // Remembered so that pausing twice tells the face only once, while the sound is stopped either
    // way.
    const bool was = playing_;
    playing_ = false;
    stopSound();
    if (was)
        tell(events_.playingChanged);
}

void PlaybackCore::seek(std::uint64_t frame)
{
    if (!file_)
        return;
    showFrame(std::min(frame, file_->frames() - 1));
    if (playing_ && file_)
        startClock(current_);
}

void PlaybackCore::setLooping(bool loop)
{
    if (loop == loop_)
        return;
    loop_ = loop;
    tell(events_.loopingChanged);
}

void PlaybackCore::stepBack()
{
    pause();
    if (current_ > 0)
        seek(current_ - 1);
}

void PlaybackCore::stepForward()
{
    pause();
    // At the last frame seek() holds this back to the last frame, which is read and shown again.
    seek(current_ + 1);
}

void PlaybackCore::goFirst()
{
    seek(0);
}

void PlaybackCore::goLast()
{
    if (file_)
        seek(file_->frames() - 1);
}
