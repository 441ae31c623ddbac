// What both faces of the window share: the keys, the texts and the zoom
// rules, against values worked out by hand.
#include "player_commands.h"
#include "player_texts.h"
#include "zoom_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// One key press and the command it must give; nullopt where the key must do nothing.
struct KeyCase {
    KeyPress key;
    std::optional<Command> command;
};

TEST(Face, EachKeyGivesItsCommand)
{
    // The second value of a key is Ctrl, and it is part of the match: L alone loops, Ctrl+L
    // switches the layout, and O or S without Ctrl give nothing. Minus zooms out either way, so it
    // needs both rows.
    const KeyCase cases[] = {
        {{U' '}, Command::PlayPause},
        {keyOf(NamedKey::Home), Command::First},
        {keyOf(NamedKey::Left), Command::Back},
        {keyOf(NamedKey::Right), Command::Forward},
        {keyOf(NamedKey::End), Command::Last},
        {{U'L'}, Command::Loop},
        {{U'L', true}, Command::Layout},
        {{U'-'}, Command::ZoomOut},
        {{U'-', true}, Command::ZoomOut},
        {{U'+'}, Command::ZoomIn},
        {{U'='}, Command::ZoomIn},
        {{U'O', true}, Command::Open},
        {{U'S', true}, Command::SaveFrame},
        {{U'D'}, Command::Difference},
        {{U'F'}, Command::Flip},
        {{U'1'}, Command::DeviceSize},
        {keyOf(NamedKey::Escape), Command::Close},
        {{U'Q', true}, Command::Close},
        // Keys of nothing.
        {{U'O'}, std::nullopt},
        {{U'S'}, std::nullopt},
        {{U'X'}, std::nullopt},
        {{U' ', true}, std::nullopt},
        {{U'2'}, std::nullopt},
        {{0}, std::nullopt},
    };
    // The cast prints the key's code as a number, so a failure on U'L' reads "key 76".
    for (const KeyCase& c : cases)
        EXPECT_EQ(commandForKey(c.key), c.command) << "key " << static_cast<std::uint32_t>(c.key.key) << " ctrl "
                                                   << c.key.ctrl;
}

// Walks the whole command table and puts what it finds into two sets; an insert whose second is
// false has met a duplicate. The same character with and without Ctrl counts as two keys.
TEST(Face, EveryCommandOnceAndNoKeyTwice)
{
    std::set<Command> commands;
    std::set<std::pair<char32_t, bool>> keys;
    for (const CommandEntry& entry : commandTable()) {
        EXPECT_TRUE(commands.insert(entry.command).second) << entry.text;
        EXPECT_NE(std::string(entry.text), "");
        // A key of 0 marks an unused place in an entry's keys. It is passed over, or the second
        // one met would count as a duplicate.
        for (const KeyPress& key : entry.keys)
            if (key.key != 0)
                EXPECT_TRUE(keys.insert({key.key, key.ctrl}).second) << entry.text;
        EXPECT_EQ(entryOf(entry.command).text, entry.text);
    }
    // The full count rests on Close being the last command and on the values running from 0
    // without gaps. A command added after Close has to take its place here, or its absence from
    // the table goes unnoticed.
    EXPECT_EQ(commands.size(), static_cast<std::size_t>(Command::Close) + 1);
}

TEST(Face, TimesAndCounter)
{
    // At 30 frames a second, rounded to the nearest millisecond: 5 frames are 166.67 ms and give
    // 0.167. Minutes get a leading zero only once there are hours before them.
    const std::pair<std::uint64_t, const char*> times[] = {
        {0, "0:00.000"},     {1, "0:00.033"},          {5, "0:00.167"},   {100, "0:03.333"},
        {30 * 61 + 1, "1:01.033"}, {30 * 3600, "1:00:00.000"}, {30 * 3725, "1:02:05.000"},
    };
    for (const auto& [frames, text] : times)
        EXPECT_EQ(timeText(frames), text) << frames;
    // The frame goes in counted from 0 and is shown counted from 1, but its time is where it
    // starts: index 99 is frame 100 at 99 / 30 = 3.300 s, against a whole length of 3.333 s.
    EXPECT_EQ(counterText(0, 5), "Frame 1 / 5   0:00.000 / 0:00.167");
    EXPECT_EQ(counterText(99, 100), "Frame 100 / 100   0:03.300 / 0:03.333");
}

TEST(Face, Texts)
{
    EXPECT_EQ(titleText("clip.mox"), "clip.mox — Moxplay");
    EXPECT_EQ(titleText("a.mox", std::string("b.mox")), "a.mox | b.mox — Moxplay");
    EXPECT_EQ(trailingText(1), "1 byte after the last whole frame is left out");
    EXPECT_EQ(trailingText(7), "7 bytes after the last whole frame are left out");
    EXPECT_EQ(layoutText(Layout::Picture, true), "Layout: picture (a guess)");
    EXPECT_EQ(layoutText(Layout::Video, false), "Layout: video");
    // The tip names the layout the switch would lead to, not the one in use.
    EXPECT_EQ(layoutTip(Layout::Video), "Read the file as picture instead (Ctrl+L)");
    EXPECT_EQ(layoutReadText(Layout::Video, 6), "Read as video: 6 frames");
    // A frame index is shown one higher, here and in the saved text; the frame counts given to
    // layoutReadText and beyondText are shown as they are.
    EXPECT_EQ(reloadedText("clip.mox", 7), "clip.mox was replaced: reloaded at frame 8");
    // With true the second value is a path and the reason is added to it; with false it is already
    // the whole message.
    EXPECT_EQ(lostText({true, "/x/clip.mox"}), "/x/clip.mox: is gone: it was deleted or replaced while it was open");
    EXPECT_EQ(lostText({false, "clip.mox: cannot read"}), "clip.mox: cannot read");
    EXPECT_EQ(savedText(3, "/x/f.png"), "Frame 4 saved as /x/f.png");
    EXPECT_EQ(beyondText("b.mox", 3), "b.mox has 3 frame(s)");
    EXPECT_EQ(nameOverFrame(CompareView::SideBySide, false, "a.mox", "b.mox"), "a.mox");
    EXPECT_EQ(nameOverFrame(CompareView::Difference, false, "a.mox", "b.mox"), "|a.mox − b.mox| × 8");
    EXPECT_EQ(nameOverFrame(CompareView::Flip, false, "a.mox", "b.mox"), "A: a.mox");
    EXPECT_EQ(nameOverFrame(CompareView::Flip, true, "a.mox", "b.mox"), "B: b.mox");
    EXPECT_EQ(fileNameOf("/home/u/クリップ.mox"), "クリップ.mox");
    EXPECT_EQ(fileNameOf("clip.mox"), "clip.mox");
    EXPECT_EQ(zoomText(4), "4×");
}

// The room on the screen, the part of it the window needs around the frames, the frames side by
// side, the screen's scale, and the zoom expected.
struct FitCase {
    PixelSize room;
    PixelSize chrome;
    int views;
    double scale;
    int zoom;
};

// A zoom fits when 96 * views * zoom / scale plus the chrome's width, and 64 * zoom / scale plus
// its height, stay within the room. The first row is held by the upper limit instead: 9 would fit
// too, at 884 x 726. The fifth takes 4 although 384 + 20 is wider than its 300.
TEST(Face, TheLargestZoomThatFits)
{
    const FitCase cases[] = {
        {{1280, 1024}, {20, 150}, 1, 1.0, 8},  // 768 x 512 fits
        {{800, 600}, {20, 150}, 1, 1.0, 7},    // 64 * 7 + 150 = 598
        {{800, 597}, {20, 150}, 1, 1.0, 6},
        {{1280, 1024}, {32, 150}, 2, 1.0, 6},  // 192 * 6 + 32 = 1184; at 7, 1376
        {{300, 300}, {20, 150}, 1, 1.0, 4},    // never less than the least
        {{3840, 2160}, {40, 300}, 1, 2.0, 16}, // 768 x 512 at 16 on a screen of scale 2
        {{1000, 600}, {40, 300}, 1, 2.0, 9},   // 32 * 9 + 300 = 588; at 10, 620
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(fittingZoom(c.room, c.chrome, c.views, c.scale), c.zoom)
            << c.room.width << "x" << c.room.height << " views " << c.views << " scale " << c.scale;
    EXPECT_EQ(clampedZoom(0, 1.0), 1);
    EXPECT_EQ(clampedZoom(9, 1.0), 8);
    // The upper limit grows with the scale: 9 is cut to 8 at scale 1 but stands at 1.5.
    EXPECT_EQ(clampedZoom(9, 1.5), 9);
    EXPECT_EQ(frameSizeFor(3, 1.5).width, 192);
    EXPECT_EQ(frameSizeFor(1, 1.5).height, 43);  // 64 / 1.5 = 42.67, rounded up
}

// One toggle is used throughout, so the order of the calls matters. Any zoom but 1 is remembered
// and answered with 1; 1 is answered with the zoom remembered last, so 3 takes the place of 5.
TEST(Face, DeviceSizeAndBack)
{
    DeviceSizeToggle toggle;
    EXPECT_EQ(toggle.next(1), 1);  // nothing to go back to
    EXPECT_EQ(toggle.next(5), 1);
    EXPECT_EQ(toggle.next(1), 5);
    EXPECT_EQ(toggle.next(3), 1);
    EXPECT_EQ(toggle.next(1), 3);
}

}  // namespace
