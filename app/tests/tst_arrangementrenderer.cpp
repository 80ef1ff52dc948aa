// What the arrangement canvas paints, checked on a recording device (shapes, colours, alphas,
// line widths and texts), for the canvas and its crossing zones.

#include "Arrangement/ArrangementCanvasRenderer.h"
#include "NodeTextCases.h"
#include "ArrangementFixtures.h"
#include "L10n.h"
#include "RecordingPaintDevice.h"
#include "Style.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QTest>
#include <cmath>

using namespace kit;
using apptest::RecordingPaintDevice;
using Shape = RecordingPaintDevice::Shape;

namespace {

// The same resolved palette paints the frames and supplies the expected colours, so a test finds a
// shape by its role and does not depend on the palette's actual values.
const CanvasPalette::Resolved colors = CanvasPalette::resolve(false, QColor(10, 20, 250));

// Scale and fit scale are equal, so the view counts as fitted. With scale 1 and no offset, view
// points equal canvas millimetres, which lets the tests below write expected rectangles in the
// numbers of the layout.
Viewport at(double scale, QPointF offset = {})
{
    Viewport v;
    v.scale = scale;
    v.fitScale = scale;
    v.offset = offset;
    return v;
}

// Gathers the renderer's inputs with usable defaults, so a test sets what it is about. A renderer
// is built anew on each call, so changing a field and painting again is enough to see the effect.
// No layout is treated as an empty one.
struct Frame {
    std::optional<ArrangementLayout> layout;
    Viewport viewport = at(1);
    std::optional<ArrangementSelection> selection;
    std::optional<DragSubject> dragging;
    std::optional<ScreenID> resizing;
    QSizeF size{1200, 800};

    ArrangementCanvasRenderer renderer() const
    {
        return ArrangementCanvasRenderer(layout.value_or(ArrangementLayout()), viewport, selection,
                                         ArrangementOrder{}, dragging, resizing, size);
    }
};

// The device lives on the heap because the painter refers to it until the function ends, while the
// recorded shapes must outlast the painter. Ownership goes to the caller.
std::unique_ptr<RecordingPaintDevice> paint(const Frame& f)
{
    auto device = std::make_unique<RecordingPaintDevice>(f.size.toSize());
    QPainter painter(device.get());
    f.renderer().draw(painter, colors);
    return device;
}

// QColor::rgb leaves alpha out, so alpha is compared separately. The tolerance of 0.002 just
// covers rounding to 8 bits, at most half of 1/255 or about 0.00196, and still keeps 0.05 and
// 0.056 apart, two alphas the zones use.
bool sameColor(const QColor& a, const QColor& b)
{
    return a.rgb() == b.rgb() && std::abs(a.alphaF() - b.alphaF()) < 0.002;
}

// The pattern test leaves out gradient fills, whose brush colour says nothing about what is
// painted. Results stay in paint order, which some tests rely on through first and last.
QList<Shape> filledWith(const RecordingPaintDevice& d, const QColor& c)
{
    QList<Shape> out;
    for (const Shape& s : d.shapes)
        if (s.filled() && s.brush.style() == Qt::SolidPattern && sameColor(s.brush.color(), c))
            out << s;
    return out;
}

QList<Shape> strokedWith(const RecordingPaintDevice& d, const QColor& c, double width)
{
    QList<Shape> out;
    for (const Shape& s : d.shapes)
        if (s.stroked() && sameColor(s.pen.color(), c) && std::abs(s.pen.widthF() - width) < 1e-9)
            out << s;
    return out;
}

QList<Shape> gradients(const RecordingPaintDevice& d)
{
    QList<Shape> out;
    for (const Shape& s : d.shapes)
        if (s.filled() && s.brush.style() == Qt::LinearGradientPattern)
            out << s;
    return out;
}

// The grid's batches of dots: round points one point across in the dot colour.
QList<Shape> dotBatches(const RecordingPaintDevice& d)
{
    QList<Shape> out;
    for (const Shape& s : d.shapes)
        if (s.stroked() && sameColor(s.pen.color(), colors.dot))
            out << s;
    return out;
}

// Collects the points of all batches but skips those whose pen would not paint a round dot one
// point across. A dot drawn with the wrong pen therefore goes missing here and fails the tests
// that expect it.
QList<QPointF> dotCentres(const RecordingPaintDevice& d)
{
    QList<QPointF> centres;
    for (const Shape& s : dotBatches(d)) {
        if (s.pen.widthF() != 1 || s.pen.capStyle() != Qt::RoundCap)
            continue;
        centres += s.points;
    }
    return centres;
}

// Works on its own copy, so the shared palette colours stay as they are.
QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

// One member per screen, screens given in canvas millimetres.
ArrangementBuilder single(QRectF frame, DeviceAvailability availability = DeviceAvailability::available)
{
    // The builder is returned and not the layout, because some tests still change its state, such
    // as a disconnected screen or missing geometry, before they build the layout.
    ArrangementBuilder b;
    b.member(QStringLiteral("m"), QStringLiteral("Mini"), availability)
        .screen(QStringLiteral("s"), QStringLiteral("m"), frame);
    return b;
}

// Two screens side by side on two members, a screen below the first, and a lone one.
ArrangementLayout crossings()
{
    // "left" meets "right" along x = 400 and "below" along y = 300, while "right" and "below"
    // touch at the corner (400, 300) alone. That makes two shared edges and, seen from both sides,
    // four crossing runs, the number the zone tests count from.
    ArrangementBuilder b;
    b.member(QStringLiteral("a"), QStringLiteral("A"))
        .member(QStringLiteral("b"), QStringLiteral("B"))
        .member(QStringLiteral("c"), QStringLiteral("C"))
        .screen(QStringLiteral("left"), QStringLiteral("a"), QRectF(100, 100, 300, 200))
        .screen(QStringLiteral("right"), QStringLiteral("b"), QRectF(400, 100, 300, 200))
        .screen(QStringLiteral("below"), QStringLiteral("c"), QRectF(100, 300, 300, 200));
    return b.layout();
}

}  // namespace

// Tests describe a scene as a Frame, paint it on a recording device and then look the shapes up by
// colour, alpha and width. Hit tests ask the renderer directly and paint nothing, and the tests of
// single zones draw one zone without a layout behind it.
class TestArrangementRenderer : public QObject {
    Q_OBJECT

private slots:
    // Dots start 20 apart on the canvas and the spacing doubles until they are at least 8 points
    // apart in the view. At 0.4 that is 20 × 0.4 = 8, just enough; at 0.39 it is 7.8, so 40 is
    // used and gives 15.6; at 0.1 it takes two doublings, 2 to 4 to 8. Zooming in to 2 adds no
    // closer dots.
    void dotSpacing_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("canvasSpacing");
        QTest::newRow("0.4: every 20") << 0.4 << 20.0;
        QTest::newRow("0.39: doubles to 40") << 0.39 << 40.0;
        QTest::newRow("0.1: 80") << 0.1 << 80.0;
        QTest::newRow("2: 20") << 2.0 << 20.0;
    }

    void dotSpacing()
    {
        QFETCH(double, scale);
        QFETCH(double, canvasSpacing);
        Frame f;
        f.layout = ArrangementLayout();
        // An offset that is no multiple of the spacing shows that the grid moves with the canvas
        // and is not fixed to the view's corner.
        f.viewport = at(scale, QPointF(3, 5));
        f.size = QSizeF(200, 120);
        const auto d = paint(f);
        const QList<QPointF> dots = dotCentres(*d);
        QVERIFY(!dots.isEmpty());
        // Rounding to thousandths merges the dots of one column into one value, so the difference
        // of the two smallest values is the distance between columns.
        QSet<double> xs;
        for (const QPointF& p : dots)
            xs.insert(std::round(p.x() * 1000) / 1000);
        QList<double> sorted(xs.begin(), xs.end());
        std::sort(sorted.begin(), sorted.end());
        QVERIFY(sorted.size() >= 2);
        QCOMPARE(std::round((sorted[1] - sorted[0]) * 1000) / 1000,
                 std::round(scale * canvasSpacing * 1000) / 1000);
        // Every visible grid point is there, and on the grid.
        for (const QPointF& p : dots) {
            // Undoes the viewport: taking off the offset and dividing by scale and spacing must
            // leave a whole number for a dot on the grid.
            const double gx = (p.x() - 3) / scale / canvasSpacing;
            QVERIFY(std::abs(gx - std::round(gx)) < 1e-6);
        }
        // The outer columns must come within one spacing of the edges. At scale 0.4 the first lies
        // at 11 or less and the last at 192 or more, so no column is left out at either side.
        QVERIFY(sorted.first() <= 3 + scale * canvasSpacing && sorted.last() >= 200 - scale * canvasSpacing);
        QCOMPARE(dotBatches(*d).size(), 1);  // every dot in one batch
    }

    // Each row has one value that gives no usable grid, with the rest in order.
    void noDots_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("zero scale") << 0.0 << QSizeF(200, 100) << QPointF();
        QTest::newRow("negative scale") << -1.0 << QSizeF(200, 100) << QPointF();
        QTest::newRow("NaN scale") << qQNaN() << QSizeF(200, 100) << QPointF();
        QTest::newRow("empty view") << 1.0 << QSizeF(0, 100) << QPointF();
        QTest::newRow("infinite offset") << 1.0 << QSizeF(200, 100) << QPointF(qInf(), 0);
        QTest::newRow("NaN offset") << 1.0 << QSizeF(200, 100) << QPointF(0, qQNaN());
    }

    void noDots()
    {
        QFETCH(double, scale);
        QFETCH(QSizeF, size);
        QFETCH(QPointF, offset);
        Frame f;
        f.layout = ArrangementLayout();
        f.viewport = at(scale, offset);
        f.size = size;
        // The time limit is part of the check: a loop over dots with a zero or NaN step could run
        // without end, and here it has to be avoided before it starts.
        QElapsedTimer timer;
        timer.start();
        const auto d = paint(f);
        QVERIFY(timer.elapsed() < 50);
        QVERIFY(dotCentres(*d).isEmpty());
    }

    // These values are finite and so pass a plain check for infinity. Near 1e18 neighbouring
    // doubles are 128 apart, so adding a spacing of 20 changes nothing and a loop that counts up
    // by it would stand still. With a scale of 1e-300 the spacing needs about a thousand doublings
    // to reach 8 points.
    void hugeOffsetsStayBounded_data()
    {
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<double>("scale");
        QTest::newRow("offset 1e300") << QPointF(1e300, -1e300) << 1.0;
        QTest::newRow("offset 1e18, spacing lost in rounding") << QPointF(1e18, 1e18) << 1.0;
        QTest::newRow("tiny scale") << QPointF(0, 0) << 1e-300;
    }

    void hugeOffsetsStayBounded()
    {
        QFETCH(QPointF, offset);
        QFETCH(double, scale);
        Frame f;
        f.layout = ArrangementLayout();
        f.viewport = at(scale, offset);
        // For this size the limit below is (50 + 2) × (37 + 2) = 2028 dots, with the divisions cut
        // to integers and two spare columns and rows for the edges.
        f.size = QSizeF(400, 300);
        QElapsedTimer timer;
        timer.start();
        const auto d = paint(f);
        QVERIFY2(timer.elapsed() < 50, qPrintable(QString::number(timer.elapsed())));
        // Never more dots than the view holds at the closest spacing.
        QVERIFY(dotCentres(*d).size() <= (400 / 8 + 2) * (300 / 8 + 2));
    }

    // The strip is an eighth of the screen's height: 40 gives 5 and 24 gives 3. For 12 it would be
    // 1.5, and no strip is drawn at all.
    void menuBarStrip_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("strip");
        QTest::newRow("40 high: 5") << 40.0 << 5.0;
        QTest::newRow("24 high: 3") << 24.0 << 3.0;
        QTest::newRow("12 high: none") << 12.0 << 0.0;
    }

    void menuBarStrip()
    {
        QFETCH(double, height);
        QFETCH(double, strip);
        Frame f;
        // Painted at one point per millimetre, so the strip must start at the screen's own corner
        // and span its full width of 200.
        f.layout = single(QRectF(100, 100, 200, height)).layout();
        const auto d = paint(f);
        const QList<Shape> strips = filledWith(*d, alpha(colors.ink, 0.3));
        if (strip == 0) {
            QVERIFY(strips.isEmpty());
            return;
        }
        QCOMPARE(strips.size(), 1);
        QCOMPARE(strips[0].path.boundingRect(), QRectF(100, 100, 200, strip));
    }

    // Dragging the member dims and lifts its screen just as dragging the screen itself does. An
    // offline member's dragged screen is filled at 0.4 and an online one at 0.8, and the shadow is
    // there during a drag alone.
    void dimDraggedScreen()
    {
        Frame f;
        f.layout = single(QRectF(100, 100, 200, 100), DeviceAvailability::offline).layout();
        f.dragging = DragSubject::device(NodeID{QStringLiteral("m")});
        const auto d = paint(f);
        QCOMPARE(filledWith(*d, alpha(colors.screenFill, 0.4)).size(), 1);
        // The shadow lies under the fill, 6 points down.
        const QList<Shape> shadow = filledWith(*d, QColor::fromRgbF(0, 0, 0, 0.14f));
        QVERIFY(!shadow.isEmpty());
        // The screen's centre is (200, 150), so a shadow 6 points lower is centred on (200, 156).
        // Comparing centres leaves the shadow free to be larger than the screen.
        QCOMPARE(shadow.first().path.boundingRect().center(), QPointF(200, 156));
        f.dragging.reset();
        QVERIFY(filledWith(*paint(f), QColor::fromRgbF(0, 0, 0, 0.14f)).isEmpty());
        // Online and dragged: 0.8.
        f.layout = single(QRectF(100, 100, 200, 100)).layout();
        f.dragging = DragSubject::screen(ScreenID{QStringLiteral("s")});
        QCOMPARE(filledWith(*paint(f), alpha(colors.screenFill, 0.8)).size(), 1);
    }

    void labels()
    {
        // An unframed member's screen carries the member's name above its own label.
        Frame f;
        f.layout = single(QRectF(100, 100, 200, 100)).layout();
        auto d = paint(f);
        QStringList texts;
        for (const auto& t : d->texts)
            texts << t.text;
        // Laid out bottom-up: the screen's label on the bottom line, the bold name above it.
        QCOMPARE(texts, (QStringList{apptest::isolated(QStringLiteral("s")),
                                     apptest::isolated(QStringLiteral("Mini"))}));
        // Texts are recorded in the order they are drawn, so index 1 is the name. Positions are
        // baselines with y growing downwards: the larger y is the lower line, and 6 points stay
        // free above the screen's bottom edge at 200.
        QVERIFY(d->texts[1].font.bold());
        QVERIFY(d->texts[0].position.y() > d->texts[1].position.y());
        QVERIFY(d->texts[0].position.y() < 200 - 6);
        // Narrower than 14 points: nothing to read.
        f.layout = single(QRectF(100, 100, 13, 100)).layout();
        QVERIFY(paint(f)->texts.isEmpty());
    }

    // Two screens give the member a frame, and its name moves into the frame's caption. Offline,
    // the badge is joined to the name in one text.
    void captionWithBadge()
    {
        ArrangementBuilder b;
        b.member(QStringLiteral("g"), QStringLiteral("Garage"), DeviceAvailability::offline)
            .screen(QStringLiteral("g1"), QStringLiteral("g"), QRectF(100, 100, 200, 100))
            .screen(QStringLiteral("g2"), QStringLiteral("g"), QRectF(300, 100, 200, 100));
        Frame f;
        f.layout = b.layout();
        QStringList texts;
        auto d = paint(f);
        for (const auto& t : d->texts)
            texts << t.text;
        QVERIFY2(texts.contains(apptest::isolated(QStringLiteral("Garage")) + QStringLiteral(" \u00B7 ")
                                + L10n::text(u"arrangement.badge.offline")),
                 qPrintable(texts.join('|')));
        // The layout is a result of the builder's state at the time, so it has to be built again
        // after the change. Searching the list compares whole texts, so finding the bare name
        // shows that the badge is gone from the caption.
        b.state.members[0].availability = DeviceAvailability::available;
        f.layout = b.layout();
        texts.clear();
        d = paint(f);
        for (const auto& t : d->texts)
            texts << t.text;
        // The screens together cover x 100 to 500 and y 100 to 200. Taking 8 off the left and 26
        // off the top gives (92, 74); the width is 400 + 16 = 416 and the height 26 + 100 + 8 =
        // 134.
        QVERIFY(texts.contains(apptest::isolated(QStringLiteral("Garage"))));
        // The frame stands 8 points round the screens and 26 above them.
        QCOMPARE(f.renderer().frameRect(NodeID{QStringLiteral("g")}), QRectF(92, 74, 416, 134));
    }

    void badgeStaysInItsTile_data()
    {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<bool>("asPill");
        // One point per millimetre; the unframed member's name and the label take the bottom.
        QTest::newRow("roomy: a pill top right") << QRectF(100, 100, 300, 200) << true;
        QTest::newRow("narrow: a shorter pill, still inside") << QRectF(100, 100, 70, 200) << true;
        QTest::newRow("too narrow for a pill: under the label") << QRectF(100, 100, 30, 200) << false;
        QTest::newRow("too low for a pill: under the label") << QRectF(100, 100, 300, 50) << false;
    }

    void badgeStaysInItsTile()
    {
        QFETCH(QRectF, frame);
        QFETCH(bool, asPill);
        ArrangementBuilder b = single(frame);
        // A disconnected screen gets the badge on its own tile, unlike the offline member above,
        // whose badge is in the caption.
        b.state.screens[0].disconnected = true;
        Frame f;
        f.layout = b.layout();
        const auto d = paint(f);
        const QString badge = L10n::text(u"arrangement.badge.disconnected");
        const QList<Shape> pills = filledWith(*d, colors.badgeFill);
        QCOMPARE(pills.size(), asPill ? 1 : 0);
        // In a narrow tile the badge may be cut short, so a text ending in an ellipsis counts if
        // the rest of it begins the full badge. A bare ellipsis matches as well, since nothing is
        // left to compare.
        const auto badgeText = std::find_if(d->texts.begin(), d->texts.end(), [&](const auto& t) {
            return t.text == badge || (t.text.endsWith(QChar(0x2026)) && badge.startsWith(t.text.chopped(1)));
        });
        if (asPill) {
            // The pill has to lie wholly inside the tile, and each other text must start below it.
            // Subtracting the ascent from a text's baseline gives the top of its line.
            const QRectF pill = pills.first().path.boundingRect();
            QVERIFY2(frame.contains(pill),
                     qPrintable(QStringLiteral("%1 %2").arg(pill.left()).arg(pill.width())));
            QVERIFY(badgeText != d->texts.end());
            // Clear of the labels below it.
            for (const auto& t : d->texts)
                if (t.text != badgeText->text)
                    QVERIFY(t.position.y() - QFontMetricsF(t.font).ascent() >= pill.bottom());
        } else if (frame.width() - 14 > QFontMetricsF(style::font(11)).horizontalAdvance(QChar(0x2026))) {
            // A line of its own at the bottom, under the label.
            QVERIFY(badgeText != d->texts.end());
            for (const auto& t : d->texts)
                QVERIFY(t.position.y() <= badgeText->position.y());
        }
    }

    // Shapes are recorded in paint order, so a higher index means painted later and on top. The
    // loop keeps the last wall and the last ring, which shows that no wall is painted after the
    // ring.
    void selectionRingOverTheWalls()
    {
        Frame f;
        f.layout = crossings();
        f.selection = ArrangementSelection::screen(ScreenID{QStringLiteral("right")});
        const auto d = paint(f);
        // -1 means not found. As the last wall is required to be 0 or more, a missing ring fails
        // the comparison too.
        qsizetype lastWall = -1, ring = -1;
        for (qsizetype i = 0; i < d->shapes.size(); ++i) {
            const Shape& s = d->shapes[i];
            if (!s.stroked())
                continue;
            if (sameColor(s.pen.color(), colors.wall))
                lastWall = i;
            if (sameColor(s.pen.color(), colors.accent) && s.pen.widthF() == 2)
                ring = i;
        }
        QVERIFY(lastWall >= 0);
        QVERIFY2(ring > lastWall, "the selection ring lies under a wall");
        // Inside the screen's edge, where the 3-point walls on the edge leave it visible.
        const QRectF r = d->shapes[ring].path.boundingRect();
        QVERIFY(QRectF(400, 100, 300, 200).contains(r));
        // A wall 3 points wide is centred on the edge and covers 1.5 points inside the screen, so
        // the ring has to keep between x = 401.5 and 698.5 to be seen.
        QVERIFY(r.left() >= 400 + 1.5 && r.right() <= 700 - 1.5);
    }

    // A pill that fitted its digits would change width while the user drags. The two screens
    // differ widely, with diagonals of 250 and a little over 1500 millimetres, and the pill must
    // be equally wide for both.
    void resizeReadoutKeepsItsWidth()
    {
        Frame f;
        ArrangementBuilder narrow = single(QRectF(100, 100, 200, 150));
        f.layout = narrow.layout();
        f.resizing = ScreenID{QStringLiteral("s")};
        // Paints the frame as it is at the time of the call and takes the badge-coloured shape
        // painted last. Without one it gives a null rectangle, which the check after both calls
        // catches, as two missing pills would also have equal widths.
        const auto pillOf = [&] {
            const QList<Shape> pills = filledWith(*paint(f), colors.badgeFill);
            return pills.isEmpty() ? QRectF() : pills.last().path.boundingRect();
        };
        const QRectF small = pillOf();
        f.layout = single(QRectF(100, 100, 1500, 150)).layout();
        const QRectF large = pillOf();
        QVERIFY(!small.isNull());
        QCOMPARE(small.width(), large.width());
        // Above the two label lines of an unframed member's screen.
        const auto d = paint(f);
        // The readout is itself among the texts, so it is told apart by its font size and skipped;
        // what remains are the labels that have to stay below the pill.
        for (const auto& t : d->texts)
            if (t.font.pixelSize() != ArrangementCanvasRenderer::diagonalFont().pixelSize())
                QVERIFY(t.position.y() - QFontMetricsF(t.font).ascent() >= large.bottom() - 0.5);
    }

    // The reach of 9 points is measured in x and y separately: (109, 109) is a hit although it is
    // almost 13 points from the corner, while 9.01 in x alone is a miss. The area extends beyond
    // the screen too, as (305, 95) shows for the corner at (300, 100).
    void handles_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("corner");  // -1: none
        QTest::newRow("9 off in x and y: a hit") << QPointF(109, 109) << int(ResizeCorner::topLeft);
        QTest::newRow("9.01 off: none") << QPointF(109.01, 100) << -1;
        QTest::newRow("bottom right") << QPointF(300, 150) << int(ResizeCorner::bottomRight);
        QTest::newRow("top right, outside the screen") << QPointF(305, 95) << int(ResizeCorner::topRight);
        QTest::newRow("inside the minimap: none") << QPointF(1100, 40) << -1;
    }

    void handles()
    {
        QFETCH(QPointF, point);
        QFETCH(int, corner);
        Frame f;
        ArrangementBuilder b = single(QRectF(100, 100, 200, 50));
        b.screen(QStringLiteral("under-map"), QStringLiteral("m"), QRectF(1000, 20, 100, 40));
        f.layout = b.layout();
        // Handles belong to the selected screen, so the selection follows the point: the screen on
        // the right for points beyond x = 1000, the other one for the rest.
        f.selection = ArrangementSelection::screen(
            ScreenID{point.x() > 1000 ? QStringLiteral("under-map") : QStringLiteral("s")});
        const auto handle = f.renderer().corner(point);
        QCOMPARE(handle ? int(handle->corner) : -1, corner);
    }

    // The point is exactly the screen's top-left corner, where a handle would be hit. Each step
    // takes away one condition: no selection, a device selected in place of a screen, and a
    // selected screen without geometry.
    void handlesNeedASelectedScreenWithGeometry()
    {
        Frame f;
        ArrangementBuilder b = single(QRectF(100, 100, 200, 50));
        f.layout = b.layout();
        QVERIFY(!f.renderer().corner(QPointF(100, 100)));
        f.selection = ArrangementSelection::device(NodeID{QStringLiteral("m")});
        QVERIFY(!f.renderer().corner(QPointF(100, 100)));
        // Changing the builder's state does not reach a layout built before, so the layout is
        // built again.
        b.state.screens[0].screen.geometry.reset();
        f.layout = b.layout();
        f.selection = ArrangementSelection::screen(ScreenID{QStringLiteral("s")});
        QVERIFY(!f.renderer().corner(QPointF(100, 100)));
    }

    // Checks which of several overlapping things a point belongs to. A screen wins over the frame
    // round it, the frame takes what lies between its edge and the screens, and a point on nothing
    // gives no hit.
    void hits()
    {
        Frame f;
        ArrangementBuilder b;
        b.member(QStringLiteral("d"), QStringLiteral("Desk"))
            .screen(QStringLiteral("d1"), QStringLiteral("d"), QRectF(100, 100, 200, 100))
            .screen(QStringLiteral("d2"), QStringLiteral("d"), QRectF(300, 100, 200, 100))
            .screen(QStringLiteral("under-map"), QStringLiteral("d"), QRectF(1080, 10, 100, 50));
        f.layout = b.layout();
        const auto r = f.renderer();
        QCOMPARE(r.hit(QPointF(150, 150))->kind, ArrangementCanvasRenderer::Hit::Kind::screen);
        QCOMPARE(r.hit(QPointF(150, 150))->screen.screen.id.text, QStringLiteral("d1"));
        // The caption band belongs to the frame.
        QCOMPARE(r.hit(QPointF(150, 85))->kind, ArrangementCanvasRenderer::Hit::Kind::frame);
        QCOMPARE(r.hit(QPointF(150, 85))->device.id.text, QStringLiteral("d"));
        QVERIFY(!r.hit(QPointF(700, 700)));
        // The minimap wins over a screen beneath it.
        QCOMPARE(r.hit(QPointF(1100, 30))->kind, ArrangementCanvasRenderer::Hit::Kind::minimap);
    }

    void minimapOfANullLayout()
    {
        Frame f;
        f.layout = ArrangementLayout();
        // The view is three times as wide as high, and the minimap's inner area is less than twice
        // as wide as high, so the width is what limits the visible area. Its left edge then comes
        // to 600 - 128 + 2 = 474.
        f.size = QSizeF(600, 200);
        const auto d = paint(f);
        // Only the visible area: it fills the minimap's width (116 of the inner 116 × 66).
        const QList<Shape> visible = strokedWith(*d, colors.accent, 1);
        QCOMPARE(visible.size(), 1);
        const QRectF r = visible[0].path.boundingRect();
        QCOMPARE(r.width(), 116.0);
        QCOMPARE(r.topLeft(), QPointF(600 - 128 + 2, 10));
    }

    // Without a selected screen, crossings are drawn weakly: ink bands at 0.056 are there, while
    // strong bands and walls are not. Selecting a device has to leave it that way.
    void zonesWithoutSelection()
    {
        Frame f;
        f.layout = crossings();
        const auto d = paint(f);
        QVERIFY(strokedWith(*d, colors.wall, 3).isEmpty());
        QVERIFY(!filledWith(*d, alpha(colors.ink, 0.056)).isEmpty());
        QVERIFY(filledWith(*d, alpha(colors.crossing, 0.28)).isEmpty());
        // A device selection is no screen selection.
        f.selection = ArrangementSelection::device(NodeID{QStringLiteral("a")});
        QVERIFY(strokedWith(*paint(f), colors.wall, 3).isEmpty());
    }

    void zonesOfTheSelectedScreen()
    {
        Frame f;
        f.layout = crossings();
        f.selection = ArrangementSelection::screen(ScreenID{QStringLiteral("right")});
        const auto d = paint(f);
        // Walls: right's top, right and bottom edges (its left edge joins "left").
        const QList<Shape> walls = strokedWith(*d, colors.wall, 3);
        // The left edge of "right" runs along "left" for its full height, y 100 to 300, so no
        // stretch of it is left to be a wall.
        QCOMPARE(walls.size(), 3);
        // The run from "left" into "right" is strong, drawn along left's right edge (x = 400),
        // and not drawn weak as well; with right's own run that is two strong bands.
        const QList<Shape> strong = filledWith(*d, alpha(colors.crossing, 0.28));
        // Both directions across x = 400 are strong. Each band stands outside the screen it leaves
        // and is 24 deep: from "left" it covers x 400 to 424, and from "right" 376 to 400. The
        // order of the two is left open, so the checks search for each.
        QCOMPARE(strong.size(), 2);
        QList<QRectF> bands;
        for (const Shape& s : strong)
            bands << s.path.boundingRect();
        QVERIFY(std::any_of(bands.begin(), bands.end(),
                            [](const QRectF& r) { return r.right() == 400 + 24 && r.left() == 400; }));
        QVERIFY(std::any_of(bands.begin(), bands.end(),
                            [](const QRectF& r) { return r.left() == 400 - 24 && r.right() == 400; }));
        // The weak phase left out both; "left" and "below" still cross weakly both ways.
        QCOMPARE(filledWith(*d, alpha(colors.ink, 0.056)).size(), 2);
        // Each of the two strong bands has a line along the edge and one along its outer side, 2 ×
        // 2 = 4.
        QCOMPARE(strokedWith(*d, alpha(colors.crossing, 0.9), 1.5).size(), 4);
    }

    // A selection may name a screen that has left the layout. It must then act as no selection,
    // with all four runs drawn weakly: a run must not be lost from the weak phase without being
    // drawn as a strong one.
    void selectedScreenNotInLayout()
    {
        Frame f;
        f.layout = crossings();
        f.selection = ArrangementSelection::screen(ScreenID{QStringLiteral("gone")});
        const auto d = paint(f);
        QVERIFY(strokedWith(*d, colors.wall, 3).isEmpty());
        QVERIFY(filledWith(*d, alpha(colors.crossing, 0.28)).isEmpty());
        QCOMPARE(filledWith(*d, alpha(colors.ink, 0.056)).size(), 4);
    }

    // The cases take the parts of a zone away one at a time. With depth 0 the outer line would
    // fall on the edge line, so one line is left and no sides; with wedges only, the band has no
    // fill and no lines; the full band has an edge line, an outer line and two sides.
    void zoneShapes_data()
    {
        QTest::addColumn<int>("edge");
        QTest::addColumn<double>("depth");
        QTest::addColumn<bool>("wedgesOnly");
        QTest::addColumn<int>("bandLines");  // strong lines of the band (edge and outer)
        QTest::addColumn<int>("sideLines");
        QTest::newRow("depth 0: edge line only") << int(ScreenEdge::right) << 0.0 << false << 1 << 0;
        QTest::newRow("wedges only") << int(ScreenEdge::right) << 10.0 << true << 0 << 0;
        QTest::newRow("full band") << int(ScreenEdge::below) << 10.0 << false << 2 << 2;
    }

    void zoneShapes()
    {
        QFETCH(int, edge);
        QFETCH(double, depth);
        QFETCH(bool, wedgesOnly);
        QFETCH(int, bandLines);
        QFETCH(int, sideLines);
        // Filled in by hand and not derived from a run, so depth and wedges can be combined freely
        // and the wedges are the same in each row.
        ZarpZone z;
        z.start = 120;
        z.end = 180;
        z.depth = depth;
        z.wedgesOnly = wedgesOnly;
        // One ear at an end, and one wedge with its apex over the middle of its base (half of
        // its triangle lies beyond the shaded stretch).
        z.wedges = {ZarpWedge{120, 130, 120, 16, true}, ZarpWedge{160, 180, 170, 16, false}};
        Frame f;
        f.layout = ArrangementLayout();
        // The inner block ends the painter before the recorded shapes are read.
        RecordingPaintDevice d(QSize(400, 400));
        {
            QPainter painter(&d);
            f.renderer().crossingZones().drawZone(painter, z, ScreenEdge(edge), QRectF(100, 100, 100, 100),
                                                  colors.crossing, true);
        }
        const QList<Shape> fills = filledWith(d, alpha(colors.crossing, 0.28));
        QCOMPARE(fills.size(), wedgesOnly ? 0 : 1);
        if (!fills.isEmpty() && depth == 0)
            QCOMPARE(fills[0].path.boundingRect().width(), 0.0);
        // The kinds of line are told apart by alpha and width. The strong band lines depend on the
        // row, while the lines at 0.05 number two in each, as the wedges are drawn whatever
        // becomes of the band.
        QCOMPARE(strokedWith(d, alpha(colors.crossing, 0.9), 1.5).size(), bandLines);
        QCOMPARE(strokedWith(d, alpha(colors.crossing, 0.09), 1).size(),
                 sideLines + 2);  // + the wedge spines
        QCOMPARE(strokedWith(d, alpha(colors.crossing, 0.05), 1).size(), 2);
        // Wedge shading is clipped to its triangle and covers only the stretch from the apex's
        // foot to the fade end: nothing of it lies beyond either.
        const QList<Shape> shades = gradients(d);
        // One gradient for each of the two wedges.
        QCOMPARE(shades.size(), 2);
        for (const Shape& s : shades) {
            QVERIFY(s.clipped);
            // The cast holds because gradients() returned shapes with a linear gradient pattern
            // alone.
            const auto* g = static_cast<const QLinearGradient*>(s.brush.gradient());
            const QPointF axis = g->finalStop() - g->start();
            const double length2 = QPointF::dotProduct(axis, axis);
            // The filled path may be larger than the wedge, and the clip decides what is seen, so
            // the test looks at where the two overlap.
            const QPainterPath painted = s.path.intersected(s.clip);
            QVERIFY(!painted.isEmpty());
            for (int i = 0; i < painted.elementCount(); ++i) {
                const QPointF p(painted.elementAt(i).x, painted.elementAt(i).y);
                // Projects the point onto the gradient's axis: 0 is the start, 1 the final stop
                // and 0.5 halfway. Beyond these ends a gradient goes on with its end colour by
                // default, so paint there would show as a flat area. The corner points suffice for
                // straight-sided shapes, since a projection is largest and smallest at corners.
                const double t = QPointF::dotProduct(p - g->start(), axis) / length2;
                QVERIFY2(t > -1e-6 && t < 1 + 1e-6, qPrintable(QString::number(t)));
            }
        }
    }

    void zonesStandOutwards_data()
    {
        QTest::addColumn<int>("edge");
        QTest::newRow("right") << int(ScreenEdge::right);
        QTest::newRow("left") << int(ScreenEdge::left);
        QTest::newRow("below") << int(ScreenEdge::below);
        QTest::newRow("above") << int(ScreenEdge::above);
    }

    // The screen is square and spans 100 to 200 on both axes, so the stretch from 120 to 180 lies
    // within each of its four edges.
    void zonesStandOutwards()
    {
        QFETCH(int, edge);
        const QRectF screen(100, 100, 100, 100);
        // Built from a run, so depth and wedges are those the zone works out itself, unlike the
        // hand-made zone above.
        const ZarpZone z(CrossingRun{ScreenEdge(edge), 120, 180, ScreenID{QStringLiteral("x")}});
        Frame f;
        f.layout = ArrangementLayout();
        RecordingPaintDevice d(QSize(400, 400));
        {
            QPainter painter(&d);
            f.renderer().crossingZones().drawZone(painter, z, ScreenEdge(edge), screen, colors.crossing,
                                                  true);
        }
        // Gathers the bounds of everything drawn. A clipped shape counts with its visible part,
        // because its full path may reach into the screen without painting there.
        QRectF all;
        for (const Shape& s : d.shapes)
            all = all.united((s.clipped ? s.path.intersected(s.clip) : s.path).boundingRect());
        // Everything lies outside the screen, against the right edge.
        const QRectF inside = screen.adjusted(0.5, 0.5, -0.5, -0.5);
        QVERIFY(!all.intersects(inside));
        // Staying out of the screen does not tell on which side the zone lies, so each edge has
        // its own limit. The slack of 0.76 is just over half of a 1.5-point line, which may lie
        // across the edge.
        switch (ScreenEdge(edge)) {
        case ScreenEdge::right:
            QVERIFY(all.left() >= 200 - 0.76);
            break;
        case ScreenEdge::left:
            QVERIFY(all.right() <= 100 + 0.76);
            break;
        case ScreenEdge::below:
            QVERIFY(all.top() >= 200 - 0.76);
            break;
        case ScreenEdge::above:
            QVERIFY(all.bottom() <= 100 + 0.76);
            break;
        }
    }
};

// The tests measure fonts and read palette and style values, so they need an application with GUI
// support.
QTEST_MAIN(TestArrangementRenderer)
#include "tst_arrangementrenderer.moc"
