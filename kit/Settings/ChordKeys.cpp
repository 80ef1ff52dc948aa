/*
 * Translates between the desktop's key events and the node's key codes through one constant table.
 * A key event goes through chordKeyCode and chordModifiers, whose results are the two arguments
 * that Chord's factories take; chordKeyName and isFunctionKey then answer questions about a code
 * from the same table. The physical scan code decides when there is one, and the Qt key is used
 * only without it. Lookups are linear and the first matching row wins.
 */
#include "kit/Settings/ChordKeys.h"

#include <array>

namespace kit {

namespace {

// clang-format off
constexpr std::array keys = {
    ChordKey{0, 30, Qt::Key_A, false, "A"},   ChordKey{11, 48, Qt::Key_B, false, "B"},
    ChordKey{8, 46, Qt::Key_C, false, "C"},   ChordKey{2, 32, Qt::Key_D, false, "D"},
    ChordKey{14, 18, Qt::Key_E, false, "E"},  ChordKey{3, 33, Qt::Key_F, false, "F"},
    ChordKey{5, 34, Qt::Key_G, false, "G"},   ChordKey{4, 35, Qt::Key_H, false, "H"},
    ChordKey{34, 23, Qt::Key_I, false, "I"},  ChordKey{38, 36, Qt::Key_J, false, "J"},
    ChordKey{40, 37, Qt::Key_K, false, "K"},  ChordKey{37, 38, Qt::Key_L, false, "L"},
    ChordKey{46, 50, Qt::Key_M, false, "M"},  ChordKey{45, 49, Qt::Key_N, false, "N"},
    ChordKey{31, 24, Qt::Key_O, false, "O"},  ChordKey{35, 25, Qt::Key_P, false, "P"},
    ChordKey{12, 16, Qt::Key_Q, false, "Q"},  ChordKey{15, 19, Qt::Key_R, false, "R"},
    ChordKey{1, 31, Qt::Key_S, false, "S"},   ChordKey{17, 20, Qt::Key_T, false, "T"},
    ChordKey{32, 22, Qt::Key_U, false, "U"},  ChordKey{9, 47, Qt::Key_V, false, "V"},
    ChordKey{13, 17, Qt::Key_W, false, "W"},  ChordKey{7, 45, Qt::Key_X, false, "X"},
    ChordKey{16, 21, Qt::Key_Y, false, "Y"},  ChordKey{6, 44, Qt::Key_Z, false, "Z"},

    ChordKey{18, 2, Qt::Key_1, false, "1"},   ChordKey{19, 3, Qt::Key_2, false, "2"},
    ChordKey{20, 4, Qt::Key_3, false, "3"},   ChordKey{21, 5, Qt::Key_4, false, "4"},
    ChordKey{23, 6, Qt::Key_5, false, "5"},   ChordKey{22, 7, Qt::Key_6, false, "6"},
    ChordKey{26, 8, Qt::Key_7, false, "7"},   ChordKey{28, 9, Qt::Key_8, false, "8"},
    ChordKey{25, 10, Qt::Key_9, false, "9"},  ChordKey{29, 11, Qt::Key_0, false, "0"},

    ChordKey{27, 12, Qt::Key_Minus, false, "-"},        ChordKey{24, 13, Qt::Key_Equal, false, "="},
    ChordKey{33, 26, Qt::Key_BracketLeft, false, "["},  ChordKey{30, 27, Qt::Key_BracketRight, false, "]"},
    ChordKey{42, 43, Qt::Key_Backslash, false, "\\"},   ChordKey{41, 39, Qt::Key_Semicolon, false, ";"},
    ChordKey{39, 40, Qt::Key_Apostrophe, false, "'"},   ChordKey{43, 51, Qt::Key_Comma, false, ","},
    ChordKey{47, 52, Qt::Key_Period, false, "."},       ChordKey{44, 53, Qt::Key_Slash, false, "/"},
    ChordKey{50, 41, Qt::Key_QuoteLeft, false, "`"},

    ChordKey{49, 57, Qt::Key_Space, false, "Space"},         ChordKey{36, 28, Qt::Key_Return, false, "Return"},
    ChordKey{48, 15, Qt::Key_Tab, false, "Tab"},             ChordKey{51, 14, Qt::Key_Backspace, false, "Backspace"},
    ChordKey{escapeKeyCode, 1, Qt::Key_Escape, false, "Escape"},

    ChordKey{122, 59, Qt::Key_F1, false, "F1"},    ChordKey{120, 60, Qt::Key_F2, false, "F2"},
    ChordKey{99, 61, Qt::Key_F3, false, "F3"},     ChordKey{118, 62, Qt::Key_F4, false, "F4"},
    ChordKey{96, 63, Qt::Key_F5, false, "F5"},     ChordKey{97, 64, Qt::Key_F6, false, "F6"},
    ChordKey{98, 65, Qt::Key_F7, false, "F7"},     ChordKey{100, 66, Qt::Key_F8, false, "F8"},
    ChordKey{101, 67, Qt::Key_F9, false, "F9"},    ChordKey{109, 68, Qt::Key_F10, false, "F10"},
    ChordKey{103, 87, Qt::Key_F11, false, "F11"},  ChordKey{111, 88, Qt::Key_F12, false, "F12"},
    ChordKey{105, 183, Qt::Key_F13, false, "F13"}, ChordKey{107, 184, Qt::Key_F14, false, "F14"},
    ChordKey{113, 185, Qt::Key_F15, false, "F15"}, ChordKey{106, 186, Qt::Key_F16, false, "F16"},
    ChordKey{64, 187, Qt::Key_F17, false, "F17"},  ChordKey{79, 188, Qt::Key_F18, false, "F18"},
    ChordKey{80, 189, Qt::Key_F19, false, "F19"},  ChordKey{90, 190, Qt::Key_F20, false, "F20"},

    ChordKey{123, 105, Qt::Key_Left, false, "Left"},  ChordKey{124, 106, Qt::Key_Right, false, "Right"},
    ChordKey{125, 108, Qt::Key_Down, false, "Down"},  ChordKey{126, 103, Qt::Key_Up, false, "Up"},

    ChordKey{115, 102, Qt::Key_Home, false, "Home"},           ChordKey{119, 107, Qt::Key_End, false, "End"},
    ChordKey{116, 104, Qt::Key_PageUp, false, "Page Up"},      ChordKey{121, 109, Qt::Key_PageDown, false, "Page Down"},
    ChordKey{117, 111, Qt::Key_Delete, false, "Delete"},       ChordKey{114, 110, Qt::Key_Insert, false, "Insert"},

    ChordKey{82, 82, Qt::Key_0, true, "Num 0"},  ChordKey{83, 79, Qt::Key_1, true, "Num 1"},
    ChordKey{84, 80, Qt::Key_2, true, "Num 2"},  ChordKey{85, 81, Qt::Key_3, true, "Num 3"},
    ChordKey{86, 75, Qt::Key_4, true, "Num 4"},  ChordKey{87, 76, Qt::Key_5, true, "Num 5"},
    ChordKey{88, 77, Qt::Key_6, true, "Num 6"},  ChordKey{89, 71, Qt::Key_7, true, "Num 7"},
    ChordKey{91, 72, Qt::Key_8, true, "Num 8"},  ChordKey{92, 73, Qt::Key_9, true, "Num 9"},
    ChordKey{65, 83, Qt::Key_Period, true, "Num ."},    ChordKey{67, 55, Qt::Key_Asterisk, true, "Num *"},
    ChordKey{69, 78, Qt::Key_Plus, true, "Num +"},      ChordKey{78, 74, Qt::Key_Minus, true, "Num -"},
    ChordKey{75, 98, Qt::Key_Slash, true, "Num /"},     ChordKey{76, 96, Qt::Key_Enter, true, "Num Enter"},
    ChordKey{81, 117, Qt::Key_Equal, true, "Num ="},
};

// What Qt reports for a key held with Shift on a US layout, and the key that gives it.
struct ShiftedKey {
    // The symbol Qt reports while Shift is held, such as Key_Exclam.
    int qtKey;
    // The unshifted key, such as Key_1. It must have a non-keypad row in `keys`, because
    // chordKeyCode dereferences that lookup without a null check.
    int baseKey;
};

constexpr std::array shiftedKeys = {
    ShiftedKey{Qt::Key_Exclam, Qt::Key_1},        ShiftedKey{Qt::Key_At, Qt::Key_2},
    ShiftedKey{Qt::Key_NumberSign, Qt::Key_3},    ShiftedKey{Qt::Key_Dollar, Qt::Key_4},
    ShiftedKey{Qt::Key_Percent, Qt::Key_5},       ShiftedKey{Qt::Key_AsciiCircum, Qt::Key_6},
    ShiftedKey{Qt::Key_Ampersand, Qt::Key_7},     ShiftedKey{Qt::Key_Asterisk, Qt::Key_8},
    ShiftedKey{Qt::Key_ParenLeft, Qt::Key_9},     ShiftedKey{Qt::Key_ParenRight, Qt::Key_0},
    ShiftedKey{Qt::Key_Underscore, Qt::Key_Minus}, ShiftedKey{Qt::Key_Plus, Qt::Key_Equal},
    ShiftedKey{Qt::Key_BraceLeft, Qt::Key_BracketLeft}, ShiftedKey{Qt::Key_BraceRight, Qt::Key_BracketRight},
    ShiftedKey{Qt::Key_Bar, Qt::Key_Backslash},   ShiftedKey{Qt::Key_Colon, Qt::Key_Semicolon},
    ShiftedKey{Qt::Key_QuoteDbl, Qt::Key_Apostrophe}, ShiftedKey{Qt::Key_Less, Qt::Key_Comma},
    ShiftedKey{Qt::Key_Greater, Qt::Key_Period},  ShiftedKey{Qt::Key_Question, Qt::Key_Slash},
    ShiftedKey{Qt::Key_AsciiTilde, Qt::Key_QuoteLeft}, ShiftedKey{Qt::Key_Backtab, Qt::Key_Tab},
};
// clang-format on

// X11 and Wayland number the keys as the kernel does, plus 8.
constexpr quint32 xkbOffset = 8;

// The keypad flag is part of the search because some Qt keys have two rows: Key_1 is code 18 on
// the main block and 83 on the keypad. Gives null when no row matches both.
const ChordKey* byQtKey(int qtKey, bool keypad)
{
    for (const ChordKey& key : keys)
        if (key.qtKey == qtKey && key.keypad == keypad)
            return &key;
    return nullptr;
}

}  // namespace

// A view of the constant table, not a copy; it stays valid for the whole run of the program.
std::span<const ChordKey> chordKeys() { return keys; }

// Returns an optional because 0 is a real code, that of A: callers must test for a value, not for
// a non-zero number. The tests run from the most exact evidence to the least: scan code, keypad
// key, plain key, then shifted symbol.
std::optional<std::uint16_t> chordKeyCode(quint32 nativeScanCode, int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Zero means the event carries no scan code. Otherwise the table's number plus 8 is compared:
    // scan code 38 is 30 + 8, so it gives code 0, the A key, whatever letter the active layout
    // puts there.
    if (nativeScanCode != 0) {
        // A scan code names the physical key; one outside the table (a modifier key, a media
        // key) names no chord key, whatever its Qt key says.
        for (const ChordKey& key : keys)
            if (key.evdev + xkbOffset == nativeScanCode)
                return key.keyCode;
        return std::nullopt;
    }
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // The table holds Key_Enter only as a keypad row, so this works even when the event lacks the
    // keypad flag, and the lookup cannot be null while that row exists. The main key is
    // Key_Return.
    if (qtKey == Qt::Key_Enter)  // always the keypad's
        return byQtKey(Qt::Key_Enter, true)->keyCode;
    if (keypad) {
        // A miss falls through to the plain keys. Key_Home with the keypad flag has no keypad row,
        // so it ends as the ordinary Home, code 115.
        if (const ChordKey* key = byQtKey(qtKey, true))
            return key->keyCode;
    }
    if (const ChordKey* key = byQtKey(qtKey, false))
        return key->keyCode;
    // Comes last, after the keypad rows had their chance: Key_Asterisk with the keypad flag is
    // already code 67, while without it the symbol leads to Key_8 and code 28.
    for (const ShiftedKey& shifted : shiftedKeys)
        if (shifted.qtKey == qtKey)
            return byQtKey(shifted.baseKey, false)->keyCode;
    return std::nullopt;
}

// Builds the node's bits one by one, since Qt's flags have other values: Ctrl with Alt gives
// 0x40000 | 0x80000 = 0xC0000. Other Qt flags, such as the keypad's, are dropped, so the result
// can be 0, which Chord::make refuses.
ChordModifiers chordModifiers(Qt::KeyboardModifiers modifiers)
{
    ChordModifiers result;
    if (modifiers.testFlag(Qt::ControlModifier))
        result.raw |= ChordModifiers::control;
    if (modifiers.testFlag(Qt::ShiftModifier))
        result.raw |= ChordModifiers::shift;
    if (modifiers.testFlag(Qt::AltModifier))
        result.raw |= ChordModifiers::option;
    if (modifiers.testFlag(Qt::MetaModifier))
        result.raw |= ChordModifiers::command;
    return result;
}

// Also serves as the test for a known key: Chord::fromMacKeyCode refuses a code without a name, so
// a new row in the table makes its key recordable too. Escape has a name here but is still refused
// by Chord::make.
std::optional<QString> chordKeyName(std::uint16_t keyCode)
{
    for (const ChordKey& key : keys)
        if (key.keyCode == keyCode)
            return QString::fromUtf8(key.name);
    return std::nullopt;
}

bool isFunctionKey(std::uint16_t keyCode)
{
    // The node's codes for these keys are scattered (F1 is 122, F2 is 120), so the range test uses
    // the Qt keys, which run in sequence from F1 to F20.
    for (const ChordKey& key : keys)
        if (key.keyCode == keyCode)
            return key.qtKey >= Qt::Key_F1 && key.qtKey <= Qt::Key_F20;
    // An unknown code is no function key, so Shift alone is not enough for it.
    return false;
}

}  // namespace kit
