#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace kit {

// Modifier bits, the same values as the node's key-event flags.
struct ChordModifiers {
    std::uint32_t raw = 0;
    static constexpr std::uint32_t shift = 0x20000;
    static constexpr std::uint32_t control = 0x40000;
    static constexpr std::uint32_t option = 0x80000;
    static constexpr std::uint32_t command = 0x100000;
    static constexpr std::uint32_t all = shift | control | option | command;

    bool has(std::uint32_t bit) const { return (raw & bit) != 0; }
    bool operator==(const ChordModifiers&) const = default;
};

// A key with modifiers, identified by the node's virtual key code.
struct Chord {
    std::uint16_t keyCode = 0;
    ChordModifiers modifiers;

    // Any chord the node may report: none for combinations that are no valid chord (no
    // modifier, unknown bits, Escape, a key code of 128 or more).
    static std::optional<Chord> make(std::uint16_t keyCode, ChordModifiers modifiers);

    // A chord the user records. Besides make's rule the key must be one of the named keys of
    // kit/Settings/ChordKeys.h, and the modifiers must hold Ctrl, Alt or Super, or be Shift alone with
    // a function key: Shift with any other key is how that key types or selects, so a layout
    // toggle there would take the key away from the user.
    static std::optional<Chord> fromMacKeyCode(std::uint16_t keyCode, ChordModifiers modifiers);

    // Modifiers in the desktop's order and the key's name, e.g. "Ctrl+Alt+Space".
    QString displayName() const;
    bool operator==(const Chord&) const = default;
};

}  // namespace kit
