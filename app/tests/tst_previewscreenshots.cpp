/*
 * Draws each shipped glimmet in two ways and saves the pictures for a person to judge, with a
 * count of distinct colours as the one automatic check on the image. Both tests take a row per
 * glimmet and derive their moments from a PreviewScene built with the layout's screen width. The
 * live test steps a LivePreview through one loop by a hand-set clock and stacks the grabbed frames
 * into a sheet. The thumbnail test asks the cache for its two screen pictures, then paints
 * backdrop, screens and pointer itself in that order.
 */
#include "Screenshots.h"
#include "PreviewFixtures.h"

#include "Glimmet/Preview/LivePreview.h"
#include "Glimmet/Preview/PreviewThumbnails.h"
#include "Glimmet/Preview/SceneBackdrop.h"
#include "Glimmet/Preview/SceneLayout.h"
#include "Glimmet/Preview/ScenePointer.h"

#include "kit/Preview/ShippedGlimmets.h"

#include <QPainter>
#include <QSet>
#include <QTest>

using namespace previewtest;

using namespace apptest;

namespace {

// The frames stacked top to bottom, a thin rule between them.
QImage stack(const QList<QImage>& frames)
{
    // The two extra pixels under each frame are left white and form the rule, the last frame
    // included: five frames 140 pixels high give a sheet of 5 × 142 = 710.
    int height = 0;
    int width = 0;
    for (const QImage& f : frames) {
        height += f.height() + 2;
        width = std::max(width, f.width());
    }
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter painter(&out);
    int y = 0;
    for (const QImage& f : frames) {
        painter.drawImage(0, y, f);
        y += f.height() + 2;
    }
    return out;
}

}  // namespace

// Pictures of every shipped glimmet for a person to look at: live stage frames through one
// loop and the thumbnail as a card shows it.
class PreviewScreenshotsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void liveFrames_data();
    void liveFrames();
    void thumbnails_data();
    void thumbnails();
};

void PreviewScreenshotsTest::liveFrames_data()
{
    QTest::addColumn<QString>("glimmet");
    for (const kit::ShippedGlimmet& g : kit::shippedGlimmets())
        QTest::newRow(qPrintable(g.id)) << g.id;
}

void PreviewScreenshotsTest::liveFrames()
{
    QFETCH(QString, glimmet);
    const auto subject = shippedSubject(glimmet, 0.42);
    QVERIFY(subject);
    QWidget window;
    keepFocusElsewhere(window);
    window.resize(700, 160);
    LivePreview preview(LivePreview::Role::card, &window);
    preview.setGeometry(10, 10, 680, 140);
    double now = 500;
    // The preview reads its time from this variable, so a plain assignment to now moves the scene.
    preview.setClock([&] { return now; });
    preview.setSubject(subject);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(preview.framesDrawn() > 0);

    const SceneLayout layout = SceneLayout::of(QSizeF(680, 140));
    const kit::PreviewScene scene(subject->program.window,
                                  kit::PreviewPath::forScreenWidth(layout.screenWidthUnits()));
    const kit::PreviewWindow w = scene.window();
    const double c = scene.crossingTime();
    // Read only after the first frame has been drawn, since the moments below are offsets from the
    // start of a timeline already under way.
    const double start = preview.timeline().start;
    QList<QImage> frames;
    // From the lead before the crossing to nine tenths of the duration after it. The third entry
    // is the thumbnail moment, which the colour check below picks as frames[2], so the order
    // matters.
    for (double t : {c - w.lead, c + 0.1 * w.duration, scene.thumbnailTime(), c + 0.6 * w.duration,
                     c + 0.9 * w.duration}) {
        now = start + t;
        // The count is taken after the clock has moved, so the wait ends on a frame drawn for the
        // new time. Without it the grab could show the previous moment again.
        const int before = preview.framesDrawn();
        QTRY_VERIFY(preview.framesDrawn() > before);
        frames << preview.grab().toImage();
    }
    const QImage sheet = stack(frames);
    saveShot(sheet, QStringLiteral("preview-live-%1").arg(glimmet));
    QVERIFY(distinctColours(frames[2], 2) > 60);
}

void PreviewScreenshotsTest::thumbnails_data() { liveFrames_data(); }

void PreviewScreenshotsTest::thumbnails()
{
    QFETCH(QString, glimmet);
    const auto subject = shippedSubject(glimmet, 0.42);
    QVERIFY(subject);
    PreviewThumbnails cache;
    const double scale = 2;
    cache.request(*subject, scale);
    QTRY_VERIFY(cache.picture(*subject, scale));
    const auto picture = cache.picture(*subject, scale);

    // As a card lays it out: two 82 × 80 screens a gap apart over the backdrop, and the
    // pointer where the scene has it at the thumbnail moment.
    const SceneLayout layout = SceneLayout::of(QSizeF(2 * 82 + 4, 80));
    QImage card(QSize(int(layout.width * scale), int(layout.height * scale)),
                QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, painting is in layout units while the image keeps its full pixels: a
    // layout 168 wide fills 336 pixels at scale 2.
    card.setDevicePixelRatio(scale);
    QPainter painter(&card);
    SceneBackdrop::paint(painter, QRectF(0, 0, layout.width, layout.height));
    painter.drawImage(layout.screen(kit::PreviewScene::Screen::left), picture->left);
    painter.drawImage(layout.screen(kit::PreviewScene::Screen::right), picture->right);
    const kit::PreviewScene scene(subject->program.window,
                                  kit::PreviewPath::forScreenWidth(layout.screenWidthUnits()));
    ScenePointer::paint(painter, layout.tip(scene.pointer(scene.thumbnailTime())), layout.zoom);
    // The painter has to let go of the image before it is saved and its colours are counted.
    painter.end();
    saveShot(card, QStringLiteral("preview-thumbnail-%1").arg(glimmet));
    QVERIFY(distinctColours(card, 2) > 60);
}

PREVIEW_TEST_MAIN(PreviewScreenshotsTest)
#include "tst_previewscreenshots.moc"
