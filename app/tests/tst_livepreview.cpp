/*
 * Drives LivePreview widgets in real windows and checks when they draw, what they draw and when
 * they stop. Host supplies a clock that stands still until a test moves it, so a test can pick a
 * moment in the loop, wait for a frame and compare counters, the timeline or grabbed pixels with
 * values worked out from SceneLayout and kit::PreviewScene. The usual order is to show the window,
 * wait for a frame, move the clock relative to the timeline's start, then wait for another frame
 * before grabbing. The two geometry tests are pure arithmetic and open no window.
 */
#include "PreviewFixtures.h"

#include "Glimmet/Preview/LivePreview.h"
#include "Glimmet/Preview/PreviewClock.h"
#include "Glimmet/Preview/SceneLayout.h"
#include "Glimmet/Preview/ScenePointer.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace previewtest;
using Screen = kit::PreviewScene::Screen;

namespace {

const QByteArray opaqueWhite = "vec4 main_(vec2 p) { return vec4(1.0); }\n";

// A window holding one preview of a fixed size, on a clock the test moves.
struct Host {
    // Owns the preview as its parent widget. A test may still delete or reparent the preview
    // itself, since a QWidget takes itself out of its parent's children when it goes.
    QWidget window;
    LivePreview* preview;
    // Moves only when a test assigns to it, so frames drawn between two assignments all see the
    // same moment, however long the test really waits.
    double now = 1000;
    QList<int> legs;  // the timeline's leg after each frame

    explicit Host(QSize size, LivePreview::Role role = LivePreview::Role::card)
    {
        keepFocusElsewhere(window);
        window.resize(size.width() + 20, size.height() + 20);
        preview = new LivePreview(role, &window);
        preview->setGeometry(10, 10, size.width(), size.height());
        // The lambda reads this Host's own field at every call, so a new value of now takes effect
        // without setting the clock again.
        preview->setClock([this] { return now; });
        QObject::connect(preview, &LivePreview::frameDrawn, preview,
                         [this] { legs << preview->timeline().leg; });
    }
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // Length of one loop in the units of now, rebuilt from the preview's size and its subject's
    // window, or the default window without a subject. Both can change the result, so set the
    // subject before calling this.
    double loopLength() const
    {
        const SceneLayout layout = SceneLayout::of(QSizeF(preview->size()));
        const kit::PreviewWindow w =
            preview->subject() ? preview->subject()->program.window : kit::PreviewWindow::defaults();
        return kit::PreviewScene(w, kit::PreviewPath::forScreenWidth(layout.screenWidthUnits())).loopLength();
    }
    // Waits for the next frame drawn.
    bool nextFrame()
    {
        // The count is taken at the call, so a frame drawn earlier with the old clock value does
        // not satisfy the wait. Waiting runs the event loop, which the timer and painting need;
        // after 2 seconds without a frame the result is false.
        const int before = preview->framesDrawn();
        return QTest::qWaitFor([&] { return preview->framesDrawn() > before; }, 2000);
    }
};

// A subject that covers every pixel of both screens through the whole effect.
PreviewSubject coveringSubject()
{
    PreviewSubject s = customSubject(QStringLiteral("covering"), opaqueWhite);
    // Replaces the window that came with the custom subject. The tests build their own
    // PreviewScene from this same window to find the crossing time, so both must come from here.
    s.program.window = kit::PreviewWindow{2, 5, 400, 0.5};
    return s;
}

// The thresholds leave a little room for rounding and blending: 251 and up counts as white, 11 and
// below as black.
bool isWhite(QRgb c) { return qRed(c) > 250 && qGreen(c) > 250 && qBlue(c) > 250; }
// Alpha is checked as well, because a fully transparent pixel also has zero in its three colour
// channels and would otherwise pass as black.
bool isBlack(QRgb c) { return qRed(c) < 12 && qGreen(c) < 12 && qBlue(c) < 12 && qAlpha(c) > 240; }

}  // namespace

// Qt Test runs the private slots in the order declared and feeds each test from the slot of the
// same name ending in _data. Widgets are built anew in each test, but PreviewClock::shared() and
// PreviewGPU::shared() outlive a single test.
class LivePreviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sceneGeometry_data();
    void sceneGeometry();
    void pointerGeometry_data();
    void pointerGeometry();
    void screensStandWhereTheGeometrySays_data();
    void screensStandWhereTheGeometrySays();
    void pointerIsDrawnAtItsTip();
    void smallViewsDrawNothing_data();
    void smallViewsDrawNothing();
    void timerRunsOnlyWhileShowing();
    void hiddenPreviewLetsGoOfItsPictures();
    void pauseIsCaughtUpInOneStep();
    void subjectChangesDrawOnlyWhenDifferent();
    void stagePublishesItsLoop();
    void refusedProgramShowsBackdropAndPointer();
    void addedToAWindowAlreadyShown();
    void movingIntoAWindowReadsItsState();
    void destroyedWhileDrawingIsSafe();
};

void LivePreviewTest::sceneGeometry_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("gap");
    QTest::addColumn<double>("screenWidth");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("rightX");
    // The rows agree with a gap of 1.2% of the width, but at least 4, with two equal screens
    // sharing the rest and a zoom of height / 150. Here 300 × 0.012 = 3.6, so the floor of 4
    // applies, each screen gets (300 − 4) / 2 = 148, and the right one starts at 148 + 4 = 152.
    QTest::newRow("300 × 140") << QSizeF(300, 140) << 4.0 << 148.0 << 140.0 / 150 << 152.0;
    QTest::newRow("width 1000") << QSizeF(1000, 140) << 12.0 << 494.0 << 140.0 / 150 << 506.0;
    // Above the floor and not a whole number: 680 × 0.012 = 8.16, (680 − 8.16) / 2 = 335.92, and
    // 335.92 + 8.16 = 344.08. Rounding to whole pixels in the layout would fail this row.
    QTest::newRow("stage 680") << QSizeF(680, 140) << 8.16 << 335.92 << 140.0 / 150 << 344.08;
    QTest::newRow("gap floor") << QSizeF(100, 150) << 4.0 << 48.0 << 1.0 << 52.0;
}

void LivePreviewTest::sceneGeometry()
{
    QFETCH(QSizeF, size);
    QFETCH(double, gap);
    QFETCH(double, screenWidth);
    QFETCH(double, zoom);
    QFETCH(double, rightX);
    const SceneLayout layout = SceneLayout::of(size);
    // qFuzzyCompare works with a relative tolerance and is of no use against zero, so the rows
    // keep the expected values away from it.
    QVERIFY(qFuzzyCompare(layout.gap, gap));
    QVERIFY(qFuzzyCompare(layout.screenWidth, screenWidth));
    QVERIFY(qFuzzyCompare(layout.zoom, zoom));
    QCOMPARE(layout.screen(Screen::left), QRectF(0, 0, screenWidth, size.height()));
    QVERIFY(qFuzzyCompare(layout.screen(Screen::right).x(), rightX));
    // The screen's width in scene units, which the other tests pass to
    // PreviewPath::forScreenWidth: 148 / (140 / 150) is about 158.57.
    QVERIFY(qFuzzyCompare(layout.screenWidthUnits(), screenWidth / zoom));
}

void LivePreviewTest::pointerGeometry_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("screen");
    QTest::addColumn<QPointF>("scene");
    QTest::addColumn<QPointF>("tip");
    QTest::addColumn<double>("factor");
    // A tip is the screen's left edge plus the scene position times the zoom. At height 150 the
    // zoom is 1 and the right screen starts at 152, so scene (10, 20) lands at (162, 20).
    QTest::newRow("right screen, zoom 1")
        << QSizeF(300, 150) << int(Screen::right) << QPointF(10, 20) << QPointF(162, 20) << 1.6;
    QTest::newRow("left screen, zoom 1")
        << QSizeF(300, 150) << int(Screen::left) << QPointF(10, 20) << QPointF(10, 20) << 1.6;
    // Position and pointer size part ways here. The tip still follows the zoom, 152 + 10 × 0.2 =
    // 154 and 20 × 0.2 = 4, while the factor would be 1.6 × 0.2 = 0.32 and is held at 0.55.
    QTest::newRow("zoom 0.2 takes the floor")
        << QSizeF(300, 30) << int(Screen::right) << QPointF(10, 20) << QPointF(154, 4) << 0.55;
    QTest::newRow("zoom 0.5") << QSizeF(300, 75) << int(Screen::left) << QPointF(100, 100) << QPointF(50, 50)
                              << 0.8;
}

void LivePreviewTest::pointerGeometry()
{
    QFETCH(QSizeF, size);
    QFETCH(int, screen);
    QFETCH(QPointF, scene);
    QFETCH(QPointF, tip);
    QFETCH(double, factor);
    const SceneLayout layout = SceneLayout::of(size);
    const kit::PreviewScene::Pointer pointer{Screen(screen), scene.x(), scene.y(),
                                             kit::PreviewScene::Phase::crossed};
    const QPointF at = layout.tip(pointer);
    QVERIFY(qFuzzyCompare(at.x(), tip.x()) && qFuzzyCompare(at.y(), tip.y()));
    QVERIFY(qFuzzyCompare(ScenePointer::factor(layout.zoom), factor));
    const QRectF frame = ScenePointer::frame(at, layout.zoom);
    // The image is placed so that its hot spot falls on the tip. The hot spot is scaled by the
    // factor and not by the zoom; otherwise the arrow would slide off its tip wherever the floor
    // applies.
    const QRectF expected(
        at.x() - ScenePointer::hotSpot.x() * factor, at.y() - ScenePointer::hotSpot.y() * factor,
        ScenePointer::imageSize.width() * factor, ScenePointer::imageSize.height() * factor);
    QVERIFY(qFuzzyCompare(frame.x(), expected.x()) && qFuzzyCompare(frame.y(), expected.y()));
    QVERIFY(qFuzzyCompare(frame.width(), expected.width())
            && qFuzzyCompare(frame.height(), expected.height()));
}

void LivePreviewTest::screensStandWhereTheGeometrySays_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("leftEnd");     // first pixel column past the left screen
    QTest::addColumn<int>("rightStart");  // first pixel column of the right screen
    // Whole-pixel edges, matching the sceneGeometry rows for the same sizes, so no column is
    // shared between a screen and the gap.
    QTest::newRow("300 × 140") << QSize(300, 140) << 148 << 152;
    QTest::newRow("width 1000") << QSize(1000, 140) << 494 << 506;
}

void LivePreviewTest::screensStandWhereTheGeometrySays()
{
    QFETCH(QSize, size);
    QFETCH(int, leftEnd);
    QFETCH(int, rightStart);
    Host host(size);
    host.preview->setSubject(coveringSubject());
    QVERIFY(host.show());
    QVERIFY(host.nextFrame());
    // At the crossing both screens are covered whole; the gap shows the backdrop.
    host.now = host.preview->timeline().start
               + kit::PreviewScene(
                     coveringSubject().program.window,
                     kit::PreviewPath::forScreenWidth(SceneLayout::of(QSizeF(size)).screenWidthUnits()))
                     .crossingTime();
    QVERIFY(host.nextFrame());
    const QImage frame = host.preview->grab().toImage();
    // Holds at a device pixel ratio of 1; the column numbers below count image pixels and rely on
    // it.
    QCOMPARE(frame.size(), size);
    const int y = size.height() - 3;  // clear of the pointer
    // The effect reaches 400 scene units (373 points) from the crossing point.
    for (int x = std::max(0, leftEnd - 300); x < std::min(size.width(), rightStart + 300); ++x) {
        const bool screen = x < leftEnd || x >= rightStart;
        // Compares both ways: a screen column must be white and a gap column must not be, so a
        // screen one pixel too wide fails as surely as one too narrow.
        QVERIFY2(isWhite(frame.pixel(x, y)) == screen, qPrintable(QString::number(x)));
    }
}

void LivePreviewTest::pointerIsDrawnAtItsTip()
{
    Host host(QSize(300, 150));
    QVERIFY(host.show());
    QVERIFY(host.nextFrame());
    for (double part : {0.1, 0.45, 0.9}) {
        host.now = host.preview->timeline().start + part * host.loopLength();
        QVERIFY(host.nextFrame());
        const SceneLayout layout = SceneLayout::of(QSizeF(300, 150));
        // No subject is set, so the default window applies, the same one loopLength() falls back
        // to. With another window the expected pointer would follow a different course.
        const kit::PreviewScene scene(kit::PreviewWindow::defaults(),
                                      kit::PreviewPath::forScreenWidth(layout.screenWidthUnits()));
        const QPointF tip = layout.tip(scene.pointer(host.now - host.preview->timeline().start));
        const double f = ScenePointer::factor(layout.zoom);
        const QImage frame = host.preview->grab().toImage();
        // Inside the arrow, just below its tip, it is black; up and to the right of the tip,
        // clear of the arrow, it is not.
        const QPoint inside = (tip + QPointF(1.2, 4) * f).toPoint();
        const QPoint beside = (tip + QPointF(6, -3) * f).toPoint();
        QVERIFY2(isBlack(frame.pixel(inside)), qPrintable(QString::number(part)));
        QVERIFY(!isBlack(frame.pixel(beside)));
    }
}

void LivePreviewTest::smallViewsDrawNothing_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("draws");
    QTest::newRow("8 wide") << QSize(8, 100) << false;
    QTest::newRow("8 high") << QSize(100, 8) << false;
    // Together the rows pin the limit: a side of 8 is too small even when the other is 100, and 9
    // on both sides is enough.
    QTest::newRow("9 × 9") << QSize(9, 9) << true;
}

void LivePreviewTest::smallViewsDrawNothing()
{
    QFETCH(QSize, size);
    QFETCH(bool, draws);
    Host host(size);
    const double start = host.preview->timeline().start;
    QVERIFY(host.show());
    // The timer runs even for a view too small to draw, so ticking cannot tell the cases apart;
    // the frame count does.
    QTRY_VERIFY(host.preview->isTicking());
    // Half a loop past the hundredth, so rounding cannot drop the leg below 100.
    host.now += 100.5 * host.loopLength();
    // A fixed wait, because nextFrame() would time out in the rows where no frame is due.
    QTest::qWait(120);
    QCOMPARE(host.preview->framesDrawn() > 0, draws);
    if (!draws) {
        // A view that draws nothing must leave its timeline alone as well, although 100 loops have
        // gone by on the clock.
        QCOMPARE(host.preview->timeline().leg, 0);
        QCOMPARE(host.preview->timeline().start, start);
    } else {
        QVERIFY(host.preview->timeline().leg >= 100);
    }
}

void LivePreviewTest::timerRunsOnlyWhileShowing()
{
    Host host(QSize(300, 140));
    QVERIFY(!host.preview->isTicking());
    QVERIFY(host.show());
    QTRY_VERIFY(host.preview->isTicking());
    QVERIFY(host.nextFrame());
    QVERIFY(host.nextFrame());  // frames keep coming on their own

    host.preview->hide();
    // Checked without waiting: hiding the preview itself has to stop the timer before hide()
    // returns. Changes to the window further down are polled instead, as they may arrive later
    // through events.
    QVERIFY(!host.preview->isTicking());
    QTest::qWait(20);  // a frame asked for before may still land
    int frames = host.preview->framesDrawn();
    QTest::qWait(150);
    QCOMPARE(host.preview->framesDrawn(), frames);

    host.preview->show();
    QTRY_VERIFY(host.preview->isTicking());
    QVERIFY(host.nextFrame());

    host.window.showMinimized();
    QTRY_VERIFY(!host.preview->isTicking());
    QTest::qWait(20);
    frames = host.preview->framesDrawn();
    QTest::qWait(150);
    QCOMPARE(host.preview->framesDrawn(), frames);

    host.window.showNormal();
    QTRY_VERIFY(host.preview->isTicking());
    QVERIFY(host.nextFrame());

    host.window.hide();
    QTRY_VERIFY(!host.preview->isTicking());
}

void LivePreviewTest::hiddenPreviewLetsGoOfItsPictures()
{
    Host host(QSize(300, 140));
    host.preview->setSubject(coveringSubject());
    QVERIFY(host.show());
    QVERIFY(host.nextFrame());
    // Reads the timeline's start at the time of the call, so it can be used again after the
    // preview has been hidden and shown.
    const auto atCrossing = [&] {
        host.now = host.preview->timeline().start
                   + kit::PreviewScene(coveringSubject().program.window,
                                       kit::PreviewPath::forScreenWidth(
                                           SceneLayout::of(QSizeF(300, 140)).screenWidthUnits()))
                         .crossingTime();
    };
    atCrossing();
    QVERIFY(host.nextFrame());
    QVERIFY(host.preview->holdsPictures());

    host.preview->hide();
    // The pictures must be gone as soon as hide() returns, without another frame or a turn of the
    // event loop.
    QVERIFY(!host.preview->holdsPictures());
    // Shown again, it draws the screens as before.
    host.preview->show();
    QVERIFY(host.nextFrame());
    atCrossing();
    QVERIFY(host.nextFrame());
    QVERIFY(host.preview->holdsPictures());
    // A point in the left screen, which spans columns 0 to 147, and 10 rows above the bottom.
    // White here shows that the pictures were really drawn again, not merely that some are held.
    QVERIFY(isWhite(host.preview->grab().toImage().pixel(20, 130)));
}

void LivePreviewTest::pauseIsCaughtUpInOneStep()
{
    Host host(QSize(300, 140));
    QVERIFY(host.show());
    QVERIFY(host.nextFrame());
    QCOMPARE(host.preview->timeline().leg, 0);

    host.window.showMinimized();
    QTRY_VERIFY(!host.preview->isTicking());
    // Ten loops and a bit pass while minimised; nothing is drawn meanwhile.
    host.now += 10.25 * host.loopLength();
    QTest::qWait(100);
    // Drops the legs recorded before the pause, which are 0 and would fail the check below.
    host.legs.clear();
    host.window.showNormal();
    QTRY_VERIFY(host.preview->isTicking());
    QVERIFY(host.nextFrame());
    QVERIFY(host.nextFrame());
    // Without this, an empty list would pass the loop below without checking anything.
    QVERIFY(!host.legs.isEmpty());
    for (int leg : std::as_const(host.legs))
        QCOMPARE(leg, 10);  // straight from 0 to 10: the skipped frames are not drawn
}

void LivePreviewTest::subjectChangesDrawOnlyWhenDifferent()
{
    Host host(QSize(300, 140));
    QVERIFY(host.show());
    QVERIFY(host.nextFrame());
    // Minimised, the timer stops; Xvfb has no window manager, so the window stays exposed
    // and a frame asked for is drawn.
    host.window.showMinimized();
    QTRY_VERIFY(!host.preview->isTicking());
    QTest::qWait(50);
    const int frames = host.preview->framesDrawn();
    // QTRY_COMPARE stops at the first match, so it would miss a surplus frame. This waits 60 ms
    // more and then asks for the exact count.
    const auto settled = [&](int expected) {
        QTest::qWait(60);
        return host.preview->framesDrawn() == expected;
    };

    // Absent again: nothing.
    host.preview->setSubject(std::nullopt);
    QVERIFY(settled(frames));
    // A new glimmet while paused: one frame.
    const auto spiral = shippedSubject(QStringLiteral("spiral"));
    QVERIFY(spiral);
    host.preview->setSubject(spiral);
    QTRY_COMPARE(host.preview->framesDrawn(), frames + 1);
    QVERIFY(settled(frames + 1));
    // An equal one: nothing more.
    host.preview->setSubject(shippedSubject(QStringLiteral("spiral")));
    QVERIFY(settled(frames + 1));
    // Any field differing counts.
    PreviewSubject reseeded = *spiral;
    reseeded.seed += 0.01;
    host.preview->setSubject(reseeded);
    QTRY_COMPARE(host.preview->framesDrawn(), frames + 2);
    // Going from a subject to none is a change too and costs one frame, unlike the call at the top
    // that went from none to none.
    host.preview->setSubject(std::nullopt);
    QTRY_COMPARE(host.preview->framesDrawn(), frames + 3);
    QVERIFY(settled(frames + 3));
    QVERIFY(!host.preview->subject());
}

void LivePreviewTest::stagePublishesItsLoop()
{
    PreviewClock& clock = PreviewClock::shared();
    // The clock is shared by the whole process, so the test starts it from a known leg, and does
    // so before the spy exists so that this call is not counted.
    clock.setStageLeg(0);
    QSignalSpy changed(&clock, &PreviewClock::stageLegChanged);

    // A card's loops are its own.
    {
        Host card(QSize(300, 140), LivePreview::Role::card);
        QVERIFY(card.show());
        // 4.5 loops put the card in the middle of leg 4, away from either end, so rounding cannot
        // shift the leg.
        card.now += 4.5 * card.loopLength();
        QVERIFY(card.nextFrame());
        QCOMPARE(card.preview->timeline().leg, 4);
        QVERIFY(!card.preview->timeline().seed);
    }
    QCOMPARE(clock.stageLeg(), 0);
    QCOMPARE(changed.count(), 0);

    Host stage(QSize(680, 140), LivePreview::Role::stage);
    // A stage's timeline carries a seed from construction on, while the card's above has none.
    QVERIFY(stage.preview->timeline().seed);
    stage.preview->setSubject(shippedSubject(QStringLiteral("spiral")));
    QVERIFY(stage.show());
    QVERIFY(stage.nextFrame());
    QCOMPARE(changed.count(), 0);  // still loop 0
    // A jump from leg 0 to leg 3. The legs passed over must not be announced one by one, which the
    // count of 1 below checks.
    stage.now += 3.5 * stage.loopLength();
    QVERIFY(stage.nextFrame());
    QCOMPARE(clock.stageLeg(), 3);
    QVERIFY(stage.nextFrame());
    QCOMPARE(changed.count(), 1);  // one step, one notice; the frames after it change nothing
    // From 3.5 to 4.5 loops, so exactly one boundary is crossed and one more notice is due.
    stage.now += stage.loopLength();
    QTRY_COMPARE(clock.stageLeg(), 4);
    QCOMPARE(changed.count(), 2);
}

void LivePreviewTest::refusedProgramShowsBackdropAndPointer()
{
    Host plain(QSize(300, 140));
    Host refused(QSize(300, 140));
    PreviewSubject bad =
        customSubject(QStringLiteral("refused-live"), "vec4 other(vec2 p) { return vec4(1.0); }\n");
    // Gives both previews the same window and so the same loop; otherwise the pointers could stand
    // in different places and the images would differ for that reason.
    bad.program.window = kit::PreviewWindow::defaults();
    refused.preview->setSubject(bad);
    QVERIFY(plain.show());
    QVERIFY(refused.show());
    for (Host* h : {&plain, &refused}) {
        QVERIFY(h->nextFrame());
        h->now = h->preview->timeline().start
                 + kit::PreviewScene(
                       kit::PreviewWindow::defaults(),
                       kit::PreviewPath::forScreenWidth(SceneLayout::of(QSizeF(300, 140)).screenWidthUnits()))
                       .thumbnailTime();
        QVERIFY(h->nextFrame());
    }
    // Asked after the frames are drawn. It shows that the match below comes from a refused program
    // and not from one that ran.
    QVERIFY(PreviewGPU::shared().isRefused(bad.id));
    const QImage a = plain.preview->grab().toImage();
    const QImage b = refused.preview->grab().toImage();
    // Compares whole images, so any trace of the refused program on either screen would fail.
    QCOMPARE(a, b);
    saveShot(b, QStringLiteral("preview-refused-program"));
}

void LivePreviewTest::addedToAWindowAlreadyShown()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Before the preview")));
    keepFocusElsewhere(window);
    window.resize(340, 220);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Made without a parent; addWidget() below puts it into the visible window, which then owns
    // it.
    auto* preview = new LivePreview(LivePreview::Role::card);
    double now = 10;
    preview->setClock([&] { return now; });
    // Fixes the size whatever the layout does, so the crossing time and the pixel tested below are
    // those of a 300 × 140 view.
    preview->setFixedSize(300, 140);
    preview->setSubject(coveringSubject());
    layout->addWidget(preview);
    // Polled because a layout shows a widget added to a visible window from the event loop, not
    // inside addWidget().
    QTRY_VERIFY(preview->isTicking());
    QTRY_VERIFY(preview->framesDrawn() > 0);
    now += kit::PreviewScene(
               coveringSubject().program.window,
               kit::PreviewPath::forScreenWidth(SceneLayout::of(QSizeF(300, 140)).screenWidthUnits()))
               .crossingTime();
    // Taken after the clock has moved, so the wait that follows ends on a frame drawn at the
    // crossing.
    const int frames = preview->framesDrawn();
    QTRY_VERIFY(preview->framesDrawn() > frames);
    QVERIFY(isWhite(preview->grab().toImage().pixel(20, 130)));
}

void LivePreviewTest::movingIntoAWindowReadsItsState()
{
    Host host(QSize(300, 140));
    QVERIFY(host.show());
    QTRY_VERIFY(host.preview->isTicking());

    // Into a minimised window: it stays paused until the window is shown normally.
    QWidget minimised;
    keepFocusElsewhere(minimised);
    minimised.resize(320, 160);
    minimised.showMinimized();
    QTest::qWait(50);
    host.preview->setParent(&minimised);
    // setParent() leaves a widget hidden, so it needs show() after every move. Without it the
    // preview would be paused merely for being hidden, and the check below would prove nothing
    // about the window's state.
    host.preview->show();
    // Nothing should happen here, so there is no condition to poll for; the wait gives a wrongly
    // started timer time to show itself.
    QTest::qWait(50);
    QVERIFY(!host.preview->isTicking());
    minimised.showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(&minimised));
    QTRY_VERIFY(host.preview->isTicking());

    // Into a window never shown: paused.
    QWidget unshown;
    host.preview->setParent(&unshown);
    host.preview->show();
    QTest::qWait(50);
    QVERIFY(!host.preview->isTicking());
    // Back into a shown window: running again.
    host.preview->setParent(&host.window);
    host.preview->show();
    QTRY_VERIFY(host.preview->isTicking());
}

void LivePreviewTest::destroyedWhileDrawingIsSafe()
{
    // Gone with an update pending.
    {
        Host host(QSize(300, 140));
        host.preview->setSubject(shippedSubject(QStringLiteral("spiral")));
        QVERIFY(host.show());
        QVERIFY(host.nextFrame());
        host.preview->update();
        delete host.preview;
        // Runs the event loop after the deletion, so that anything still queued for the preview
        // would be delivered now.
        QTest::qWait(50);
    }
    // Its window goes from inside a frame.
    {
        auto* window = new QWidget;
        keepFocusElsewhere(*window);
        window->resize(320, 160);
        auto* preview = new LivePreview(LivePreview::Role::stage, window);
        preview->setGeometry(10, 10, 300, 140);
        preview->setSubject(shippedSubject(QStringLiteral("sparks")));
        // Becomes null when the window is deleted, which lets the test wait for the deletion
        // without touching the object.
        QPointer<QWidget> watch(window);
        // deleteLater() puts the deletion off until control is back in the event loop, so the
        // frame that sent the signal can finish. Further frames before then may call it again,
        // which Qt allows.
        QObject::connect(preview, &LivePreview::frameDrawn, window, [window] { window->deleteLater(); });
        window->show();
        QTRY_VERIFY(!watch);
    }
    // Never shown: no context was ever made.
    {
        // Has neither parent nor window. Setting a subject must cope with that, and the destructor
        // must too, with nothing ever drawn.
        auto preview = std::make_unique<LivePreview>(LivePreview::Role::card);
        preview->setSubject(shippedSubject(QStringLiteral("spiral")));
        QCOMPARE(preview->framesDrawn(), 0);
    }
}

PREVIEW_TEST_MAIN(LivePreviewTest)
#include "tst_livepreview.moc"
