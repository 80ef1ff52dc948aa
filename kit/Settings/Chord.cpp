/*
 * Decides which combinations of key and modifiers count as a chord, and spells them for display.
 * Recording goes through fromMacKeyCode, whose stricter tests come first and which then hands over
 * to make.
 */
#include "kit/Settings/Chord.h"

#include "kit/Settings/ChordKeys.h"

#include <QStringList>

namespace kit {

namespace {

constexpr std::uint16_t keyCodeLimit = 128;

}  // namespace

std::optional<Chord> Chord::make(std::uint16_t keyCode, ChordModifiers modifiers)
{
    if (keyCode >= keyCodeLimit || keyCode == escapeKeyCode)
        return std::nullopt;
    // Stray bits are refused, not masked off: 0x20000 passes, 0x20001 and 0 do not.
    if ((modifiers.raw & ~ChordModifiers::all) != 0 || (modifiers.raw & ChordModifiers::all) == 0)
        return std::nullopt;
    return Chord{keyCode, modifiers};
}

std::optional<Chord> Chord::fromMacKeyCode(std::uint16_t keyCode, ChordModifiers modifiers)
{
    if (!chordKeyName(keyCode))
        return std::nullopt;
    const std::uint32_t besidesShift =
        ChordModifiers::control | ChordModifiers::option | ChordModifiers::command;
    // One bit of the mask is enough for `has`. Shift+F5 passes, Shift+A does not.
    if (!modifiers.has(besidesShift) && !isFunctionKey(keyCode))
        return std::nullopt;
    return make(keyCode, modifiers);
}

QString Chord::displayName() const
{
    QStringList parts;
    if (modifiers.has(ChordModifiers::control))
        parts << QStringLiteral("Ctrl");
    if (modifiers.has(ChordModifiers::option))
        parts << QStringLiteral("Alt");
    if (modifiers.has(ChordModifiers::shift))
        parts << QStringLiteral("Shift");
    if (modifiers.has(ChordModifiers::command))
        parts << QStringLiteral("Super");
    // make also accepts codes without a name, which show by number, as in "Ctrl+Key 127".
    parts << chordKeyName(keyCode).value_or(QStringLiteral("Key %1").arg(keyCode));
    return parts.join(QLatin1Char('+'));
}

}  // namespace kit
