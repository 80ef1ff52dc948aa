/*
 * Checks that the built-in glimmets, their declarations and the shader text built from them agree,
 * and that a load through PreviewPrograms ends in a stored program or a recorded failure. The
 * loading tests start from spiral(), may edit their copy of the declaration, and then read the
 * outcome back through program(), hasFailed() and the programsChanged signal. A load finishes in a
 * later turn of the event loop, so a test has to wait for the task or the signal before it looks.
 * Shader source is compared as text; nothing here compiles it.
 */
#include "kit/Link/NodeStore.h"
#include "kit/Preview/PreviewPrograms.h"
#include "kit/Preview/PreviewScene.h"
#include "kit/Preview/ShippedGlimmets.h"
#include "kit/Preview/StyleBlock.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

using namespace kit;

// The change column of the data-driven test travels in a QVariant, which needs the type
// registered. The macro has to stand outside the namespaces.
Q_DECLARE_METATYPE(std::function<void(kit::GlimmetDeclaration&)>)

namespace {

using Change = std::function<void(GlimmetDeclaration&)>;

// Builds a new identity on each call, so a test can edit its declaration and still compare with an
// untouched spiral(). The lookup result is dereferenced unchecked, so "spiral" has to stay in the
// shipped list.
PreviewProgramID spiral()
{
    return {QStringLiteral("spiral"), findShippedGlimmet(QStringLiteral("spiral"))->declaration};
}

// Runs the event loop until the load is over. It returns no outcome: callers ask program() or
// hasFailed() afterwards.
void load(PreviewPrograms& programs, const PreviewProgramID& id)
{
    auto task = programs.load(id);
    QCoro::waitFor(task);
}

}  // namespace

class PreviewProgramsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shippedGlimmetsAreWellFormed();
    void preludeBoundsMatchTheKit();
    void loadsAShippedProgram();
    void declarationMustMatchTheSource_data();
    void declarationMustMatchTheSource();
    void declarationMayChangeWhatTheSourceDoesNotRead();
    void loaderGoneMidLoadIsSafe();
    void droppedLoadStillLands();
    void identityHashesFieldForField();

private:
    // Handed to the loaders, which are locals of the tests, so as a member it outlives them.
    NodeStore store_{ReconnectPolicy::standard()};
};

// Holds the shipped list to the rules the loader, the style block and the palettes depend on, so a
// badly written entry fails here under its own id.
void PreviewProgramsTest::shippedGlimmetsAreWellFormed()
{
    const QList<ShippedGlimmet>& all = shippedGlimmets();
    QVERIFY(all.size() >= 3);
    QCOMPARE(all.first().id, QStringLiteral("spiral"));
    QSet<QString> ids;
    for (const ShippedGlimmet& g : all) {
        QVERIFY2(!ids.contains(g.id), qPrintable(g.id));
        ids.insert(g.id);
        // Compares addresses: the lookup must return the entry in the list itself, not a copy.
        QCOMPARE(findShippedGlimmet(g.id), &g);
        QVERIFY(g.declaration.builtin);
        QVERIFY(!g.declaration.palettes.isEmpty());
        QSet<QString> keys;
        for (const GlimmetSlot& s : g.declaration.colorSlots)
            keys.insert(s.key);
        // The set drops duplicates, so equal sizes mean that no two slots share a key.
        QCOMPARE(keys.size(), g.declaration.colorSlots.size());
        for (const DeclaredPalette& p : g.declaration.palettes) {
            // The same number of colours as slots, with no unknown key among them, means that a
            // palette gives every slot exactly one colour.
            QCOMPARE(p.colors.size(), keys.size());
            for (auto it = p.colors.cbegin(); it != p.colors.cend(); ++it)
                QVERIFY2(keys.contains(it.key()), qPrintable(g.id + QLatin1Char(' ') + it.key()));
        }
        for (const GlimmetSlider& s : g.declaration.sliders)
            QVERIFY(s.min < s.max && s.defaultValue >= s.min && s.defaultValue <= s.max);
        // One header row, then a row per slider and per colour slot: two sliders and three slots
        // would take 1 + 2 + 3 = 6 rows.
        QVERIFY(1 + g.declaration.sliders.size() + g.declaration.colorSlots.size() <= StyleBlock::maxRows);
        QFile source(g.sourcePath);
        QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(g.sourcePath));
        QVERIFY(source.readAll().contains("vec4 main_(vec2 p)"));
        // Sanitising must change nothing, so the declared window is the one that takes effect.
        QCOMPARE(g.window.sanitised(), g.window);
    }
    QVERIFY(!findShippedGlimmet(QStringLiteral("nothing-like-it")));
}

// The array lengths in the GLSL text must equal the C++ constants. Changing one side alone would
// let the program and the data meant for it disagree in size.
void PreviewProgramsTest::preludeBoundsMatchTheKit()
{
    const QByteArray source = GlimmetPreviewProgram::assemble("vec4 main_(vec2 p) { return vec4(0.0); }");
    QVERIFY(source.startsWith("#version 330 core"));
    QVERIFY(
        source.contains(QStringLiteral("uniform float zarp[%1];").arg(PreviewScene::floatCount).toUtf8()));
    QVERIFY(source.contains(QStringLiteral("uniform vec4 styleRows[%1];").arg(StyleBlock::maxRows).toUtf8()));
    QVERIFY(source.contains("uniform int zarpCount;"));
    QVERIFY(source.contains("uniform int styleRowCount;"));
    // main comes after the glimmet's own part and calls it.
    const qsizetype own = source.indexOf("return vec4(0.0);");
    const qsizetype main = source.indexOf("void main()");
    // GLSL needs a function declared before its use, so the glimmet's part has to precede main.
    QVERIFY(own > 0 && main > own);
    // The search starts at main, and a missing call gives -1, which fails the comparison too.
    QVERIFY(source.indexOf("main_(p)", main) > main);
}

// Follows one load from the empty loader to the stored program, then repeats it to show that a
// loaded identity is neither announced nor replaced again.
void PreviewProgramsTest::loadsAShippedProgram()
{
    PreviewPrograms programs(store_);
    QSignalSpy changed(&programs, &PreviewPrograms::programsChanged);
    const PreviewProgramID id = spiral();
    QVERIFY(!programs.program(id));

    auto task = programs.load(id);
    QVERIFY(!programs.program(id));  // finishes in a later turn of the event loop
    QCoro::waitFor(task);
    const auto program = programs.program(id);
    QVERIFY(program);
    QCOMPARE(changed.count(), 1);
    const ShippedGlimmet* shipped = findShippedGlimmet(QStringLiteral("spiral"));
    QCOMPARE(program->window, shipped->window);
    QCOMPARE(program->sliders, id.declaration.sliders);
    QCOMPARE(program->colorSlots, id.declaration.colorSlots);
    QCOMPARE(program->palettes, id.declaration.palettes);
    QFile body(shipped->sourcePath);
    QVERIFY(body.open(QIODevice::ReadOnly));
    QCOMPARE(program->source, GlimmetPreviewProgram::assemble(body.readAll()));
    QVERIFY(!programs.hasFailed(id));

    load(programs, id);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(programs.program(id), program);
}

// Each row makes one mismatch. Slider order counts as well as slider number, and the
// "nothing-like-it" row keeps spiral's valid declaration so that the name alone is at fault.
void PreviewProgramsTest::declarationMustMatchTheSource_data()
{
    QTest::addColumn<QString>("glimmet");
    QTest::addColumn<Change>("change");
    QTest::newRow("not built in") << QStringLiteral("spiral")
                                  << Change([](GlimmetDeclaration& d) { d.builtin = false; });
    QTest::newRow("no shipped program")
        << QStringLiteral("nothing-like-it") << Change([](GlimmetDeclaration&) {});
    QTest::newRow("sliders in another order")
        << QStringLiteral("spiral") << Change([](GlimmetDeclaration& d) { d.sliders.swapItemsAt(0, 1); });
    QTest::newRow("a slider more") << QStringLiteral("spiral") << Change([](GlimmetDeclaration& d) {
        // The range 0 to 1 with default 0 is valid in itself, so the surplus slider is what must
        // cause the refusal.
        d.sliders << GlimmetSlider{QStringLiteral("extra"), {}, {}, 0, 1, 0};
    });
    QTest::newRow("a slider less") << QStringLiteral("spiral")
                                   << Change([](GlimmetDeclaration& d) { d.sliders.removeLast(); });
    QTest::newRow("a slot renamed") << QStringLiteral(
        "spiral") << Change([](GlimmetDeclaration& d) { d.colorSlots[0].key = QStringLiteral("other"); });
    QTest::newRow("no slots") << QStringLiteral("spiral")
                              << Change([](GlimmetDeclaration& d) { d.colorSlots.clear(); });
}

void PreviewProgramsTest::declarationMustMatchTheSource()
{
    QFETCH(QString, glimmet);
    QFETCH(Change, change);
    PreviewPrograms programs(store_);
    QSignalSpy changed(&programs, &PreviewPrograms::programsChanged);
    PreviewProgramID id = spiral();
    id.glimmet = glimmet;
    change(id.declaration);
    load(programs, id);
    QVERIFY(!programs.program(id));
    QVERIFY(programs.hasFailed(id));
    // A failed load announces nothing; it shows up in hasFailed() alone.
    QCOMPARE(changed.count(), 0);
    // The glimmet as shipped still loads.
    load(programs, spiral());
    QVERIFY(programs.program(spiral()));
}

// Labels, bounds, palettes and version may differ from the shipped declaration. The program must
// then carry the values of the identity it was loaded for.
void PreviewProgramsTest::declarationMayChangeWhatTheSourceDoesNotRead()
{
    PreviewPrograms programs(store_);
    PreviewProgramID id = spiral();
    id.declaration.sliders[0].label = QStringLiteral("Größe");
    id.declaration.sliders[0].max = 120;
    id.declaration.palettes.removeLast();
    id.declaration.version = QStringLiteral("2.0");
    // Without this the last check would prove nothing, since both identities would name the same
    // program.
    QVERIFY(!(id == spiral()));
    load(programs, id);
    const auto program = programs.program(id);
    QVERIFY(program);
    QCOMPARE(program->sliders[0].max, 120.0);
    QCOMPARE(program->palettes.size(), spiral().declaration.palettes.size() - 1);
    // Another identity: a program of its own.
    QVERIFY(!programs.program(spiral()));
}

// Destroys the loader while its load is still pending, then lets the task run to its end.
void PreviewProgramsTest::loaderGoneMidLoadIsSafe()
{
    auto programs = std::make_unique<PreviewPrograms>(store_);
    auto task = programs->load(spiral());
    programs.reset();
    QCoro::waitFor(task);  // returns without touching the loader
}

void PreviewProgramsTest::droppedLoadStillLands()
{
    PreviewPrograms programs(store_);
    QSignalSpy changed(&programs, &PreviewPrograms::programsChanged);
    programs.load(spiral());  // nobody waits for it, as when its task is dropped
    // The spy was set up before the load, so the signal cannot be missed; wait() gives up after a
    // second.
    QVERIFY(changed.wait(1000));
    QVERIFY(programs.program(spiral()));
}

// Equality and hash must cover the nested fields too. A field left out would let two different
// declarations share one stored program.
void PreviewProgramsTest::identityHashesFieldForField()
{
    const PreviewProgramID a = spiral();
    PreviewProgramID b = spiral();
    QVERIFY(a == b);
    QCOMPARE(qHash(a), qHash(b));
    QCOMPARE(std::hash<PreviewProgramID>()(a), std::hash<PreviewProgramID>()(b));
    // Each entry alters a single field. The indexes need at least two sliders and two slots, and
    // flipping the lowest bit of one channel is the smallest colour change there is.
    const QList<std::function<void(PreviewProgramID&)>> changes{
        [](PreviewProgramID& x) { x.glimmet = QStringLiteral("other"); },
        [](PreviewProgramID& x) { x.declaration.version.reset(); },
        [](PreviewProgramID& x) { x.declaration.builtin = false; },
        [](PreviewProgramID& x) { x.declaration.sliders[1].defaultValue += 1; },
        [](PreviewProgramID& x) { x.declaration.colorSlots[1].label = QStringLiteral("Rim"); },
        [](PreviewProgramID& x) { x.declaration.palettes[0].colors[QStringLiteral("core")].g ^= 1; },
        [](PreviewProgramID& x) { x.declaration.palettes[0].name = QStringLiteral("Other"); },
    };
    QSet<size_t> hashes{qHash(a)};
    for (const auto& change : changes) {
        PreviewProgramID c = spiral();
        change(c);
        QVERIFY(!(c == a));
        hashes.insert(qHash(c));
    }
    // Seven changes and the original must give eight different hashes; a collision would leave the
    // set smaller.
    QCOMPARE(hashes.size(), changes.size() + 1);
    // Hex digits are upper case and keep a leading zero: 0x0A becomes "0A".
    QCOMPARE(RGB8({0xEF, 0x47, 0x0A}).hex(), QStringLiteral("#EF470A"));
}

QTEST_GUILESS_MAIN(PreviewProgramsTest)
#include "tst_previewprograms.moc"
