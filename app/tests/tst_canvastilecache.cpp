// The arrangement canvas's pictures of its parts: when a part is painted, kept, copied or
// stretched, told by how often the part is asked to paint itself and by the pixels it leaves.

#include "Arrangement/CanvasTileCache.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

using Mode = CanvasTileCache::Mode;
using Use = CanvasTileCache::Use;

// One part, a round dot over its whole rectangle, through a cache; counts the dot's paints.
struct Dot {
    CanvasTileCache cache;
    int paints = 0;

    // A white image with the part drawn on it in `mode`.
    QImage draw(Mode mode, const QRectF& rect, Use use = Use::everywhere, double scale = 1,
                const QMarginsF& margins = {})
    {
        QImage image = blank();
        cache.setMode(mode, scale);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        cache.draw(
            painter, 7, rect,
            [&](QPainter& p) {
                ++paints;
                p.setPen(Qt::NoPen);
                p.setBrush(colour);
                p.drawEllipse(rect);
            },
            false, use, margins);
        return image;
    }

    static QImage blank()
    {
        QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }
    static bool shows(const QImage& image, QPointF at) { return image.pixelColor(at.toPoint()) == colour; }
    static inline const QColor colour{200, 30, 30};
};

const QRectF place(10, 10, 20, 20);

}  // namespace

class TestCanvasTileCache : public QObject {
    Q_OBJECT

private slots:
    // Seen once: painted directly; a second time: kept; then copied.
    void keptOnTheSecondPaint()
    {
        Dot dot;
        const QImage first = dot.draw(Mode::paint, place);
        QVERIFY(dot.cache.missed());
        QVERIFY(Dot::shows(first, place.center()));
        const QImage second = dot.draw(Mode::paint, place);
        QVERIFY(!dot.cache.missed());
        QCOMPARE(dot.draw(Mode::paint, place), second);
        QCOMPARE(dot.paints, 2);
        QVERIFY(dot.cache.bytes() > 0);
    }

    // Prepared pictures draw nothing on the way, and later paints copy them.
    void preparedWhileIdle()
    {
        Dot dot;
        dot.draw(Mode::paint, place);
        QCOMPARE(dot.draw(Mode::prepare, place), Dot::blank());
        QCOMPARE(dot.paints, 2);
        const QImage copied = dot.draw(Mode::paint, place);
        QCOMPARE(dot.paints, 2);
        QVERIFY(!dot.cache.missed());
        QVERIFY(Dot::shows(copied, place.center()));
    }

    // While zooming, the latest picture stands in at any size; sharp again at its size after.
    void stretchedWhileZooming_data()
    {
        QTest::addColumn<QRectF>("zoomed");
        QTest::newRow("larger") << QRectF(5, 5, 60, 60);
        QTest::newRow("smaller") << QRectF(30, 30, 10, 10);
    }
    void stretchedWhileZooming()
    {
        QFETCH(QRectF, zoomed);
        Dot dot;
        dot.draw(Mode::prepare, place);
        const QImage stretched = dot.draw(Mode::stretch, zoomed);
        QCOMPARE(dot.paints, 1);
        QVERIFY(Dot::shows(stretched, zoomed.center()));
        QVERIFY(!Dot::shows(stretched, zoomed.topLeft()));
        QVERIFY(Dot::shows(stretched, QPointF(zoomed.left() + zoomed.width() * 0.2, zoomed.center().y())));
        dot.draw(Mode::paint, zoomed);
        QCOMPARE(dot.paints, 2);
    }

    // Margins, which stay the same in sharp paints, grow with the zoom in a stretched one, so
    // that the part lines up with the others stretched from the same zoom.
    void marginsGrowWithTheZoom()
    {
        Dot dot;
        const QMarginsF margins(5, 5, 5, 5);
        dot.draw(Mode::prepare, place, Use::everywhere, 1, margins);
        // Twice the zoom: the middle (10 points across) becomes 20, the margins stay 5 points.
        const QRectF zoomed(15, 15, 30, 30);
        const QImage stretched = dot.draw(Mode::stretch, zoomed, Use::everywhere, 2, margins);
        QCOMPARE(dot.paints, 1);
        // Drawn over the middle with its margins doubled: (10, 10) to (50, 50).
        QVERIFY(Dot::shows(stretched, QPointF(14, 30)));
        QVERIFY(Dot::shows(stretched, QPointF(46, 30)));
        QVERIFY(!Dot::shows(stretched, QPointF(52, 30)));
    }

    // A part with no picture yet is painted into one that the next zoom step stretches, but
    // that a sharp paint at its size does not copy: a first paint there paints directly.
    void keptOnTheFirstZoomStep()
    {
        Dot dot;
        QVERIFY(Dot::shows(dot.draw(Mode::stretch, place), place.center()));
        const QRectF larger(10, 10, 22, 22);
        QVERIFY(Dot::shows(dot.draw(Mode::stretch, larger), larger.center()));
        QCOMPARE(dot.paints, 1);
        dot.draw(Mode::paint, place);
        QCOMPARE(dot.paints, 2);
        QVERIFY(dot.cache.missed());
    }

    // Parts that cannot be stretched are painted afresh at every step, and nothing is kept.
    void neverStretched()
    {
        Dot dot;
        for (const double size : {20.0, 22.0, 22.0})
            dot.draw(Mode::stretch, QRectF(10, 10, size, size), Use::unstretched);
        QCOMPARE(dot.paints, 3);
        QCOMPARE(dot.cache.bytes(), 0);
    }

    // Painted directly in every sharp paint, however often; its picture serves while zooming.
    void pictureOnlyWhileZooming()
    {
        Dot dot;
        for (int i = 0; i < 3; ++i)
            dot.draw(Mode::paint, place, Use::whileZooming);
        QCOMPARE(dot.paints, 3);
        QVERIFY(!dot.cache.missed());
        dot.draw(Mode::prepare, place, Use::whileZooming);
        QCOMPARE(dot.paints, 4);
        QVERIFY(Dot::shows(dot.draw(Mode::stretch, place, Use::whileZooming), place.center()));
        QCOMPARE(dot.paints, 4);
        dot.draw(Mode::paint, place, Use::whileZooming);
        QCOMPARE(dot.paints, 5);
    }

    void clearForgetsEveryPicture()
    {
        Dot dot;
        dot.draw(Mode::prepare, place);
        dot.cache.clear();
        QCOMPARE(dot.cache.bytes(), 0);
        dot.draw(Mode::stretch, QRectF(10, 10, 30, 30));
        QCOMPARE(dot.paints, 2);
    }
};

QTEST_MAIN(TestCanvasTileCache)
#include "tst_canvastilecache.moc"
