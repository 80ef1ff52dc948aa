/*
 * Checks key chords and turns them into readable text. make() returns a chord only for an accepted
 * key code with valid modifier bits, and displayName() joins the names of the modifiers and the
 * key with plus signs. The name table does not decide what is valid: a key without an entry can
 * still be part of a chord and is shown by its number.
 */
#include "kit/Chord.h"

#include <QHash>
#include <QStringList>

namespace kit {

namespace {

// The node's virtual key codes (a US layout) for the keys people pick for a chord.
const QHash<std::uint16_t, QString>& keyNames()
{
    // Built on the first call and then shared, so callers may hold the reference. The names follow
    // the US layout whatever layout the user has active.
    static const QHash<std::uint16_t, QString> names = {
        {0, QStringLiteral("A")},   {11, QStringLiteral("B")},  {8, QStringLiteral("C")},   {2, QStringLiteral("D")},
        {14, QStringLiteral("E")},  {3, QStringLiteral("F")},   {5, QStringLiteral("G")},   {4, QStringLiteral("H")},
        {34, QStringLiteral("I")},  {38, QStringLiteral("J")},  {40, QStringLiteral("K")},  {37, QStringLiteral("L")},
        {46, QStringLiteral("M")},  {45, QStringLiteral("N")},  {31, QStringLiteral("O")},  {35, QStringLiteral("P")},
        {12, QStringLiteral("Q")},  {15, QStringLiteral("R")},  {1, QStringLiteral("S")},   {17, QStringLiteral("T")},
        {32, QStringLiteral("U")},  {9, QStringLiteral("V")},   {13, QStringLiteral("W")},  {7, QStringLiteral("X")},
        {16, QStringLiteral("Y")},  {6, QStringLiteral("Z")},
        {29, QStringLiteral("0")},  {18, QStringLiteral("1")},  {19, QStringLiteral("2")},  {20, QStringLiteral("3")},
        {21, QStringLiteral("4")},  {23, QStringLiteral("5")},  {22, QStringLiteral("6")},  {26, QStringLiteral("7")},
        {28, QStringLiteral("8")},  {25, QStringLiteral("9")},
        {49, QStringLiteral("Space")}, {36, QStringLiteral("Return")}, {48, QStringLiteral("Tab")},
        {51, QStringLiteral("Backspace")}, {117, QStringLiteral("Delete")},
        {115, QStringLiteral("Home")}, {119, QStringLiteral("End")},
        {116, QStringLiteral("Page Up")}, {121, QStringLiteral("Page Down")},
        {123, QStringLiteral("Left")}, {124, QStringLiteral("Right")}, {125, QStringLiteral("Down")}, {126, QStringLiteral("Up")},
        {122, QStringLiteral("F1")}, {120, QStringLiteral("F2")}, {99, QStringLiteral("F3")},  {118, QStringLiteral("F4")},
        {96, QStringLiteral("F5")},  {97, QStringLiteral("F6")},  {98, QStringLiteral("F7")},  {100, QStringLiteral("F8")},
        {101, QStringLiteral("F9")}, {109, QStringLiteral("F10")}, {103, QStringLiteral("F11")}, {111, QStringLiteral("F12")},
        {27, QStringLiteral("-")},  {24, QStringLiteral("=")},  {33, QStringLiteral("[")},  {30, QStringLiteral("]")},
        {42, QStringLiteral("\\")}, {41, QStringLiteral(";")},  {39, QStringLiteral("'")},  {43, QStringLiteral(",")},
        {47, QStringLiteral(".")},  {44, QStringLiteral("/")},  {50, QStringLiteral("`")},
    };
    return names;
}

constexpr std::uint16_t escapeKeyCode = 53;
// Exclusive: 127 is the highest code accepted.
constexpr std::uint16_t keyCodeLimit = 128;

}  // namespace

std::optional<Chord> Chord::make(std::uint16_t keyCode, ChordModifiers modifiers)
{
    if (keyCode >= keyCodeLimit || keyCode == escapeKeyCode)
        return std::nullopt;
    // The first test rejects bits outside the four modifiers, the second a chord with none of
    // them. 0x60000 (shift and control) passes both, 0x10000 fails the first and 0 fails the
    // second.
    if ((modifiers.raw & ~ChordModifiers::all) != 0 || (modifiers.raw & ChordModifiers::all) == 0)
        return std::nullopt;
    return Chord{keyCode, modifiers};
}

QString Chord::displayName() const
{
    // The order is fixed and does not depend on how the bits were set, so equal chords read the
    // same. Bits 0x60000 with key code 49 give "Ctrl+Shift+Space".
    QStringList parts;
    if (modifiers.has(ChordModifiers::control))
        parts << QStringLiteral("Ctrl");
    if (modifiers.has(ChordModifiers::option))
        parts << QStringLiteral("Alt");
    if (modifiers.has(ChordModifiers::shift))
        parts << QStringLiteral("Shift");
    if (modifiers.has(ChordModifiers::command))
        parts << QStringLiteral("Super");
    const auto& names = keyNames();
    const auto it = names.constFind(keyCode);
    // Code 10 has no entry in the table and becomes "Key 10".
    parts << (it != names.constEnd() ? *it : QStringLiteral("Key %1").arg(keyCode));
    return parts.join(QLatin1Char('+'));
}

}  // namespace kit
