/*
 * Holds one constant table that ties each command to its words and keys, and answers lookups in it
 * by command or by key press. Faces build their buttons and menu from the same entries that
 * commandForKey() searches, so a key changed here changes for each face that uses the table. The
 * spans and references handed out point into static data and stay valid for the whole run.
 */
#include "player_commands.h"

#include <algorithm>
#include <array>

namespace {

constexpr KeyPress key(char32_t c, bool ctrl = false)
{
    return {c, ctrl};
}

// Ctrl+O, Ctrl+S and Ctrl with - and + are the keys that desktops give to
// opening, saving and zooming; Escape and Ctrl+Q both close.
constexpr std::array kCommands{
    CommandEntry{Command::Open, "Open…", "Open a .mox file (Ctrl+O)", "Ctrl+O", {key('O', true)}},
    CommandEntry{Command::PlayPause, "Play", "Play or pause (Space)", "Space", {key(' ')}},
    CommandEntry{Command::First, "|◀", "First frame (Home)", "Home", {keyOf(NamedKey::Home)}},
    CommandEntry{Command::Back, "◀|", "One frame back (Left)", "Left", {keyOf(NamedKey::Left)}},
    CommandEntry{Command::Forward, "|▶", "One frame forward (Right)", "Right", {keyOf(NamedKey::Right)}},
    CommandEntry{Command::Last, "▶|", "Last frame (End)", "End", {keyOf(NamedKey::End)}},
    CommandEntry{Command::Loop, "Loop", "Loop (L)", "L", {key('L')}},
    CommandEntry{Command::ZoomOut, "−", "Zoom out (-)", "-", {key('-'), key('-', true)}},
    CommandEntry{Command::ZoomIn, "+", "Zoom in (+)", "+", {key('+'), key('='), key('+', true), key('=', true)}},
    CommandEntry{Command::SaveFrame, "Save frame…", "Save the frame shown as a PNG file (Ctrl+S)", "Ctrl+S",
                 {key('S', true)}},
    CommandEntry{Command::Layout, "Layout", "", "Ctrl+L", {key('L', true)}},
    CommandEntry{Command::Difference, "Difference", "", "D", {key('D')}},
    CommandEntry{Command::Flip, "Flip", "", "F", {key('F')}},
    CommandEntry{Command::DeviceSize, "1×", "", "1", {key('1')}},
    CommandEntry{Command::Close, "Close", "", "Esc", {keyOf(NamedKey::Escape), key('Q', true)}},
};

// Gives only the order; the words and keys of each button come from entryOf().
constexpr std::array kButtonRow{Command::Open,    Command::First, Command::Back,    Command::PlayPause,
                                Command::Forward, Command::Last,  Command::Loop,    Command::ZoomOut,
                                Command::ZoomIn,  Command::SaveFrame};

}  // namespace

std::span<const CommandEntry> commandTable()
{
    return kCommands;
}

const CommandEntry& entryOf(Command command)
{
    // The result is used without a test for the end, so each Command needs an entry in the table.
    // Add the entry together with the enumerator.
    return *std::find_if(kCommands.begin(), kCommands.end(),
                         [command](const CommandEntry& entry) { return entry.command == command; });
}

std::optional<Command> commandForKey(KeyPress pressed)
{
    // Unused key places hold 0. Without this test an unknown key, passed as 0 without Ctrl, would
    // match the filler of the first entry and open a file.
    if (pressed.key == 0)
        return std::nullopt;
    // Ctrl has to match as well as the key: L alone loops, Ctrl+L switches the layout.
    for (const CommandEntry& entry : kCommands)
        for (const KeyPress& key : entry.keys)
            if (key == pressed)
                return entry.command;
    return std::nullopt;
}

std::span<const Command> buttonRow()
{
    return kButtonRow;
}
