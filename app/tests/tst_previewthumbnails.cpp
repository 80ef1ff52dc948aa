/*
 * Puts the thumbnail cache through its whole cycle: requests queue up, one render runs at a time
 * from the event loop, and a finished picture is stored under a key until capacity pushes the
 * oldest out. A test calls request, lets settle or a QTRY macro run events until the work is over,
 * then looks at picture, order and the two signals. renderFinished counts attempts and
 * picturesChanged counts stored results, which is how the tests tell a failure from a success.
 * Most tests use a trivial program so that many renders stay quick, while the shipped ones check
 * what is actually drawn.
 */
#include "PreviewFixtures.h"

#include "Glimmet/Preview/PreviewThumbnails.h"

#include "kit/Preview/ShippedGlimmets.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace previewtest;

namespace {

// Covers every point with the same weak, partly transparent colour, so a render costs next to
// nothing.
const QByteArray faint = "vec4 main_(vec2 p) { return vec4(0.2); }\n";

// Distinct subjects of one cheap program: only their style differs.
PreviewSubject numbered(int i)
{
    PreviewSubject s = customSubject(QStringLiteral("numbered"), faint);
    // The style is part of the cache key, so each number gets a picture of its own, and the number
    // can be read back from a stored key.
    s.style[QStringLiteral("n")] = i;
    return s;
}

bool settle(PreviewThumbnails& thumbnails)
{
    // Both conditions are needed: the item being drawn is no longer counted as waiting, so an
    // empty queue alone does not mean the work is done. Gives false after ten seconds.
    return QTest::qWaitFor([&] { return !thumbnails.isDrawing() && thumbnails.waitingCount() == 0; }, 10000);
}

}  // namespace

class PreviewThumbnailsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pictureSizes_data();
    void pictureSizes();
    void rendersOneAtATimeInOrder();
    void sameKeyWaitingRendersOnce();
    void keyBeingRenderedIsNotRenderedAgain();
    void subjectsSharingAKeyShareAPicture();
    void oldestStoredGoesFirst();
    void failedRenderDoesNotBlockTheQueue();
    void shippedThumbnailsShowTheEffect_data();
    void shippedThumbnailsShowTheEffect();
    void refusedProgramGivesClearPictures();
    void destroyedWhileRenderingIsSafe();
};

void PreviewThumbnailsTest::pictureSizes_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("1") << 1.0 << QSize(82, 80);
    QTest::newRow("2") << 2.0 << QSize(164, 160);
    QTest::newRow("1.5") << 1.5 << QSize(123, 120);
    // 82 × 1.25 = 102.5 becomes 103, while 80 × 1.25 is exactly 100.
    QTest::newRow("1.25 rounds halves away from zero") << 1.25 << QSize(103, 100);
}

void PreviewThumbnailsTest::pictureSizes()
{
    QFETCH(double, scale);
    QFETCH(QSize, pixels);
    QCOMPARE(PreviewThumbnails::pixelSize(scale), pixels);
    PreviewThumbnails thumbnails;
    const auto spiral = shippedSubject(QStringLiteral("spiral"));
    QVERIFY(spiral);
    thumbnails.request(*spiral, scale);
    // The picture is missing until the event loop has run the render, hence the retrying check
    // before it is dereferenced.
    QTRY_VERIFY(thumbnails.picture(*spiral, scale));
    const auto picture = thumbnails.picture(*spiral, scale);
    QCOMPARE(picture->left.size(), pixels);
    QCOMPARE(picture->right.size(), pixels);
    QVERIFY(picture->left.format() == QImage::Format_RGBA8888_Premultiplied);
    // Another scale is another picture.
    QVERIFY(!thumbnails.picture(*spiral, scale + 1));
}

void PreviewThumbnailsTest::rendersOneAtATimeInOrder()
{
    PreviewThumbnails thumbnails;
    QList<int> stored;
    // The newest key sits at the end of order(), so reading the last one at each signal records
    // the sequence in which pictures were stored.
    connect(&thumbnails, &PreviewThumbnails::picturesChanged, this,
            [&] { stored << int(thumbnails.order().last().style.value(QStringLiteral("n"))); });
    for (int i = 0; i < 5; ++i)
        thumbnails.request(numbered(i), 1);
    // Nothing is drawn inside the request itself.
    QVERIFY(thumbnails.isDrawing());
    // The first request is taken up at once and leaves the queue, so five requests leave four
    // waiting.
    QCOMPARE(thumbnails.waitingCount(), 4);
    QVERIFY(!thumbnails.picture(numbered(0), 1));
    QVERIFY(settle(thumbnails));
    QCOMPARE(stored, QList<int>({0, 1, 2, 3, 4}));
}

void PreviewThumbnailsTest::sameKeyWaitingRendersOnce()
{
    PreviewThumbnails thumbnails;
    QSignalSpy renders(&thumbnails, &PreviewThumbnails::renderFinished);
    thumbnails.request(numbered(1), 1);
    thumbnails.request(numbered(2), 1);
    thumbnails.request(numbered(2), 1);
    thumbnails.request(numbered(2), 1);
    // Number 1 is being drawn and the three requests for number 2 share one place in the queue,
    // which makes two renders in all.
    QCOMPARE(thumbnails.waitingCount(), 1);
    QVERIFY(settle(thumbnails));
    QCOMPARE(renders.count(), 2);
    // Stored: asking again renders nothing.
    thumbnails.request(numbered(2), 1);
    // A stored key must not even start a render, so this is checked before any event has run.
    QVERIFY(!thumbnails.isDrawing());
    QVERIFY(settle(thumbnails));
    QCOMPARE(renders.count(), 2);
}

void PreviewThumbnailsTest::keyBeingRenderedIsNotRenderedAgain()
{
    PreviewThumbnails thumbnails;
    QSignalSpy renders(&thumbnails, &PreviewThumbnails::renderFinished);
    thumbnails.request(numbered(7), 1);
    QVERIFY(thumbnails.isDrawing());
    thumbnails.request(numbered(7), 1);  // while it is being drawn
    // The key has already left the queue, so comparing against waiting keys alone would let it in
    // a second time.
    QCOMPARE(thumbnails.waitingCount(), 0);
    QVERIFY(settle(thumbnails));
    QCOMPARE(renders.count(), 1);
    QCOMPARE(thumbnails.order().size(), 1);
    QVERIFY(thumbnails.picture(numbered(7), 1));
}

void PreviewThumbnailsTest::subjectsSharingAKeyShareAPicture()
{
    PreviewThumbnails thumbnails;
    QSignalSpy renders(&thumbnails, &PreviewThumbnails::renderFinished);
    PreviewSubject first = numbered(3);
    first.palettes = {{{QStringLiteral("main"), kit::RGB8{255, 0, 0}}}};
    thumbnails.request(first, 2);
    QVERIFY(settle(thumbnails));

    // Neither the seed nor palettes after the first take part in the key, although both make the
    // subjects unequal. Changing them therefore finds the stored picture and starts nothing.
    PreviewSubject reseeded = first;
    reseeded.seed = 0.77;
    PreviewSubject morePalettes = first;
    morePalettes.palettes << kit::SlotColors{{QStringLiteral("main"), kit::RGB8{0, 0, 255}}};
    for (const PreviewSubject& s : {reseeded, morePalettes}) {
        QVERIFY(thumbnails.picture(s, 2));
        thumbnails.request(s, 2);
        QVERIFY(!thumbnails.isDrawing());
    }
    QCOMPARE(renders.count(), 1);

    // The first palette, the style, the program and the scale are each part of the key.
    PreviewSubject otherFirstPalette = first;
    otherFirstPalette.palettes[0][QStringLiteral("main")] = kit::RGB8{0, 255, 0};
    PreviewSubject otherStyle = first;
    otherStyle.style[QStringLiteral("n")] = 4;
    PreviewSubject otherProgram = first;
    // The source text is unchanged here; a different id is enough to make it another program.
    otherProgram.id.glimmet = QStringLiteral("numbered-too");
    for (const PreviewSubject& s : {otherFirstPalette, otherStyle, otherProgram})
        QVERIFY(!thumbnails.picture(s, 2));
    QVERIFY(!thumbnails.picture(first, 1));
}

void PreviewThumbnailsTest::oldestStoredGoesFirst()
{
    PreviewThumbnails thumbnails;
    QSignalSpy renders(&thumbnails, &PreviewThumbnails::renderFinished);
    // 82 × 0.1 = 8.2 and 80 × 0.1 = 8, both 8 once rounded.
    const double scale = 0.1;  // 8 × 8 pixels: many renders, quickly
    for (int i = 0; i < PreviewThumbnails::capacity; ++i)
        thumbnails.request(numbered(i), scale);
    QVERIFY(settle(thumbnails));
    QCOMPARE(thumbnails.order().size(), PreviewThumbnails::capacity);
    QVERIFY(thumbnails.picture(numbered(0), scale));

    thumbnails.request(numbered(PreviewThumbnails::capacity), scale);  // the 161st
    QVERIFY(settle(thumbnails));
    // One in, one out: the size stays at capacity, number 0 is gone and number 1 is now the
    // oldest.
    QCOMPARE(thumbnails.order().size(), PreviewThumbnails::capacity);
    QVERIFY(!thumbnails.picture(numbered(0), scale));
    QVERIFY(thumbnails.picture(numbered(1), scale));
    QVERIFY(thumbnails.picture(numbered(PreviewThumbnails::capacity), scale));

    // Asked for again, the evicted one is drawn anew and the next oldest goes.
    thumbnails.request(numbered(0), scale);
    QVERIFY(settle(thumbnails));
    QVERIFY(thumbnails.picture(numbered(0), scale));
    QVERIFY(!thumbnails.picture(numbered(1), scale));
    // 160 renders to fill the cache, one for the extra key and one for the evicted key: 162.
    QCOMPARE(renders.count(), PreviewThumbnails::capacity + 2);
    const QList<PreviewThumbnails::Key>& order = thumbnails.order();
    // A set drops duplicates, so equal sizes prove that no key is listed twice after the
    // evictions.
    QCOMPARE(QSet<PreviewThumbnails::Key>(order.cbegin(), order.cend()).size(), order.size());
}

void PreviewThumbnailsTest::failedRenderDoesNotBlockTheQueue()
{
    PreviewThumbnails thumbnails;
    QSignalSpy renders(&thumbnails, &PreviewThumbnails::renderFinished);
    QSignalSpy stored(&thumbnails, &PreviewThumbnails::picturesChanged);
    thumbnails.request(numbered(1), 0);  // no pixels: the render fails
    thumbnails.request(numbered(2), 1);
    QVERIFY(settle(thumbnails));
    // Both attempts finish, but only the second stores a picture. The failed key stays out of
    // order(), so it takes no room and a later request is free to try it again.
    QCOMPARE(renders.count(), 2);
    QCOMPARE(stored.count(), 1);
    QVERIFY(!thumbnails.picture(numbered(1), 0));
    QVERIFY(thumbnails.picture(numbered(2), 1));
    QCOMPARE(thumbnails.order().size(), 1);
    // Not retried by itself; a later request tries again.
    QTest::qWait(30);
    QCOMPARE(renders.count(), 2);
    thumbnails.request(numbered(1), 0);
    QVERIFY(settle(thumbnails));
    QCOMPARE(renders.count(), 3);
}

void PreviewThumbnailsTest::shippedThumbnailsShowTheEffect_data()
{
    QTest::addColumn<QString>("glimmet");
    for (const kit::ShippedGlimmet& g : kit::shippedGlimmets())
        QTest::newRow(qPrintable(g.id)) << g.id;
}

void PreviewThumbnailsTest::shippedThumbnailsShowTheEffect()
{
    QFETCH(QString, glimmet);
    const auto subject = shippedSubject(glimmet);
    QVERIFY(subject);
    PreviewThumbnails thumbnails;
    thumbnails.request(*subject, 2);
    QTRY_VERIFY(thumbnails.picture(*subject, 2));
    const auto picture = thumbnails.picture(*subject, 2);
    // The two screens are added up because the effect may lie mostly on one of them at this
    // moment.
    const int effect = coveredPixels(picture->left, 24) + coveredPixels(picture->right, 24);
    QVERIFY2(effect > 200, qPrintable(QString::number(effect)));
    // Drawn at the thumbnail moment of the card's path, only inside the scene's scissor.
    const kit::PreviewScene scene(subject->program.window,
                                  kit::PreviewPath{38.4375, 52.5, 230.625, 93, 153.75, 1});
    const QImage* images[2] = {&picture->left, &picture->right};
    const kit::PreviewScene::Screen screens[2] = {kit::PreviewScene::Screen::left,
                                                  kit::PreviewScene::Screen::right};
    for (int i = 0; i < 2; ++i) {
        const auto drawing =
            scene.draw(screens[i], scene.thumbnailTime(), subject->seed, 2 * 80.0 / 150, 164, 160);
        // No drawing for a screen leaves an empty rectangle, which contains nothing, so that
        // screen's picture has to be completely clear.
        const QRect allowed =
            drawing ? QRect(drawing->scissor.x, drawing->scissor.y, drawing->scissor.w, drawing->scissor.h)
                    : QRect();
        // An empty box passes first, since a picture without coverage has nothing that could lie
        // outside the scissor.
        QVERIFY(coveredBox(*images[i], 1).isEmpty() || allowed.contains(coveredBox(*images[i], 1)));
    }
}

void PreviewThumbnailsTest::refusedProgramGivesClearPictures()
{
    PreviewThumbnails thumbnails;
    const PreviewSubject bad =
        customSubject(QStringLiteral("refused-thumbnail"), "vec4 main_(vec2 p) { oops }\n");
    thumbnails.request(bad, 1);
    QVERIFY(settle(thumbnails));
    const auto picture = thumbnails.picture(bad, 1);
    // Unlike a failed render, a program that does not compile still gets a stored picture, only an
    // empty one. The refusal is remembered by id, which is why this id is used in no other test
    // here.
    QVERIFY(picture);
    QCOMPARE(coveredPixels(picture->left, 1) + coveredPixels(picture->right, 1), 0);
    QVERIFY(PreviewGPU::shared().isRefused(bad.id));
}

void PreviewThumbnailsTest::destroyedWhileRenderingIsSafe()
{
    // Before the render has started.
    {
        // Held by pointer so that the test picks the moment of destruction. No event has run since
        // the request, so the render is still only scheduled.
        auto thumbnails = std::make_unique<PreviewThumbnails>();
        thumbnails->request(numbered(1), 2);
        thumbnails.reset();
        // Runs the event loop for a while so that anything still scheduled for the destroyed
        // object would show itself now.
        QTest::qWait(20);
    }
    // With the render in flight and more waiting.
    for (int turns = 1; turns <= 4; ++turns) {
        auto thumbnails = std::make_unique<PreviewThumbnails>();
        const auto spiral = shippedSubject(QStringLiteral("spiral"));
        thumbnails->request(*spiral, 2);
        thumbnails->request(numbered(2), 2);
        for (int i = 0; i < turns; ++i)
            QCoreApplication::processEvents();
        thumbnails.reset();
        QTest::qWait(20);
    }
}

PREVIEW_TEST_MAIN(PreviewThumbnailsTest)
#include "tst_previewthumbnails.moc"
