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

    // None for combinations that are no valid chord (no modifier, unknown bits, Escape).
    static std::optional<Chord> make(std::uint16_t keyCode, ChordModifiers modifiers);
    QString displayName() const;  // e.g. "Ctrl+Shift+Space"
    bool operator==(const Chord&) const = default;
};

}  // namespace kit
