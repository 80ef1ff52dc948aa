// How key presses become chords: the physical-key table, the Qt-key fallback, the modifiers
// and which recorded chords are accepted.
#include "kit/Settings/Chord.h"
#include "kit/Settings/ChordKeys.h"

#include <QSet>
#include <QTest>

using namespace kit;

namespace {

constexpr std::uint32_t shift = ChordModifiers::shift;
constexpr std::uint32_t control = ChordModifiers::control;
constexpr std::uint32_t option = ChordModifiers::option;
constexpr std::uint32_t command = ChordModifiers::command;

// X11 and Wayland report the kernel's key number plus 8.
quint32 xkb(quint32 evdev) { return evdev + 8; }

}  // namespace

// Qt Test runs a test slot once for each row that the slot of the same name ending in `_data`
// adds, so those pairs must keep matching names. The tables agree on the result: `chordKeyCode`
// yields a key code, and `Chord::fromMacKeyCode` decides whether that code and its modifiers may
// be recorded.
class TestChordKeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A key listed twice would shadow the other silently: the wrong key would be recorded.
    void tableHasNoDuplicates()
    {
        // The Qt key is paired with the keypad flag because the same Qt key can stand for two
        // physical keys: `Qt::Key_7` is both the digit and keypad 7. A set of bare Qt keys would
        // report those as duplicates. The final count is 99 keys, so adding or removing a table
        // entry means changing that sum too.
        QSet<std::uint16_t> codes, evdevs;
        QSet<QPair<int, bool>> qtKeys;
        QSet<QString> names;
        for (const ChordKey& key : chordKeys()) {
            // The lookups come before the inserts below; the other way round, each key would find
            // itself and fail. The key's name is the failure message, which points at the later of
            // two clashing entries.
            QVERIFY2(!codes.contains(key.keyCode), key.name);
            QVERIFY2(!evdevs.contains(key.evdev), key.name);
            QVERIFY2(!qtKeys.contains({key.qtKey, key.keypad}), key.name);
            // Names are compared as `QString` because they are C strings: a set of pointers would
            // compare addresses and could miss two entries with equal text.
            QVERIFY2(!names.contains(QString::fromUtf8(key.name)), key.name);
            codes.insert(key.keyCode);
            evdevs.insert(key.evdev);
            qtKeys.insert({key.qtKey, key.keypad});
            names.insert(QString::fromUtf8(key.name));
            // Every key but Escape can be part of a chord the node accepts.
            QCOMPARE(Chord::make(key.keyCode, ChordModifiers{control}).has_value(),
                     key.keyCode != escapeKeyCode);
        }
        // Letters, digits, 11 punctuation keys, 5 editing keys, F1-F20, 4 arrows, 6 navigation keys, 17 keypad keys.
        QCOMPARE(codes.size(), 26 + 10 + 11 + 5 + 20 + 4 + 6 + 17);
    }

    void fromScanCode_data()
    {
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("keyCode");  // -1: no chord key

        const int none = Qt::NoModifier;
        // The kernel number 30 arrives as scan code 38. The expected key code 0 is a real key, so
        // an empty result has to be told apart from zero.
        QTest::newRow("A") << xkb(30) << int(Qt::Key_A) << none << 0;
        // The physical key counts, not what the layout makes of it (A on an AZERTY keyboard).
        QTest::newRow("A position on AZERTY") << xkb(16) << int(Qt::Key_A) << none << 12;
        // Kernel key 44 gives 6, the code the fallback table expects for `Qt::Key_Z`, although the
        // layout reports Y here. The scan code wins over the Qt key.
        QTest::newRow("Z position under a German layout") << xkb(44) << int(Qt::Key_Y) << none << 6;
        QTest::newRow("digit 1 with Shift") << xkb(2) << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << 18;
        QTest::newRow("Space") << xkb(57) << int(Qt::Key_Space) << none << 49;
        QTest::newRow("Return") << xkb(28) << int(Qt::Key_Return) << none << 36;
        QTest::newRow("Tab") << xkb(15) << int(Qt::Key_Tab) << none << 48;
        QTest::newRow("Backspace") << xkb(14) << int(Qt::Key_Backspace) << none << 51;
        // Escape is recognised like other keys. Its refusal belongs to `Chord`, as the Ctrl+Escape
        // row of `recordedChords_data` shows.
        QTest::newRow("Escape") << xkb(1) << int(Qt::Key_Escape) << none << 53;
        QTest::newRow("grave") << xkb(41) << int(Qt::Key_QuoteLeft) << none << 50;
        QTest::newRow("F1") << xkb(59) << int(Qt::Key_F1) << none << 122;
        QTest::newRow("F11") << xkb(87) << int(Qt::Key_F11) << none << 103;
        // Kernel numbers for function keys are not one run: F1 is 59, F11 is 87 and F13 is 183. An
        // offset from F1 would not do, which is why rows from the separate ranges are tested.
        QTest::newRow("F13") << xkb(183) << int(Qt::Key_F13) << none << 105;
        QTest::newRow("F20") << xkb(190) << int(Qt::Key_F20) << none << 90;
        QTest::newRow("Left") << xkb(105) << int(Qt::Key_Left) << none << 123;
        QTest::newRow("Up") << xkb(103) << int(Qt::Key_Up) << none << 126;
        QTest::newRow("Page Down") << xkb(109) << int(Qt::Key_PageDown) << none << 121;
        QTest::newRow("Delete") << xkb(111) << int(Qt::Key_Delete) << none << 117;
        QTest::newRow("Insert") << xkb(110) << int(Qt::Key_Insert) << none << 114;
        QTest::newRow("keypad 7") << xkb(71) << int(Qt::Key_7) << int(Qt::KeypadModifier) << 89;
        QTest::newRow("keypad 0") << xkb(82) << int(Qt::Key_0) << int(Qt::KeypadModifier) << 82;
        QTest::newRow("keypad Enter") << xkb(96) << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 76;
        // Num Lock changes the Qt key from 7 to Home, but the physical key is still 71 and must
        // still give 89. Without a scan code the same Qt key and flag give 115, as the fallback
        // table expects.
        QTest::newRow("keypad 7 as Home, Num Lock off")
            << xkb(71) << int(Qt::Key_Home) << int(Qt::KeypadModifier) << 89;
        // A modifier held alone has a scan code and a Qt key but is no chord key, so recording has
        // to wait for another key.
        QTest::newRow("left Shift alone") << xkb(42) << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << -1;
        QTest::newRow("left Ctrl alone") << xkb(29) << int(Qt::Key_Control) << int(Qt::ControlModifier) << -1;
        QTest::newRow("Super alone") << xkb(125) << int(Qt::Key_Meta) << int(Qt::MetaModifier) << -1;
        QTest::newRow("right Alt alone") << xkb(100) << int(Qt::Key_AltGr) << none << -1;
        QTest::newRow("Caps Lock") << xkb(58) << int(Qt::Key_CapsLock) << none << -1;
        // An unknown physical key is no chord key even when its Qt key would be.
        QTest::newRow("media key reported as A") << xkb(113) << int(Qt::Key_A) << none << -1;
        // Less the offset of 8 this is 69992, more than the 16 bits used for kernel numbers can
        // hold. It must give no key, and the valid Qt key beside it must not be used instead.
        QTest::newRow("beyond every key") << quint32(70000) << int(Qt::Key_A) << none << -1;
    }

    void fromScanCode()
    {
        QFETCH(quint32, scanCode);
        QFETCH(int, qtKey);
        QFETCH(int, modifiers);
        QFETCH(int, keyCode);
        const auto code = chordKeyCode(scanCode, qtKey, Qt::KeyboardModifiers(modifiers));
        // The test is on presence, not on the value, since A has code 0. Turning an empty result
        // into -1 lets a failure print both numbers.
        QCOMPARE(code ? int(*code) : -1, keyCode);
    }

    // Synthesised presses (tests, assistive tools) carry no scan code.
    void fromQtKey_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("keyCode");

        const int none = Qt::NoModifier;
        const int keypad = Qt::KeypadModifier;
        QTest::newRow("A") << int(Qt::Key_A) << none << 0;
        QTest::newRow("Z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << 6;
        QTest::newRow("digit 0") << int(Qt::Key_0) << none << 29;
        // With no physical key to go by, a shifted symbol is traced back to the key that types it
        // on a US layout: `!` gives 18, the same code as the digit 1 row by scan code.
        QTest::newRow("exclamation mark is Shift+1") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << 18;
        QTest::newRow("question mark is Shift+/") << int(Qt::Key_Question) << int(Qt::ShiftModifier) << 44;
        QTest::newRow("asterisk is Shift+8") << int(Qt::Key_Asterisk) << int(Qt::ShiftModifier) << 28;
        QTest::newRow("tilde is Shift+`") << int(Qt::Key_AsciiTilde) << int(Qt::ShiftModifier) << 50;
        // Qt replaces Tab by Backtab when Shift is held, so both have to lead to 48 or Shift would
        // change the key.
        QTest::newRow("Shift+Tab arrives as Backtab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 48;
        QTest::newRow("Space") << int(Qt::Key_Space) << none << 49;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << none << 53;
        QTest::newRow("F5") << int(Qt::Key_F5) << none << 96;
        QTest::newRow("Home") << int(Qt::Key_Home) << none << 115;
        QTest::newRow("keypad 5") << int(Qt::Key_5) << keypad << 87;
        // The keypad flag picks between two keys with one Qt key: the point is 65 with it and 47
        // without it. The asterisk likewise gives 67 here and 28 with Shift.
        QTest::newRow("keypad point") << int(Qt::Key_Period) << keypad << 65;
        QTest::newRow("point") << int(Qt::Key_Period) << none << 47;
        QTest::newRow("keypad asterisk") << int(Qt::Key_Asterisk) << keypad << 67;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << 76;
        // Qt uses `Key_Return` for the main key and `Key_Enter` for the keypad one, so the Qt key
        // is enough and the missing flag must not lose the match.
        QTest::newRow("Enter without the keypad flag") << int(Qt::Key_Enter) << none << 76;
        // Keys the keypad reports that have no keypad code of their own.
        QTest::newRow("keypad Home") << int(Qt::Key_Home) << keypad << 115;
        QTest::newRow("Shift") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << -1;
        QTest::newRow("Control") << int(Qt::Key_Control) << int(Qt::ControlModifier) << -1;
        QTest::newRow("Alt") << int(Qt::Key_Alt) << int(Qt::AltModifier) << -1;
        QTest::newRow("Meta") << int(Qt::Key_Meta) << int(Qt::MetaModifier) << -1;
        QTest::newRow("a letter of another script") << int(0x0436) << none << -1;
        QTest::newRow("unknown") << int(Qt::Key_unknown) << none << -1;
    }

    void fromQtKey()
    {
        QFETCH(int, qtKey);
        QFETCH(int, modifiers);
        QFETCH(int, keyCode);
        // Scan code 0 selects the fallback by Qt key; a non-zero code that matches no key gives no
        // result instead, as the media key row above checks.
        const auto code = chordKeyCode(0, qtKey, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(code ? int(*code) : -1, keyCode);
    }

    void modifiers_data()
    {
        QTest::addColumn<int>("qt");
        QTest::addColumn<uint>("chord");
        QTest::newRow("none") << int(Qt::NoModifier) << 0u;
        QTest::newRow("Ctrl") << int(Qt::ControlModifier) << uint(control);
        QTest::newRow("Shift") << int(Qt::ShiftModifier) << uint(shift);
        QTest::newRow("Alt is option") << int(Qt::AltModifier) << uint(option);
        QTest::newRow("Super is command") << int(Qt::MetaModifier) << uint(command);
        QTest::newRow("all four") << int(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier
                                         | Qt::MetaModifier)
                                  << uint(ChordModifiers::all);
        // Flags with no chord counterpart are dropped, while Ctrl beside the keypad flag survives.
        // Otherwise a keypad press would carry a bit that chords refuse.
        QTest::newRow("keypad ignored") << int(Qt::KeypadModifier | Qt::ControlModifier) << uint(control);
        QTest::newRow("group switch ignored") << int(Qt::GroupSwitchModifier) << 0u;
    }

    void modifiers()
    {
        QFETCH(int, qt);
        QFETCH(uint, chord);
        // Comparing the whole raw value also catches a stray extra bit, which testing single
        // modifiers would miss.
        QCOMPARE(uint(chordModifiers(Qt::KeyboardModifiers(qt)).raw), chord);
    }

    void recordedChords_data()
    {
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<uint>("modifiers");
        QTest::addColumn<QString>("name");  // empty: refused

        // The display name lists Ctrl before Alt and, in the Alt+Shift+A row, Alt before Shift,
        // whatever order the bits are combined in.
        QTest::newRow("Ctrl+Alt+Space") << 49 << uint(control | option) << "Ctrl+Alt+Space";
        QTest::newRow("Super+Space") << 49 << uint(command) << "Super+Space";
        QTest::newRow("Alt+Shift+A") << 0 << uint(option | shift) << "Alt+Shift+A";
        QTest::newRow("Ctrl+Num 7") << 89 << uint(control) << "Ctrl+Num 7";
        QTest::newRow("Ctrl+Num Enter") << 76 << uint(control) << "Ctrl+Num Enter";
        // Shift is enough for a function key, which types no text, though not for the arrow or
        // keypad keys below.
        QTest::newRow("Shift+F5") << 96 << uint(shift) << "Shift+F5";
        QTest::newRow("Super+F20") << 90 << uint(command) << "Super+F20";
        QTest::newRow("Ctrl+Insert") << 114 << uint(control) << "Ctrl+Insert";
        QTest::newRow("Ctrl+Page Up") << 116 << uint(control) << "Ctrl+Page Up";
        // Shift alone would take the key from typing or selecting.
        QTest::newRow("Shift+A") << 0 << uint(shift) << "";
        QTest::newRow("Shift+Space") << 49 << uint(shift) << "";
        QTest::newRow("Shift+Left") << 123 << uint(shift) << "";
        QTest::newRow("Shift+Num 1") << 83 << uint(shift) << "";
        QTest::newRow("F5 alone") << 96 << 0u << "";
        QTest::newRow("Space alone") << 49 << 0u << "";
        QTest::newRow("Ctrl+Escape") << 53 << uint(control) << "";
        // 66 lies within the key code range but is still refused, so a recorded chord needs a key
        // that can be shown to the user.
        QTest::newRow("unnamed key") << 66 << uint(control) << "";
        QTest::newRow("out of range") << 200 << uint(control) << "";
        // An unknown bit refuses the whole chord; it is not masked off to leave Ctrl+Space.
        QTest::newRow("unknown modifier bit") << 49 << uint(control | 0x10000) << "";
    }

    void recordedChords()
    {
        QFETCH(int, keyCode);
        QFETCH(uint, modifiers);
        QFETCH(QString, name);
        const auto chord = Chord::fromMacKeyCode(std::uint16_t(keyCode), ChordModifiers{modifiers});
        // A refused chord becomes an empty string, which matches the empty name in the table.
        QCOMPARE(chord ? chord->displayName() : QString(), name);
        // The name alone would not prove which code and bits were stored, so an accepted chord is
        // also compared with its input.
        if (chord)
            QCOMPARE(*chord, (Chord{std::uint16_t(keyCode), ChordModifiers{modifiers}}));
    }
};

// The tests use Qt's key enums but open no window, so a core application without a display is
// enough. The moc include below is needed because the `Q_OBJECT` class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestChordKeys)
#include "tst_chordkeys.moc"
