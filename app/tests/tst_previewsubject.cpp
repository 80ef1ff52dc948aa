/*
 * Checks how a PreviewSubject turns its style and palettes into the float rows handed to a
 * program, when two subjects count as equal, and when the shared clock signals a new leg. The row
 * tests build a subject with a known program, ask for styleRows with a loop number and a scale,
 * and read the slot colours back out of the rows. The loop number picks the palette, and a slot
 * that palette leaves out is filled from the program's first palette or with black. The clock is
 * one object for the whole process, so its test puts the leg back to 0 at the end.
 */
#include "Glimmet/Preview/PreviewClock.h"
#include "Glimmet/Preview/PreviewSubject.h"

#include "kit/Preview/StyleBlock.h"

#include <QSignalSpy>
#include <QTest>
#include <climits>

using kit::RGB8;
using kit::SlotColors;

// Needed for RGB8 to serve as a test data column and be fetched back with QFETCH.
Q_DECLARE_METATYPE(kit::RGB8)

namespace {

const RGB8 red{255, 0, 0};
const RGB8 green{0, 255, 0};
const RGB8 blue{0, 0, 255};
const RGB8 grey{128, 128, 128};
const RGB8 black{0, 0, 0};

// A program with two sliders and the slots a, b, c; its own first palette names a and b.
PreviewSubject subjectWith(QList<SlotColors> palettes)
{
    PreviewSubject s;
    s.id.glimmet = QStringLiteral("test");
    s.program.sliders = {{QStringLiteral("size"), {}, {}, 0, 10, 4},
                         {QStringLiteral("spin"), {}, {}, 0, 1, 0.5}};
    s.program.colorSlots = {{QStringLiteral("a"), {}}, {QStringLiteral("b"), {}}, {QStringLiteral("c"), {}}};
    // Grey appears in no palette the tests pass in, so a grey slot proves the fallback to the
    // first palette. Green for c in the second one would show up if that palette were consulted by
    // mistake.
    s.program.palettes = {{QStringLiteral("Own"), {{QStringLiteral("a"), grey}, {QStringLiteral("b"), grey}}},
                          {QStringLiteral("Second"), {{QStringLiteral("c"), green}}}};
    // Only size has a style value, which leaves spin to show what happens without one.
    s.style = {{QStringLiteral("size"), 7}};
    s.palettes = std::move(palettes);
    return s;
}

// The slot colours the rows carry, in slot order.
QList<RGB8> colorsOf(const QList<float>& rows)
{
    // The first row of four floats is a header: scale at 0, slider count at 1, slot count at 2.
    // One row per slider follows, then one per slot.
    const int sliders = int(rows[1]);
    const int slotCount = int(rows[2]);
    QList<RGB8> colors;
    for (int i = 0; i < slotCount; ++i) {
        // With two sliders, slot a starts at 4 × (1 + 2) = 12, b at 16 and c at 20.
        const qsizetype at = 4 * (1 + sliders + i);
        // Channels are stored as fractions of 1. Rounding, not truncating, brings back the exact
        // byte when a value such as 128 / 255 comes out slightly low as a float.
        colors << RGB8{quint8(qRound(rows[at] * 255)), quint8(qRound(rows[at + 1] * 255)),
                       quint8(qRound(rows[at + 2] * 255))};
    }
    return colors;
}

}  // namespace

class PreviewSubjectTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paletteFollowsTheLoop_data();
    void paletteFollowsTheLoop();
    void missingColoursFallBack();
    void rowsCarryStyleAndScale();
    void equalityTakesEveryField();
    void stageLegNotifiesOnlyOnChange();
};

void PreviewSubjectTest::paletteFollowsTheLoop_data()
{
    QTest::addColumn<int>("loop");
    QTest::addColumn<RGB8>("first");
    QTest::newRow("0") << 0 << red;
    QTest::newRow("1") << 1 << green;
    QTest::newRow("2") << 2 << blue;
    QTest::newRow("3 wraps to 0") << 3 << red;
    QTest::newRow("4 wraps to 1") << 4 << green;
    // C++ gives -1 % 3 as -1, so a bare remainder would index before the first palette. The rows
    // below zero pin the wrap to 0, 1 or 2.
    QTest::newRow("-1 wraps to 2") << -1 << blue;
    QTest::newRow("-3 wraps to 0") << -3 << red;
    QTest::newRow("-4 wraps to 2") << -4 << blue;
    QTest::newRow("largest") << INT_MAX << green;   // 2147483647 mod 3 = 1
    QTest::newRow("smallest") << INT_MIN << green;  // -2147483648 mod 3 = -2, so 1
}

void PreviewSubjectTest::paletteFollowsTheLoop()
{
    QFETCH(int, loop);
    QFETCH(RGB8, first);
    const PreviewSubject s = subjectWith(
        {{{QStringLiteral("a"), red}, {QStringLiteral("b"), red}, {QStringLiteral("c"), red}},
         {{QStringLiteral("a"), green}, {QStringLiteral("b"), green}, {QStringLiteral("c"), green}},
         {{QStringLiteral("a"), blue}, {QStringLiteral("b"), blue}, {QStringLiteral("c"), blue}}});
    // Each palette has a single colour in all three slots, so a mix of two palettes in one result
    // would fail.
    QCOMPARE(colorsOf(s.styleRows(loop, 1)), QList<RGB8>({first, first, first}));
}

void PreviewSubjectTest::missingColoursFallBack()
{
    // The picked palette names only a: b comes from the program's first palette, c from
    // nowhere (the program's second palette is not looked at), so black.
    const PreviewSubject some = subjectWith({{{QStringLiteral("a"), red}}});
    QCOMPARE(colorsOf(some.styleRows(0, 1)), QList<RGB8>({red, grey, black}));
    // No palettes at all: the program's first palette, then black.
    const PreviewSubject none = subjectWith({});
    // An empty palette list leaves nothing to take a remainder by, so the loop number must not
    // matter here.
    QCOMPARE(colorsOf(none.styleRows(5, 1)), QList<RGB8>({grey, grey, black}));
    // A program without palettes: black wherever the subject's palette is silent.
    PreviewSubject bare = subjectWith({{{QStringLiteral("b"), blue}}});
    bare.program.palettes.clear();
    QCOMPARE(colorsOf(bare.styleRows(-7, 1)), QList<RGB8>({black, blue, black}));
}

void PreviewSubjectTest::rowsCarryStyleAndScale()
{
    const PreviewSubject s = subjectWith({});
    const QList<float> rows = s.styleRows(0, 2.5);
    // The expected rows come from StyleBlock with the colours already resolved, so this compares
    // the whole layout. The checks after it pin single positions by value.
    QCOMPARE(rows, kit::StyleBlock::rows(s.program.sliders, s.style, {grey, grey, black}, 2.5));
    QCOMPARE(rows[0], 2.5f);
    // Row 1 is the first slider and starts at float 4, row 2 the second at float 8. The style's 7
    // wins over the slider's default of 4.
    QCOMPARE(rows[4], 7.0f);  // size from the style map
    QCOMPARE(rows[8], 0.5f);  // spin takes its default
}

void PreviewSubjectTest::equalityTakesEveryField()
{
    const PreviewSubject base = subjectWith({{{QStringLiteral("a"), red}}});
    QVERIFY(base == subjectWith({{{QStringLiteral("a"), red}}}));
    // Each round starts from a fresh copy of base and changes one field, so a failure points at
    // the field that the comparison ignores.
    PreviewSubject other = base;
    other.seed = 0.5;
    QVERIFY(!(other == base));
    other = base;
    other.style[QStringLiteral("spin")] = 0.9;
    QVERIFY(!(other == base));
    other = base;
    // Even an empty palette makes a difference, because the number of palettes decides how loops
    // wrap.
    other.palettes << SlotColors{};
    QVERIFY(!(other == base));
    other = base;
    other.program.source = "x";
    QVERIFY(!(other == base));
    other = base;
    other.id.declaration.builtin = true;
    QVERIFY(!(other == base));
}

void PreviewSubjectTest::stageLegNotifiesOnlyOnChange()
{
    PreviewClock& clock = PreviewClock::shared();
    QCOMPARE(&clock, &PreviewClock::shared());
    // Holds only while nothing earlier in this process has set a leg.
    QCOMPARE(clock.stageLeg(), 0);
    QSignalSpy changed(&clock, &PreviewClock::stageLegChanged);
    clock.setStageLeg(0);
    QCOMPARE(changed.count(), 0);
    // The second call repeats the value and must stay silent: 0 to 3 is one signal, 3 to 3 none,
    // and the return to 0 below makes two.
    clock.setStageLeg(3);
    clock.setStageLeg(3);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(clock.stageLeg(), 3);
    clock.setStageLeg(0);
    QCOMPARE(changed.count(), 2);
}

QTEST_GUILESS_MAIN(PreviewSubjectTest)
#include "tst_previewsubject.moc"
