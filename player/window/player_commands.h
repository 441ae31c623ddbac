// What the user can ask of Moxplay's window, the same in every face: each
// command's words on its button or menu entry, its tip, and its keys. A
// face turns its own key events into a KeyPress and asks which command it
// is, and builds its buttons and menu from the table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

enum class Command {
    Open,
    PlayPause,
    First,
    Back,
    Forward,
    Last,
    Loop,
    ZoomOut,
    ZoomIn,
    SaveFrame,
    Layout,
    Difference,
    Flip,
    DeviceSize,
    Close,
};

// The keys that have no character of their own.
enum class NamedKey : char32_t {
    Home = 0x110000,
    End,
    Left,
    Right,
    Escape,
};

// A key as the commands know it: an upper-case letter, a digit or one of
// " +-=" as its character, else a NamedKey; with Ctrl or without.
struct KeyPress {
    char32_t key = 0;
    bool ctrl = false;

    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

constexpr KeyPress keyOf(NamedKey key, bool ctrl = false)
{
    return {static_cast<char32_t>(key), ctrl};
}

struct CommandEntry {
    Command command;
    const char* text;      // on its button and in the menu (UTF-8)
    const char* tip;       // empty: none
    const char* keyName;   // the key as a menu shows it beside the text
    KeyPress keys[4];      // unused places hold key 0
};

std::span<const CommandEntry> commandTable();
const CommandEntry& entryOf(Command command);
std::optional<Command> commandForKey(KeyPress key);

// The buttons under the picture, in their order (the counter sits after
// the last frame's, a stretch after the counter).
std::span<const Command> buttonRow();
