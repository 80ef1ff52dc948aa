/*
 * Checks the arrangement model without drawing anything: what a layout answers about devices and
 * screens, which edges lead to a neighbour, the shape of the zones shown there, picking, fitting
 * and size text. Cases that need an arrangement take a fresh one from the builder, sometimes
 * change the builder's state first, and then ask the finished layout, so nothing carries over
 * between them. Edge runs are flattened to one string and compared whole. Cases with rows get them
 * from the function of the same name ending in _data. Within the picking cases the steps build on
 * each other and must keep their order.
 */
#include "ArrangementFixtures.h"
#include "kit/Arrangement/ArrangementLayout.h"

#include <QTest>
#include <cmath>

using namespace kit;

namespace {

// Three members: "desk" with two abutting screens, "wall" with one screen offset below the
// first, and "far" with one screen nowhere near.
ArrangementBuilder threeMembers()
{
    // In x, a spans 0-600 and b 600-1100, both with their bottom at y 300; c spans 200-800 with
    // its top at y 300. So c touches a over 200-600 and b over 600-800. The order of the calls
    // matters too, because some cases reach into the builder's state by index: member 0 is desk,
    // member 1 is wall and screen 1 is b.
    ArrangementBuilder b;
    b.member(QStringLiteral("desk"), QStringLiteral("Desk"))
        .member(QStringLiteral("wall"), QStringLiteral("Wall"))
        .member(QStringLiteral("far"), QStringLiteral("Far"))
        .screen(QStringLiteral("a"), QStringLiteral("desk"), QRectF(0, 0, 600, 300))
        .screen(QStringLiteral("b"), QStringLiteral("desk"), QRectF(600, 0, 500, 300))
        .screen(QStringLiteral("c"), QStringLiteral("wall"), QRectF(200, 300, 600, 300))
        .screen(QStringLiteral("d"), QStringLiteral("far"), QRectF(5000, 5000, 400, 200));
    return b;
}

// Turns runs into text such as "below 200-600 c; above 0-600 wall", keeping their order, so one
// comparison covers edge, extent, target and sequence. Positions are y values for right and left
// edges and x values for below and above. A run without a target is printed as "wall", which here
// has nothing to do with the member of that id, since targets are screens.
QString describe(const QList<CrossingRun>& runs)
{
    QStringList parts;
    // Indexed by the numeric value of the edge, so this order has to match the order of the
    // ScreenEdge enumerators.
    static const char* edges[] = {"right", "left", "below", "above"};
    for (const CrossingRun& r : runs)
        parts << QStringLiteral("%1 %2-%3 %4")
                     .arg(QLatin1String(edges[int(r.edge)]))
                     .arg(r.start)
                     .arg(r.end)
                     .arg(r.target ? r.target->text : QStringLiteral("wall"));
    return parts.join(QStringLiteral("; "));
}

}  // namespace

// QTest runs the private slots as cases, so a helper placed among them would be run as a test as
// well.
class TestArrangementLayout : public QObject {
    Q_OBJECT

private slots:
    void framingAndLookups()
    {
        const ArrangementLayout layout = threeMembers().layout();
        QCOMPARE(layout.devices().size(), 3);
        // desk has two screens and gets a frame; wall has a single one and gets none.
        QVERIFY(layout.device(NodeID{QStringLiteral("desk")})->isFramed);
        QVERIFY(!layout.device(NodeID{QStringLiteral("wall")})->isFramed);
        QCOMPARE(layout.device(NodeID{QStringLiteral("desk")})->screenIDs,
                 (QList<ScreenID>{ScreenID{QStringLiteral("a")}, ScreenID{QStringLiteral("b")}}));
        // The union of all screens: it starts at a's corner and ends at d's, 5000 + 400 across and
        // 5000 + 200 down.
        QCOMPARE(layout.bounds(), QRectF(0, 0, 5400, 5200));
        QCOMPARE(layout.bounds(NodeID{QStringLiteral("desk")}), QRectF(0, 0, 1100, 300));
        // Unknown ids and an empty layout are ordinary input: they give a null rectangle or no
        // screen.
        QVERIFY(layout.bounds(NodeID{QStringLiteral("nobody")}).isNull());
        QVERIFY(!layout.screen(ScreenID{QStringLiteral("zz")}));
        QVERIFY(ArrangementLayout().bounds().isNull());
    }

    void offlineScreensMoveTogether()
    {
        ArrangementBuilder b = threeMembers();
        b.state.members[0].availability = DeviceAvailability::offline;
        const ArrangementLayout layout = b.layout();
        // The member's availability wins over whatever the screen said.
        QCOMPARE(layout.screen(ScreenID{QStringLiteral("a")})->availability, DeviceAvailability::offline);
        // Dragging any screen of an offline member moves the whole device, so a yields desk as the
        // subject and b brings both screens along. c belongs to a member that was left alone and
        // still moves by itself.
        QCOMPARE(layout.dragSubject(ScreenID{QStringLiteral("a")}),
                 DragSubject::device(NodeID{QStringLiteral("desk")}));
        QCOMPARE(layout.screensMovedBy(*layout.dragSubject(ScreenID{QStringLiteral("b")})).size(), 2);
        QCOMPARE(layout.dragSubject(ScreenID{QStringLiteral("c")}),
                 DragSubject::screen(ScreenID{QStringLiteral("c")}));
        QVERIFY(!layout.dragSubject(ScreenID{QStringLiteral("zz")}));
        QVERIFY(layout.excludedDevices().contains(NodeID{QStringLiteral("desk")}));
    }

    // Expected runs come edge by edge in the order right, left, below, above, and by rising
    // position within an edge. For a, the bottom edge 0-600 meets c from 200 on, so it splits into
    // a wall 0-200 and a crossing 200-600. For c, the top edge 200-800 is shared out at 600
    // between a and b. The plain literals work because QTest stores a const char* as a QString.
    void runs_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("expected");
        QTest::newRow("abutting right, offset below")
            << "a"
            << "right 0-300 b; left 0-300 wall; below 0-200 wall; below 200-600 c; above 0-600 wall";
        QTest::newRow("abutting left, offset below")
            << "b"
            << "right 0-300 wall; left 0-300 a; below 600-800 c; below 800-1100 wall; above 600-1100 wall";
        QTest::newRow("offset above reaches two screens")
            << "c"
            << "right 300-600 wall; left 300-600 wall; below 200-800 wall; above 200-600 a; above 600-800 b";
        QTest::newRow("distant: walls all round")
            << "d"
            << "right 5000-5200 wall; left 5000-5200 wall; below 5000-5400 wall; above 5000-5400 wall";
    }

    void runs()
    {
        QFETCH(QString, screen);
        QFETCH(QString, expected);
        const ArrangementLayout layout = threeMembers().layout();
        QCOMPARE(
            describe(CrossingPreview::runs(ScreenID{screen}, layout.topology(), layout.excludedDevices())),
            expected);
    }

    void runsSkipScreensThatTakeNoPart()
    {
        ArrangementBuilder b = threeMembers();
        // Two ways of dropping out are tried at once: b is disconnected itself, while c drops out
        // through the availability of its member. With both gone, a's bottom edge is one wall
        // 0-600 instead of being split at 200.
        b.state.screens[1].disconnected = true;                                  // b
        b.state.members[1].availability = DeviceAvailability::inputUnavailable;  // wall
        const ArrangementLayout layout = b.layout();
        QCOMPARE(describe(CrossingPreview::runs(ScreenID{QStringLiteral("a")}, layout.topology(),
                                                layout.excludedDevices())),
                 QStringLiteral("right 0-300 wall; left 0-300 wall; below 0-600 wall; above 0-600 wall"));
        // A screen that takes no part has walls all round, even where others abut.
        QCOMPARE(
            describe(CrossingPreview::runs(ScreenID{QStringLiteral("c")}, layout.topology(),
                                           layout.excludedDevices())),
            QStringLiteral("right 300-600 wall; left 300-600 wall; below 200-800 wall; above 200-800 wall"));
        // An unknown screen has no runs at all, unlike a known screen that takes no part, which
        // still gets its four walls.
        QVERIFY(
            CrossingPreview::runs(ScreenID{QStringLiteral("zz")}, layout.topology(), layout.excludedDevices())
                .isEmpty());
        QVERIFY(layout.crossingTargets(ScreenID{QStringLiteral("a")}).isEmpty());
    }

    void crossingTargetsAndPreview()
    {
        const ArrangementLayout layout = threeMembers().layout();
        // Targets leave out the walls and follow the edge, so a at 200-600 comes before b at
        // 600-800.
        QCOMPARE(layout.crossingTargets(ScreenID{QStringLiteral("c")}),
                 (QList<CrossingTarget>{{ScreenID{QStringLiteral("a")}, ScreenEdge::above},
                                        {ScreenID{QStringLiteral("b")}, ScreenEdge::above}}));
        const auto preview = layout.crossingPreview(ScreenID{QStringLiteral("a")});
        QVERIFY(preview);
        QCOMPARE(preview->screen.text, QStringLiteral("a"));
        // The same five runs as in the row for a: right, left, two below and one above.
        QCOMPARE(preview->runs.size(), 5);
        QVERIFY(!layout.crossingPreview(ScreenID{QStringLiteral("zz")}));
    }

    // For a run that has a band, the expected depth is a fifth of its length, held between 4 and
    // 24: 600 gives 120, cut to 24; 50 gives 10; 12 gives 2.4, raised to 4. A length of 8 keeps
    // the depth of 4 but loses the band and has one wedge instead of two. An empty run has depth
    // 0, not the minimum, and still one wedge.
    void zoneShapes_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<bool>("wedgesOnly");
        QTest::addColumn<double>("depth");
        QTest::addColumn<int>("wedges");
        QTest::newRow("long run: band at the deepest") << 600.0 << false << 24.0 << 2;
        QTest::newRow("medium run: a fifth of its length") << 50.0 << false << 10.0 << 2;
        QTest::newRow("short band: at the shallowest") << 12.0 << false << 4.0 << 2;
        QTest::newRow("too short for a band") << 8.0 << true << 4.0 << 1;
        QTest::newRow("empty run") << 0.0 << true << 0.0 << 1;
    }

    void zoneShapes()
    {
        QFETCH(double, length);
        QFETCH(bool, wedgesOnly);
        QFETCH(double, depth);
        QFETCH(int, wedges);
        // The run starts at 100 rather than 0, so a zone that measured from its own start instead
        // of along the edge would fail the range checks below. With length 0 those checks pin the
        // wedge's base and apex to exactly 100.
        const ZarpZone zone(CrossingRun{ScreenEdge::right, 100, 100 + length, ScreenID{QStringLiteral("x")}});
        QCOMPARE(zone.wedgesOnly, wedgesOnly);
        QCOMPARE(zone.depth, depth);
        QCOMPARE(zone.wedges.size(), wedges);
        for (const ZarpWedge& w : zone.wedges) {
            // Every wedge stands on the run and points outwards.
            QVERIFY(w.baseStart >= zone.start && w.baseEnd <= zone.end && w.baseStart <= w.baseEnd);
            QVERIFY(w.apexAlong >= zone.start && w.apexAlong <= zone.end);
            QVERIFY(w.apexDepth >= 0);
        }
        // A reversed run gives the same zone.
        QCOMPARE(ZarpZone(CrossingRun{ScreenEdge::right, 100 + length, 100, ScreenID{QStringLiteral("x")}}),
                 zone);
    }

    void orderAndHit()
    {
        const ArrangementLayout layout = threeMembers().layout();
        // Holds both the selection and the stacking order, and the presses below change it step by
        // step.
        CanvasSelection picking;
        QCOMPARE(picking.order.deviceIDs(layout).first().text, QStringLiteral("desk"));
        // Pressing a screen of "wall" raises it and selects it.
        QCOMPARE(picking.press(ArrangementHit::screen(ScreenID{QStringLiteral("c")}), layout),
                 CanvasPress::screen(ScreenID{QStringLiteral("c")}));
        QCOMPARE(picking.selection, ArrangementSelection::screen(ScreenID{QStringLiteral("c")}));
        QCOMPARE(picking.order.deviceIDs(layout).last().text, QStringLiteral("wall"));
        QCOMPARE(picking.order.screenIDs(layout).last().text, QStringLiteral("c"));
        // Within a device the pressed screen goes last.
        picking.press(ArrangementHit::screen(ScreenID{QStringLiteral("a")}), layout);
        // Pressing a raises desk above the others and a above b. Skipping two entries passes over
        // c and d, the single screens of the other members.
        QCOMPARE(picking.order.screenIDs(layout).mid(2),
                 (QList<ScreenID>{ScreenID{QStringLiteral("b")}, ScreenID{QStringLiteral("a")}}));

        // Naming the optional type here gives the conditional expressions below a common type with
        // std::nullopt.
        const auto rect = [](double x) { return std::optional<QRectF>(QRectF(x, 0, 100, 100)); };
        // Overlapping screens: the one drawn last wins; a screen wins over any frame.
        const auto hit = picking.order.hit(
            QPointF(50, 50), layout,
            [&](const ScreenID& s) { return s.text == QLatin1String("d") ? std::nullopt : rect(0); },
            [&](const NodeID&) { return rect(0); });
        // a, b and c all cover the point and so do the frames; a was pressed last and is on top.
        QCOMPARE(hit, ArrangementHit::screen(ScreenID{QStringLiteral("a")}));
        // With no screen rectangles the frames decide, and desk wins over wall because it was
        // raised later.
        const auto frameHit = picking.order.hit(
            QPointF(50, 50), layout, [](const ScreenID&) { return std::nullopt; },
            [&](const NodeID& d) { return d.text == QLatin1String("far") ? std::nullopt : rect(0); });
        QCOMPARE(frameHit, ArrangementHit::device(NodeID{QStringLiteral("desk")}));
        // At x 500 the point lies outside the shared rectangle, which ends at 100, so nothing is
        // hit.
        QVERIFY(!picking.order.hit(
            QPointF(500, 50), layout, [&](const ScreenID&) { return rect(0); },
            [&](const NodeID&) { return rect(0); }));
    }

    void pressAndClick()
    {
        const ArrangementLayout layout = threeMembers().layout();
        CanvasSelection picking;
        QCOMPARE(picking.press(ArrangementHit::device(NodeID{QStringLiteral("desk")}), layout),
                 CanvasPress::device(NodeID{QStringLiteral("desk")}));
        QCOMPARE(picking.selection, ArrangementSelection::device(NodeID{QStringLiteral("desk")}));
        // A press on nothing, or on something the layout lacks, keeps the selection until the click.
        QCOMPARE(picking.press(std::nullopt, layout), CanvasPress::background());
        QCOMPARE(picking.press(ArrangementHit::screen(ScreenID{QStringLiteral("gone")}), layout),
                 CanvasPress::background());
        QVERIFY(picking.selection);
        // The click clears the selection, which the two background presses before it had left on
        // desk.
        picking.click(CanvasPress::background(), Point{1, 1}, layout);
        QVERIFY(!picking.selection);
        // A click selects by itself, without a matching press before it.
        picking.click(CanvasPress::screen(ScreenID{QStringLiteral("b")}), Point{}, layout);
        QCOMPARE(picking.selection, ArrangementSelection::screen(ScreenID{QStringLiteral("b")}));
    }

    void fitting_data()
    {
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<bool>("fits");
        QTest::newRow("normal") << QRectF(0, 0, 1000, 500) << QSizeF(1100, 600) << true;
        // Margins of 50 on both sides need 100, more than this view has in either direction, yet a
        // viewport is still expected.
        QTest::newRow("view smaller than the margins") << QRectF(0, 0, 1000, 500) << QSizeF(80, 60) << true;
        QTest::newRow("null rectangle") << QRectF() << QSizeF(800, 600) << false;
        QTest::newRow("empty rectangle") << QRectF(10, 10, 0, 50) << QSizeF(800, 600) << false;
        QTest::newRow("infinite rectangle") << QRectF(0, 0, qInf(), 50) << QSizeF(800, 600) << false;
        QTest::newRow("NaN origin") << QRectF(qQNaN(), 0, 10, 50) << QSizeF(800, 600) << false;
        QTest::newRow("empty view") << QRectF(0, 0, 10, 10) << QSizeF(0, 600) << false;
    }

    void fitting()
    {
        QFETCH(QRectF, bounds);
        QFETCH(QSizeF, view);
        QFETCH(bool, fits);
        const auto v = Viewport::fitting(bounds, view, 50);
        QCOMPARE(bool(v), fits);
        if (!v)
            return;
        QVERIFY(v->isUsable());
        // A freshly fitted viewport stands exactly at its fit scale. In the normal row that is 1,
        // since (1100 - 100) / 1000 and (600 - 100) / 500 agree, and the bounds land on 50-1050 by
        // 50-550.
        QCOMPARE(v->scale, v->fitScale);
        const QRectF shown = v->toView(bounds);
        // Centred, and inside the view (with the margin when there is room for it).
        QCOMPARE(shown.center(), QPointF(view.width() / 2, view.height() / 2));
        // The small tolerance absorbs rounding in the scaling.
        QVERIFY(shown.left() >= -1e-9 && shown.right() <= view.width() + 1e-9);
        QVERIFY(shown.top() >= -1e-9 && shown.bottom() <= view.height() + 1e-9);
        // One side touching its margin is enough: the scale follows the tighter direction, and
        // centring leaves extra room in the other.
        if (view.width() > 100 && view.height() > 100)
            QVERIFY(std::abs(shown.left() - 50) < 1e-9 || std::abs(shown.top() - 50) < 1e-9);
    }

    void diagonalAndSummary()
    {
        Screen s;
        // The frame is in millimetres: the diagonal is about 685.8 mm, and divided by 25.4 that
        // rounds to 27.0 inches. The sides round to 598 and 336. The C locale keeps the decimal
        // point the same on every machine.
        s.frame = QRectF(0, 0, 597.7, 336.2);
        QCOMPARE(Screen::diagonalText(s.diagonalInches(), QLocale::c()), QStringLiteral("27.0\u2033"));
        QCOMPARE(s.sizeSummary(QStringLiteral("5120 \u00D7 2880"), QLocale::c()),
                 QStringLiteral("27.0\u2033 \u00B7 598 \u00D7 336 mm \u00B7 5120 \u00D7 2880"));
        // A diagonal that is not finite shows a dash in place of the number.
        QCOMPARE(Screen::diagonalText(qInf(), QLocale::c()), QStringLiteral("\u2014\u2033"));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file has to be included because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestArrangementLayout)
#include "tst_arrangementlayout.moc"
