/*
 * Exercises the canvas state's viewport through zooming, panning, resizing and fitting, and checks
 * which calls change it, which are ignored and which signals they send. Several tests start from a
 * state already fitted to one screen and read the zoom as the scale divided by the fit scale, so
 * 1.0 means fitted whatever scale the fit chose. Others start from a bare state to cover the time
 * before the first fit. Signal spies are attached after the set-up calls, so their counts cover
 * the calls under test alone.
 */
#include "Arrangement/ArrangementCanvasState.h"
#include "ArrangementFixtures.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>

using namespace kit;

namespace {

ArrangementLayout oneScreen()
{
    ArrangementBuilder b;
    b.member(QStringLiteral("m"), QStringLiteral("M"))
        .screen(QStringLiteral("s"), QStringLiteral("m"), QRectF(0, 0, 1000, 500));
    return b.layout();
}

// A state fitted to one screen in an 1100 × 600 view.
std::unique_ptr<ArrangementCanvasState> fitted()
{
    auto state = std::make_unique<ArrangementCanvasState>();
    state->resize(QSizeF(1100, 600), oneScreen());
    return state;
}

// Dividing by the fit scale keeps the expected numbers free of the view size and of any margin the
// fit leaves.
double relative(const ArrangementCanvasState& s) { return s.viewport().scale / s.viewport().fitScale; }

}  // namespace

class TestArrangementCanvasState : public QObject {
    Q_OBJECT

private slots:
    // Each sequence is the running product of the factor until a limit cuts it off. Seven steps of
    // 0.8 give 0.2097152; the eighth would be 0.16777216 and is held at 0.2. Six steps of 1.25
    // give 3.814697265625; the seventh would be about 4.77 and is held at 4. The repeated last
    // value checks one more step taken at the limit.
    void zoomSteps_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<QList<double>>("sequence");
        QTest::newRow("out by 0.8") << 0.8 << QList<double>{0.8,      0.64,      0.512, 0.4096, 0.32768,
                                                            0.262144, 0.2097152, 0.2,   0.2};
        QTest::newRow("in by 1.25") << 1.25
                                    << QList<double>{1.25,         1.5625,         1.953125, 2.44140625,
                                                     3.0517578125, 3.814697265625, 4,        4};
    }

    void zoomSteps()
    {
        QFETCH(double, factor);
        QFETCH(QList<double>, sequence);
        auto state = fitted();
        QCOMPARE(relative(*state), 1.0);
        for (double expected : sequence) {
            // Taken before the zoom, in canvas coordinates, because the mapping changes with the
            // scale. (550, 300) is the middle of the 1100 × 600 view, the point a zoom without an
            // anchor has to keep in place.
            const QPointF centre = state->viewport().toCanvas(QPointF(550, 300));
            state->zoom(factor);
            QVERIFY2(std::abs(relative(*state) - expected) < 1e-12,
                     qPrintable(QString::number(relative(*state), 'g', 17)));
            // The canvas point at the view's centre stays there.
            const QPointF now = state->viewport().toView(centre);
            QVERIFY(std::abs(now.x() - 550) < 1e-9 && std::abs(now.y() - 300) < 1e-9);
        }
    }

    // Ten steps of 1.25 would reach about 9.3, well past the limit of 4, so the state is at its
    // limit before the spy is attached. A further step must leave the offset alone too: moving it
    // towards the anchor while the scale stands still would make the canvas creep.
    void limitsHoldTheAnchor()
    {
        auto state = fitted();
        for (int i = 0; i < 10; ++i)
            state->zoom(1.25, QPointF(100, 50));
        const Viewport atLimit = state->viewport();
        QSignalSpy changes(state.get(), &ArrangementCanvasState::viewportChanged);
        state->zoom(1.25, QPointF(100, 50));
        QCOMPARE(state->viewport(), atLimit);
        QCOMPARE(changes.count(), 0);
    }

    // No size and no layout have been given, so the fit scale is still its default of 1 and the
    // scale after one step equals the factor.
    void zoomBeforeTheFirstFitIsRelativeToOne()
    {
        ArrangementCanvasState state;
        state.zoom(1.25, QPointF(0, 0));
        QCOMPARE(state.viewport().scale, 1.25);
        QCOMPARE(state.viewport().fitScale, 1.0);
    }

    // Each row spoils one argument and keeps the other usable, so a change in the viewport can be
    // traced to that argument.
    void badZoomsDoNothing_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<QPointF>("anchor");
        QTest::newRow("zero factor") << 0.0 << QPointF(1, 1);
        QTest::newRow("negative factor") << -2.0 << QPointF(1, 1);
        QTest::newRow("infinite factor") << qInf() << QPointF(1, 1);
        QTest::newRow("NaN factor") << qQNaN() << QPointF(1, 1);
        QTest::newRow("infinite anchor") << 1.25 << QPointF(qInf(), 1);
    }

    void badZoomsDoNothing()
    {
        QFETCH(double, factor);
        QFETCH(QPointF, anchor);
        auto state = fitted();
        const Viewport before = state->viewport();
        state->zoom(factor, anchor);
        QCOMPARE(state->viewport(), before);
        QVERIFY(state->viewport().isUsable());
    }

    // Each row has one bad field among good ones, so each field's own check is needed to reject
    // it.
    void unusableViewportsAreNeverStored_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("fitScale");
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("zero scale") << 0.0 << 1.0 << QPointF();
        QTest::newRow("negative fit scale") << 1.0 << -1.0 << QPointF();
        QTest::newRow("infinite scale") << qInf() << 1.0 << QPointF();
        QTest::newRow("NaN fit scale") << 1.0 << qQNaN() << QPointF();
        QTest::newRow("infinite offset") << 1.0 << 1.0 << QPointF(qInf(), 0);
    }

    void unusableViewportsAreNeverStored()
    {
        QFETCH(double, scale);
        QFETCH(double, fitScale);
        QFETCH(QPointF, offset);
        auto state = fitted();
        const Viewport before = state->viewport();
        Viewport bad;
        bad.scale = scale;
        bad.fitScale = fitScale;
        bad.offset = offset;
        state->setViewport(bad);
        QCOMPARE(state->viewport(), before);
        // Zooming afterwards still works from the good one.
        state->zoom(1.25);
        QVERIFY(state->viewport().isUsable());
    }

    // The view is first zoomed to 1.25 and moved 40 sideways, so an unwanted refit would show in
    // the relative scale or as a signal. The same size with an equal layout must do nothing; one
    // point more in height counts as a new size and brings the relative scale back to 1.0.
    void resizeRefitsOnlyOnARealChange()
    {
        auto state = fitted();
        state->zoom(1.25);
        // The lambda runs before setViewport is entered, so it copies the zoomed viewport and
        // changes nothing but the offset.
        state->setViewport([&] {
            Viewport v = state->viewport();
            v.offset += QPointF(40, 0);
            return v;
        }());
        QSignalSpy sizes(state.get(), &ArrangementCanvasState::sizeChanged);
        QSignalSpy viewports(state.get(), &ArrangementCanvasState::viewportChanged);
        state->resize(QSizeF(1100, 600), oneScreen());
        QCOMPARE(sizes.count(), 0);
        QCOMPARE(viewports.count(), 0);
        QCOMPARE(relative(*state), 1.25);
        state->resize(QSizeF(1100, 601), oneScreen());
        QCOMPARE(sizes.count(), 1);
        QCOMPARE(relative(*state), 1.0);
    }

    // The order matters, since each step supplies one thing the previous one lacked: a layout
    // without a size, then a size without a layout, then a size with a layout that has no screens.
    // A default viewport after each shows that the fit still counts as pending.
    void fitsThatCannotHappen()
    {
        ArrangementCanvasState state;
        state.fit(oneScreen());  // no size yet
        QCOMPARE(state.viewport(), Viewport{});
        state.resize(QSizeF(800, 600), std::nullopt);
        QCOMPARE(state.viewport(), Viewport{});
        state.fit(ArrangementLayout());  // no screens
        QCOMPARE(state.viewport(), Viewport{});
        // Until one fit succeeds, every draw tries again; afterwards only size and Reset refit.
        state.fitIfNeeded(oneScreen());
        QVERIFY(state.viewport() != Viewport{});
        // Moves the viewport away from the fitted one; otherwise a needless refit by the next
        // fitIfNeeded could not be told from doing nothing.
        state.zoom(2);
        const Viewport zoomed = state.viewport();
        state.fitIfNeeded(oneScreen());
        QCOMPARE(state.viewport(), zoomed);
        state.fit(oneScreen());
        QCOMPARE(relative(state), 1.0);
    }

    // The same background click is made twice, and the second must notify as well: the signal
    // follows the call and not a comparison of the selection. Window visibility works the other
    // way, as setting true on a new state is no change and sends nothing.
    void pickingAlwaysNotifiesInPlace()
    {
        ArrangementCanvasState state;
        QSignalSpy picks(&state, &ArrangementCanvasState::pickingChanged);
        const ArrangementLayout layout = oneScreen();
        state.changePicking([&](CanvasSelection& p) { p.click(CanvasPress::background(), Point{}, layout); });
        state.changePicking([&](CanvasSelection& p) { p.click(CanvasPress::background(), Point{}, layout); });
        QCOMPARE(picks.count(), 2);
        QSignalSpy visible(&state, &ArrangementCanvasState::windowVisibleChanged);
        state.setWindowVisible(true);
        QCOMPARE(visible.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestArrangementCanvasState)
#include "tst_arrangementcanvasstate.moc"
