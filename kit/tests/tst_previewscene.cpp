/*
 * Checks the numbers behind a glimmet preview: where the pointer is on two neighbouring screens,
 * when it crosses their shared edge, what is drawn at a moment, and how a running clock maps onto
 * repeated loops. A PreviewScene is built from a window and a path and is then asked by time
 * within its loop. PreviewTimeline sits on top of it: advance() turns the clock into a count of
 * finished loops plus a time inside the current one. StyleBlock::rows stands apart and packs
 * slider values and colours into rows of four floats. Many cases feed zero, infinite or
 * not-a-number input, which must still give usable results or a plain refusal.
 */
#include "kit/Preview/PreviewScene.h"
#include "kit/Preview/PreviewTimeline.h"
#include "kit/Preview/ShippedGlimmets.h"
#include "kit/Preview/StyleBlock.h"

#include <QTest>
#include <climits>
#include <cmath>
#include <limits>

using namespace kit;
using Screen = PreviewScene::Screen;
using Phase = PreviewScene::Phase;

// Both types are used as test data columns, which are stored as QVariant.
Q_DECLARE_METATYPE(kit::PreviewPath)
Q_DECLARE_METATYPE(kit::PreviewWindow)

namespace {

// Comparisons with it are false, so a check such as "less than zero" does not catch it; hence its
// many appearances below.
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// Where the pointer is along both screens laid edge to edge.
double stripX(const PreviewScene& scene, double time)
{
    // On the right screen x starts again at 0, so the screen width is added: x 30 at width 200
    // lies at 230 on the strip. The width is read from the scene, which may have replaced the path
    // it was given.
    const auto p = scene.pointer(time);
    return p.screen == Screen::left ? p.x : p.x + scene.path().screenWidth;
}

}  // namespace

// Keeps no state of its own: the tests build their own scenes and timelines and can run in any
// order.
class PreviewSceneTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pointerGoesFromLeftToRightEachLoop_data();
    void pointerGoesFromLeftToRightEachLoop();
    void pointerEndsWhereThePathSays();
    void unusablePathsAreReplaced_data();
    void unusablePathsAreReplaced();
    void thumbnailTimeFallsWhereTheEffectShows();
    void drawingsStayInsideTheTargetOverAWholeLoop_data();
    void drawingsStayInsideTheTargetOverAWholeLoop();
    void drawRefusesUnusableInput_data();
    void drawRefusesUnusableInput();
    void drawOutsideTheEffectGivesNothing();
    void timelineCountsFinishedLoops_data();
    void timelineCountsFinishedLoops();
    void timelineJumpsOverAPauseInOneStep();
    void timelineCopesWithABadClock();
    void seededTimelinesVaryTheirPath();
    void styleRowsLayout();
    void styleRowsTakeDefaultsAndBounds_data();
    void styleRowsTakeDefaultsAndBounds();
};

// A path lists start x and y, end x and y, screen width and pace, with the end measured along the
// strip. The first two numbers of a window are the seconds the effect lasts before and after the
// crossing.
void PreviewSceneTest::pointerGoesFromLeftToRightEachLoop_data()
{
    QTest::addColumn<PreviewPath>("path");
    QTest::addColumn<PreviewWindow>("window");
    QTest::newRow("thumbnail") << PreviewPath{38.4375, 52.5, 230.625, 93, 153.75, 1}
                               << PreviewWindow::defaults();
    QTest::newRow("stage") << PreviewPath::forScreenWidth(360) << PreviewWindow::defaults();
    // An effect from 2 s before the crossing to 5 s after it, on a screen only 20 units wide.
    QTest::newRow("narrow card") << PreviewPath::forScreenWidth(20) << PreviewWindow{2, 5, 400, 1};
    QTest::newRow("fast") << PreviewPath{10, 10, 300, 140, 150, 4} << PreviewWindow{0, 0.1, 1, 0};
}

// Samples 601 moments, both ends included, and compares each with the one before to show that the
// movement has no step back and no second change of screen.
void PreviewSceneTest::pointerGoesFromLeftToRightEachLoop()
{
    QFETCH(PreviewPath, path);
    QFETCH(PreviewWindow, window);
    const PreviewScene scene(window, path);
    QVERIFY(scene.loopLength() > 0);
    QCOMPARE(scene.pointer(0).screen, Screen::left);
    QCOMPARE(scene.pointer(scene.loopLength()).screen, Screen::right);

    int switches = 0;
    Screen last = Screen::left;
    double lastX = stripX(scene, 0);
    Phase lastPhase = Phase::waiting;
    const int steps = 600;
    for (int i = 0; i <= steps; ++i) {
        const double t = scene.loopLength() * i / steps;
        const auto p = scene.pointer(t);
        // The pointer may stand still but not go back; the small allowance is for rounding.
        QVERIFY2(stripX(scene, t) >= lastX - 1e-9, qPrintable(QString::number(t)));
        QVERIFY(p.y >= 0 && p.y <= PreviewScene::unitsPerScreenHeight);
        // The slack covers rounding at the right edge: at width 360 it is 0.000036 units.
        QVERIFY(p.x >= 0 && p.x <= path.screenWidth * 1.0000001);
        // Comparing phases as numbers relies on the enumerators being declared in the order the
        // pointer passes through them.
        QVERIFY(int(p.phase) >= int(lastPhase));
        if (p.screen != last)
            ++switches;
        // The moment of crossing itself already belongs to the right screen.
        QCOMPARE(p.screen, t < scene.crossingTime() ? Screen::left : Screen::right);
        last = p.screen;
        lastX = stripX(scene, t);
        lastPhase = p.phase;
    }
    QCOMPARE(switches, 1);
}

void PreviewSceneTest::pointerEndsWhereThePathSays()
{
    const PreviewPath path{38.4375, 52.5, 230.625, 93, 153.75, 1};
    const PreviewScene scene(PreviewWindow::defaults(), path);
    const auto start = scene.pointer(0);
    QCOMPARE(start.screen, Screen::left);
    QCOMPARE(start.x, 38.4375);
    QCOMPARE(start.y, 52.5);
    QCOMPARE(start.phase, Phase::waiting);
    const auto end = scene.pointer(scene.loopLength());
    QCOMPARE(end.screen, Screen::right);
    // The end is given along the strip, so the right screen sees 230.625 - 153.75 = 76.875.
    QVERIFY(std::fabs(end.x - (230.625 - 153.75)) < 1e-9);
    QVERIFY(std::fabs(end.y - 93) < 1e-9);
    QCOMPARE(end.phase, Phase::resting);
    // Times outside the loop are held at its ends.
    QCOMPARE(scene.pointer(-5).x, start.x);
    QCOMPARE(scene.pointer(1e9).x, end.x);
    // Not a number lies neither before nor after the loop; it counts as the start.
    QCOMPARE(scene.pointer(notANumber).x, start.x);
    // At the crossing the pointer stands on the edge.
    QVERIFY(std::fabs(stripX(scene, scene.crossingTime()) - 153.75) < 1e-6);
}

// The last column is the width the scene must end up with. In these rows a finite path with a
// positive width keeps its 150, while a zero width or a value that is not finite leads to 160.
void PreviewSceneTest::unusablePathsAreReplaced_data()
{
    QTest::addColumn<PreviewPath>("path");
    QTest::addColumn<double>("screenWidth");
    QTest::newRow("ends on the left screen") << PreviewPath{10, 50, 100, 90, 150, 1} << 150.0;
    QTest::newRow("starts on the right screen") << PreviewPath{200, 50, 250, 90, 150, 1} << 150.0;
    QTest::newRow("goes backwards") << PreviewPath{250, 50, 10, 90, 150, 1} << 150.0;
    QTest::newRow("width not a number") << PreviewPath{10, 50, 250, 90, notANumber, 1} << 160.0;
    QTest::newRow("width zero") << PreviewPath{10, 50, 250, 90, 0, 1} << 160.0;
    QTest::newRow("width infinite") << PreviewPath{10, 50, 250, 90, infinity, 1} << 160.0;
    QTest::newRow("end not a number") << PreviewPath{10, 50, notANumber, 90, 150, 1} << 160.0;
    QTest::newRow("pace zero") << PreviewPath{10, 50, 250, 90, 150, 0} << 150.0;
    QTest::newRow("pace not a number") << PreviewPath{10, 50, 250, 90, 150, notANumber} << 160.0;
}

// Whatever was passed in, the scene must hold a path that starts left of the edge and ends right
// of it, because the crossing time depends on that.
void PreviewSceneTest::unusablePathsAreReplaced()
{
    QFETCH(PreviewPath, path);
    QFETCH(double, screenWidth);
    const PreviewScene scene(PreviewWindow::defaults(), path);
    QCOMPARE(scene.path().screenWidth, screenWidth);
    QVERIFY(scene.path().startX < screenWidth);
    QVERIFY(scene.path().endX > screenWidth);
    // A pace of zero could otherwise make the loop endless; a replaced path has to finish within
    // 20 s.
    QVERIFY(std::isfinite(scene.loopLength()) && scene.loopLength() > 0 && scene.loopLength() < 20);
    QCOMPARE(scene.pointer(0).screen, Screen::left);
    QCOMPARE(scene.pointer(scene.loopLength()).screen, Screen::right);
}

// A still picture is taken at a single moment, so that moment must fall after the crossing, inside
// the loop, and have something to draw for each shipped glimmet.
void PreviewSceneTest::thumbnailTimeFallsWhereTheEffectShows()
{
    const PreviewPath path{38.4375, 52.5, 230.625, 93, 153.75, 1};
    for (const ShippedGlimmet& g : shippedGlimmets()) {
        const PreviewScene scene(g.window, path);
        const double t = scene.thumbnailTime();
        QVERIFY2(t >= scene.crossingTime() && t < scene.loopLength(), qPrintable(g.id));
        // 164 × 160 pixels at display scale 2.
        const double scale = 2 * 80.0 / 150.0;
        // The scale is 2 * 80 / 150 = 16/15 pixels per unit, so 153.75 units become 164 pixels and
        // the height of 150 units becomes 160: the target holds exactly one screen.
        const auto left = scene.draw(Screen::left, t, 0.5, scale, 164, 160);
        const auto right = scene.draw(Screen::right, t, 0.5, scale, 164, 160);
        QVERIFY2(left || right, qPrintable(g.id));
        // The crossing point lies on the edge between the screens.
        QCOMPARE(right->zarp[2], 0.0f);
        // The crossing point is at x 0 on this screen, so the drawn area has to begin at the
        // target's first column.
        QCOMPARE(right->scissor.x, 0);
    }
}

// Runs each shipped glimmet at several target sizes. Scale is in pixels per scene unit.
void PreviewSceneTest::drawingsStayInsideTheTargetOverAWholeLoop_data()
{
    QTest::addColumn<QString>("glimmet");
    QTest::addColumn<double>("screenWidth");  // scene units
    QTest::addColumn<int>("pixelWidth");
    QTest::addColumn<int>("pixelHeight");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("shows");
    for (const ShippedGlimmet& g : shippedGlimmets()) {
        const QByteArray id = g.id.toUtf8();
        QTest::newRow(id + " thumbnail at 2") << g.id << 153.75 << 164 << 160 << 2 * 80.0 / 150.0 << true;
        // 360 * 140 / 150 = 336 pixels, so the target matches the screen; the next row doubles
        // both sides.
        QTest::newRow(id + " stage at 1") << g.id << 360.0 << 336 << 140 << 140.0 / 150.0 << true;
        QTest::newRow(id + " stage at 2") << g.id << 360.0 << 672 << 280 << 2 * 140.0 / 150.0 << true;
        // 20 units at 9 / 150 come to 1.2 pixels, so this target is wider than the screen it
        // shows.
        QTest::newRow(id + " tiny") << g.id << 20.0 << 9 << 9 << 9 / 150.0 << true;
        // The drawn area needs at least one pixel each way, so here it has to be the whole target.
        QTest::newRow(id + " one pixel") << g.id << 150.0 << 1 << 1 << 1 / 150.0 << true;
        // The crossing point lies far outside such a target: whatever is drawn stays inside.
        QTest::newRow(id + " huge scale") << g.id << 150.0 << 100 << 100 << 1e300 << false;
    }
}

// Goes through a loop in 240 steps on both screens and holds every drawing to the target's bounds.
void PreviewSceneTest::drawingsStayInsideTheTargetOverAWholeLoop()
{
    QFETCH(QString, glimmet);
    QFETCH(double, screenWidth);
    QFETCH(int, pixelWidth);
    QFETCH(int, pixelHeight);
    QFETCH(double, scale);
    QFETCH(bool, shows);
    const ShippedGlimmet* g = findShippedGlimmet(glimmet);
    QVERIFY(g);
    const PreviewScene scene(g->window, PreviewPath::forScreenWidth(screenWidth));
    int drawn = 0;
    const int steps = 240;
    for (int i = 0; i <= steps; ++i) {
        const double t = scene.loopLength() * i / steps;
        for (Screen screen : {Screen::left, Screen::right}) {
            const auto d = scene.draw(screen, t, 0.37, scale, pixelWidth, pixelHeight);
            // No drawing is the normal answer outside the effect. The count below keeps the test
            // from passing without having checked a single one.
            if (!d)
                continue;
            ++drawn;
            const auto& s = d->scissor;
            QVERIFY(s.w >= 1 && s.h >= 1);
            QVERIFY(s.x >= 0 && s.y >= 0);
            // Added in 64 bits, because an int sum could overflow and slip under the limit.
            QVERIFY(qint64(s.x) + s.w <= pixelWidth);
            QVERIFY(qint64(s.y) + s.h <= pixelHeight);
            QCOMPARE(d->zarp.size(), PreviewScene::floatCount);
        }
    }
    if (shows)
        QVERIFY(drawn > 0);
    // The style uniforms of its own declaration fit the program's bound.
    const QList<float> rows =
        StyleBlock::rows(g->declaration.sliders, {}, QList<RGB8>(g->declaration.colorSlots.size()), scale);
    // Rows come as one flat list, four floats to a row. No values are given, and the colours are
    // default ones, since just the number of rows matters here.
    QVERIFY(rows.size() % 4 == 0 && rows.size() / 4 <= StyleBlock::maxRows);
}

// Each row spoils one argument. A time of -1 stands for the crossing time, which is not known
// until the test has built its scene.
void PreviewSceneTest::drawRefusesUnusableInput_data()
{
    QTest::addColumn<double>("time");
    QTest::addColumn<double>("seed");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("pixelWidth");
    QTest::addColumn<int>("pixelHeight");
    QTest::newRow("time not a number") << notANumber << 0.5 << 1.0 << 100 << 100;
    QTest::newRow("time infinite") << infinity << 0.5 << 1.0 << 100 << 100;
    QTest::newRow("seed not a number") << -1.0 << notANumber << 1.0 << 100 << 100;
    QTest::newRow("scale not a number") << -1.0 << 0.5 << notANumber << 100 << 100;
    QTest::newRow("scale infinite") << -1.0 << 0.5 << infinity << 100 << 100;
    QTest::newRow("scale zero") << -1.0 << 0.5 << 0.0 << 100 << 100;
    QTest::newRow("scale negative") << -1.0 << 0.5 << -1.0 << 100 << 100;
    QTest::newRow("no width") << -1.0 << 0.5 << 1.0 << 0 << 100;
    QTest::newRow("negative height") << -1.0 << 0.5 << 1.0 << 100 << -4;
}

void PreviewSceneTest::drawRefusesUnusableInput()
{
    QFETCH(double, time);
    QFETCH(double, seed);
    QFETCH(double, scale);
    QFETCH(int, pixelWidth);
    QFETCH(int, pixelHeight);
    const PreviewScene scene(PreviewWindow::defaults(), PreviewPath::forScreenWidth(100));
    // Not a number and infinity are not below zero, so the two rows about bad times keep theirs.
    if (time < 0)
        time = scene.crossingTime();
    QVERIFY(!scene.draw(Screen::left, time, seed, scale, pixelWidth, pixelHeight));
    QVERIFY(!scene.draw(Screen::right, time, seed, scale, pixelWidth, pixelHeight));
    // The same call with usable values draws.
    QVERIFY(scene.draw(Screen::right, scene.crossingTime(), 0.5, 1.0, 100, 100));
}

// The window runs from 0.2 s before the crossing to 0.8 s after it. The samples lie 0.01 s to
// either side of its borders, so rounding cannot decide the result.
void PreviewSceneTest::drawOutsideTheEffectGivesNothing()
{
    const PreviewWindow window{0.2, 0.8, 40, 0.5};
    const PreviewScene scene(window, PreviewPath::forScreenWidth(150));
    const double c = scene.crossingTime();
    QVERIFY(!scene.draw(Screen::right, c - 0.21, 0, 1, 150, 150));
    QVERIFY(scene.draw(Screen::right, c - 0.19, 0, 1, 150, 150));
    QVERIFY(scene.draw(Screen::right, c + 0.79, 0, 1, 150, 150));
    QVERIFY(!scene.draw(Screen::right, c + 0.81, 0, 1, 150, 150));
    // 0.4 s is halfway through the 0.8 s that follow the crossing.
    QCOMPARE(scene.thumbnailTime(), c + 0.4);
    // The effect's age runs from 0 to 1 across its window.
    QVERIFY(std::fabs(scene.draw(Screen::left, c - 0.2, 0, 1, 150, 150)->zarp[1]) < 1e-6);
    // Both borders still belong to the effect: a refusal there would leave nothing to read the age
    // from.
    QVERIFY(std::fabs(scene.draw(Screen::left, c + 0.8, 0, 1, 150, 150)->zarp[1] - 1) < 1e-6);
}

// The rows stay clear of exact multiples of the loop after the start, where rounding would decide
// whether a loop counts as finished.
void PreviewSceneTest::timelineCountsFinishedLoops_data()
{
    QTest::addColumn<double>("loops");  // of time since the start
    QTest::addColumn<int>("leg");
    QTest::newRow("start") << 0.0 << 0;
    QTest::newRow("halfway") << 0.5 << 0;
    QTest::newRow("just before the end") << 0.999 << 0;
    QTest::newRow("just past one loop") << 1.0001 << 1;
    QTest::newRow("two and a half") << 2.5 << 2;
    QTest::newRow("many") << 1000.25 << 1000;
}

// Makes a single advance() from a new timeline. For 2.5 loops the leg must be 2 and the remaining
// time half a loop.
void PreviewSceneTest::timelineCountsFinishedLoops()
{
    QFETCH(double, loops);
    QFETCH(int, leg);
    const PreviewWindow window = PreviewWindow::defaults();
    const double width = 200;
    const double length = PreviewScene(window, PreviewPath::forScreenWidth(width)).loopLength();
    // The fields are seed, leg and start. Starting at 50 rather than 0 shows that time is counted
    // from the start and not from the clock's zero.
    PreviewTimeline timeline{std::nullopt, 0, 50};
    const auto frame = timeline.advance(50 + loops * length, window, width);
    QCOMPARE(timeline.leg, leg);
    QVERIFY(std::fabs(frame.time - (loops - leg) * length) < 1e-6);
    QVERIFY(frame.time >= 0 && frame.time < length);
}

// The same timeline first gets frames at a steady rate and then a long gap, to show that the leg
// follows elapsed time and not the number of calls.
void PreviewSceneTest::timelineJumpsOverAPauseInOneStep()
{
    const PreviewWindow window = PreviewWindow::defaults();
    const double width = 200;
    PreviewTimeline timeline{std::nullopt, 0, 0};
    const double length = PreviewScene(window, PreviewPath::forScreenWidth(width)).loopLength();
    // Frames every 1/60 s for two loops: the leg moves one at a time.
    int last = 0;
    for (double now = 0; now < 2 * length; now += 1.0 / 60) {
        timeline.advance(now, window, width);
        QVERIFY(timeline.leg == last || timeline.leg == last + 1);
        last = timeline.leg;
    }
    // The clock stops just short of two loops, so one is finished.
    QCOMPARE(last, 1);
    // Paused for ten loops: the next frame takes them in one step.
    const double resumed = 12.3 * length;
    // 12.3 loops since the beginning leave leg 12 and 0.3 of a loop.
    const auto frame = timeline.advance(resumed, window, width);
    QCOMPARE(timeline.leg, 12);
    QVERIFY(std::fabs(frame.time - 0.3 * length) < 1e-6);
    // The jump must also have moved the start forward, or this next frame would count the skipped
    // loops again.
    timeline.advance(resumed + 1.0 / 60, window, width);
    QCOMPARE(timeline.leg, 12);
}

// Steps depend on each other: the backward jump sets the start to 90, and the later calls go on
// from there.
void PreviewSceneTest::timelineCopesWithABadClock()
{
    const PreviewWindow window = PreviewWindow::defaults();
    PreviewTimeline timeline{std::nullopt, 3, 100};
    // Back in time: a new loop starts now, nothing is counted.
    auto frame = timeline.advance(90, window, 200);
    QCOMPARE(timeline.leg, 3);
    QCOMPARE(frame.time, 0.0);
    QCOMPARE(timeline.start, 90.0);
    // Not a number: the timeline stays where it is.
    frame = timeline.advance(notANumber, window, 200);
    QCOMPARE(timeline.leg, 3);
    QCOMPARE(frame.time, 0.0);
    // Far ahead: the count stops at the largest leg instead of wrapping.
    timeline.advance(1e300, window, 200);
    // The number of loops is far too large for an int, so it has to be limited before conversion.
    QCOMPARE(timeline.leg, INT_MAX);
    // Now the leg is already at its limit, and adding to it would overflow.
    timeline.advance(2e300, window, 200);
    QCOMPARE(timeline.leg, INT_MAX);
    // A width that cannot be drawn still gives a usable loop.
    frame = PreviewTimeline{}.advance(1, window, notANumber);
    QVERIFY(std::isfinite(frame.time) && frame.scene.loopLength() > 0);
}

// A path depends on width, seed and leg. Without a seed the leg has no effect; with one, equal
// seed and leg repeat the path, while another seed or leg changes it.
void PreviewSceneTest::seededTimelinesVaryTheirPath()
{
    PreviewTimeline plain;
    const PreviewPath fixed = plain.path(200);
    QCOMPARE(fixed, PreviewPath::forScreenWidth(200));
    plain.leg = 7;
    QCOMPARE(plain.path(200), fixed);

    PreviewTimeline a{quint64(42), 0, 0};
    PreviewTimeline b{quint64(42), 0, 0};
    PreviewTimeline c{quint64(43), 0, 0};
    QCOMPARE(a.path(200), b.path(200));
    QVERIFY(a.path(200) != c.path(200));
    const PreviewPath first = a.path(200);
    a.leg = 1;
    QVERIFY(a.path(200) != first);
    // Whatever the seed, the pointer still crosses from left to right, inside the screens.
    for (quint64 seed = 0; seed < 50; ++seed) {
        // Seed and leg rise together, so the 50 rounds also cover legs 0 to 49.
        PreviewTimeline t{seed, int(seed), 0};
        const PreviewPath p = t.path(200);
        QVERIFY(p.startX < 200 && p.endX > 200);
        QVERIFY(p.startY >= 0 && p.startY <= 150 && p.endY >= 0 && p.endY <= 150);
        // The scene must take a seeded path unchanged; a replacement would mean the timeline had
        // made an unusable one.
        QCOMPARE(PreviewScene(PreviewWindow::defaults(), p).path(), p);
    }
}

// Fixes the order the rows are packed in: a header with scale, slider count and colour count, then
// value, minimum, maximum and default for each slider, then the colours.
void PreviewSceneTest::styleRowsLayout()
{
    const QList<GlimmetSlider> sliders{{QStringLiteral("size"), {}, {}, 10, 90, 40},
                                       {QStringLiteral("spin"), {}, {}, 0, 3, 1}};
    const QList<float> rows = StyleBlock::rows(sliders, {{QStringLiteral("size"), 55}},
                                               {RGB8{255, 0, 51}, RGB8{0, 0, 0}, RGB8{10, 20, 30}}, 1.5);
    // "size" takes the 55 it was given, and "spin", which has no value, its default 1. Colour
    // channels are divided by 255, so 51 becomes 0.2, and the fourth float is 1.
    const QList<float> expected{1.5f,        2,           3,           0,   //
                                55,          10,          90,          40,  //
                                1,           0,           3,           1,   //
                                1,           0,           0.2f,        1,   //
                                0,           0,           0,           1,   //
                                10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1};
    // A mismatch ends the test here, so the loop below cannot read past the shorter list.
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        QVERIFY2(std::fabs(rows[i] - expected[i]) < 1e-6, qPrintable(QString::number(i)));
}

// Values are held within the bounds, and one that is not finite gives way to the default.
void PreviewSceneTest::styleRowsTakeDefaultsAndBounds_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("defaultValue");
    QTest::addColumn<QList<float>>("row");
    QTest::newRow("in range") << 5.0 << 0.0 << 10.0 << 2.0 << QList<float>{5, 0, 10, 2};
    QTest::newRow("below") << -5.0 << 0.0 << 10.0 << 2.0 << QList<float>{0, 0, 10, 2};
    QTest::newRow("above") << 50.0 << 0.0 << 10.0 << 2.0 << QList<float>{10, 0, 10, 2};
    QTest::newRow("not a number") << notANumber << 0.0 << 10.0 << 2.0 << QList<float>{2, 0, 10, 2};
    QTest::newRow("infinite") << infinity << 0.0 << 10.0 << 2.0 << QList<float>{2, 0, 10, 2};
    // Bounds that are not finite both become the value itself, 5, and the default stays 2.
    QTest::newRow("bounds not numbers") << 5.0 << notANumber << infinity << 2.0 << QList<float>{5, 5, 5, 2};
    // With neither value nor default usable, both become 0.
    QTest::newRow("default not a number")
        << notANumber << 0.0 << 10.0 << notANumber << QList<float>{0, 0, 10, 0};
    // Crossed bounds are passed on as they are and the value is left alone; std::clamp would be
    // undefined for a minimum above the maximum.
    QTest::newRow("bounds crossed") << 5.0 << 10.0 << 0.0 << 2.0 << QList<float>{5, 10, 0, 2};
}

void PreviewSceneTest::styleRowsTakeDefaultsAndBounds()
{
    QFETCH(double, value);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, defaultValue);
    QFETCH(QList<float>, row);
    const QList<GlimmetSlider> sliders{{QStringLiteral("s"), {}, {}, min, max, defaultValue}};
    const QList<float> rows = StyleBlock::rows(sliders, {{QStringLiteral("s"), value}}, {}, 1);
    // Skips the four floats of the header. No colours are passed, so what remains is exactly the
    // slider's row.
    QCOMPARE(rows.mid(4), row);
    // A slider the values do not name takes its default.
    QCOMPARE(StyleBlock::rows(sliders, {}, {}, 1)[4],
             std::isfinite(defaultValue) ? float(defaultValue) : 0.0f);
}

// The tests need no window, so a core application is enough.
QTEST_GUILESS_MAIN(PreviewSceneTest)
#include "tst_previewscene.moc"
