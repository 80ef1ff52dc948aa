#pragma once

// The keys a chord can name and how a key press on this computer becomes one. A chord keeps
// the node's key codes: the positions of a US layout. A press is read by its physical key
// (the XKB keycode Qt reports as the native scan code, on X11 and Wayland the evdev code
// plus 8), so a chord means the same key whatever layout is active; a press that carries no
// scan code (a synthesised one) is read by its Qt key instead.

#include "kit/Settings/Chord.h"

#include <QString>
#include <Qt>
#include <cstdint>
#include <optional>
#include <span>

namespace kit {

inline constexpr std::uint16_t escapeKeyCode = 53;

struct ChordKey {
    std::uint16_t keyCode;  // the node's code for the key
    std::uint16_t evdev;    // the physical key here (Linux input event code)
    int qtKey;              // the key Qt reports for it on a US layout without Shift
    bool keypad;            // Qt reports the key with the keypad flag
    const char* name;       // as the desktop writes it in a shortcut
};

// Every key a chord can name: letters, digits, punctuation, Space, Return, Tab, Backspace,
// Escape, F1 to F20, the arrows, the navigation keys and the keypad.
std::span<const ChordKey> chordKeys();

// The key code of a press; none for keys no chord can name (modifier keys alone among them).
std::optional<std::uint16_t> chordKeyCode(quint32 nativeScanCode, int qtKey, Qt::KeyboardModifiers modifiers);

// Ctrl, Shift, Alt and Super (Qt's Meta) of a press; the keypad and group-switch flags are
// no modifiers of a chord.
ChordModifiers chordModifiers(Qt::KeyboardModifiers modifiers);

// The key's name as the desktop writes it in a shortcut ("Space", "F5", "Num 7"); none for
// key codes outside the table.
std::optional<QString> chordKeyName(std::uint16_t keyCode);

// True for F1 to F20, the keys that type nothing and move nothing.
bool isFunctionKey(std::uint16_t keyCode);

}  // namespace kit
