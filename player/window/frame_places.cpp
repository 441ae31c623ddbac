/*
 * Turns the playback core's state into the list of places to draw: none without a file, one when
 * nothing is compared, two side by side, otherwise one. The compared file's place is made first,
 * since its lack of a frame also decides what the difference view shows. Frames are passed as
 * pointers to the core's own, so a list must not outlive the core.
 */
#include "frame_places.h"

#include "player_texts.h"

namespace {

// Call this only while a file is compared, since the Beyond case dereferences it. State None
// leaves both frame and text empty.
FramePlace comparedPlace(const PlaybackCore& core, const std::string& name)
{
    const ComparedFrame& shown = core.comparedFrame();
    FramePlace place{nullptr, {}, name};
    switch (shown.state) {
    case ComparedFrame::State::None:
        break;
    case ComparedFrame::State::Shown:
        place.frame = &shown.rgb;
        break;
    case ComparedFrame::State::Beyond:
        place.text = beyondText(fileNameOf(core.comparedFile()->path()), core.comparedFile()->frames());
        break;
    case ComparedFrame::State::Unreadable:
        place.text = shown.problem;
        break;
    }
    return place;
}

}  // namespace

std::vector<FramePlace> framePlaces(const PlaybackCore& core)
{
    if (!core.hasFile())
        return {};
    const MoxFile* compared = core.comparedFile();
    if (compared == nullptr)
        return {FramePlace{&core.frame(), {}, {}}};
    const std::string a = fileNameOf(core.file()->path());
    const std::string b = fileNameOf(compared->path());
    const std::string over = nameOverFrame(core.compareView(), core.flipShowsCompared(), a, b);
    FramePlace other = comparedPlace(core, over);
    switch (core.compareView()) {
    case CompareView::SideBySide:
        // Side by side each frame carries its own file's name, not the one made for a single
        // place.
        other.name = b;
        return {FramePlace{&core.frame(), {}, a}, other};
    case CompareView::Difference:
        // A difference needs both frames; without the compared one, its reason takes the place.
        if (other.frame != nullptr)
            return {FramePlace{&core.differenceFrame(), {}, over}};
        return {other};
    case CompareView::Flip:
        if (!core.flipShowsCompared())
            return {FramePlace{&core.frame(), {}, over}};
        return {other};
    }
    return {};
}
