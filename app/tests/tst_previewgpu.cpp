/*
 * Runs the preview renderer on a real OpenGL context and judges it by its counters and by the
 * pixels read back. A subject goes through pipeline(), which builds its program, finds it in the
 * cache or refuses it; the encode calls then draw into an offscreen target or leave it cleared.
 * The cases share one PreviewGPU, so the cache, the refusals and the build count carry over from
 * one to the next. Build counts are therefore compared with a value taken beforehand.
 */
#include "PreviewFixtures.h"

#include "Glimmet/Preview/PreviewGPU.h"

#include "kit/Preview/PreviewScene.h"
#include "kit/Preview/ShippedGlimmets.h"
#include "kit/Preview/StyleBlock.h"

#include <QTest>
#include <limits>

using namespace previewtest;
using Screen = kit::PreviewScene::Screen;

namespace {

// Paints every point it is run for, so the covered pixels show exactly which area was let through.
const QByteArray opaqueWhite = "vec4 main_(vec2 p) { return vec4(1.0); }\n";
const QSize targetSize(100, 60);

kit::PreviewScene::Drawing drawingWith(kit::PreviewScene::Scissor scissor)
{
    kit::PreviewScene::Drawing d;
    // Starts from a full list of zeros and sets just the entries these drawings need. A list of
    // another length would be refused, as the uniform cases show.
    d.zarp = QList<float>(kit::PreviewScene::floatCount, 0.0f);
    d.zarp[4] = 1;  // pixels per unit
    d.zarp[9] = float(targetSize.width());
    d.zarp[10] = float(targetSize.height());
    d.scissor = scissor;
    return d;
}

}  // namespace

class PreviewGPUTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyShippedProgramBuildsAndDraws_data();
    void everyShippedProgramBuildsAndDraws();
    void badSourceIsCompiledOnceThenRefused_data();
    void badSourceIsCompiledOnceThenRefused();
    void cacheIsEmptiedWholeAtTheLimit();
    void scissorIsHeldInsideTheTarget_data();
    void scissorIsHeldInsideTheTarget();
    void badUniformListsLeaveTheScreenCleared_data();
    void badUniformListsLeaveTheScreenCleared();
    void noSubjectClearsTheScreen();

private:
    QImage drawOnce(const PreviewSubject& subject, const kit::PreviewScene::Drawing& drawing);
};

void PreviewGPUTest::initTestCase()
{
    // A failure here makes Qt Test skip all the other cases, so a machine without a usable context
    // reports one clear reason.
    OffscreenTarget probe(targetSize);
    if (!probe.isReady())
        QFAIL("no OpenGL 3.3 core context: run under Xvfb with Mesa");
}

QImage PreviewGPUTest::drawOnce(const PreviewSubject& subject, const kit::PreviewScene::Drawing& drawing)
{
    // A new target for each call, so nothing from an earlier drawing can be read back. The image
    // is read before the target goes out of scope.
    OffscreenTarget target(targetSize);
    PreviewGPU::shared().encodeDrawing(target.target(), &subject, &drawing, 1.0, 0);
    return target.read();
}

void PreviewGPUTest::everyShippedProgramBuildsAndDraws_data()
{
    QTest::addColumn<QString>("glimmet");
    for (const kit::ShippedGlimmet& g : kit::shippedGlimmets())
        QTest::newRow(qPrintable(g.id)) << g.id;
}

void PreviewGPUTest::everyShippedProgramBuildsAndDraws()
{
    QFETCH(QString, glimmet);
    const auto subject = shippedSubject(glimmet);
    QVERIFY(subject);
    // The same 160 by 150 is given to the scene below. If they differed, the scissor could not be
    // compared with the image.
    OffscreenTarget target(QSize(160, 150));
    QVERIFY(target.isReady());
    // Zero stands for a program that could not be built; the refusal log then becomes the failure
    // message.
    QVERIFY2(PreviewGPU::shared().pipeline(*subject) != 0,
             qPrintable(PreviewGPU::shared().refusalLog(subject->id)));
    QVERIFY(!PreviewGPU::shared().isRefused(subject->id));

    // Right screen at the moment a thumbnail shows: effect pixels near the left edge, where the
    // pointer came in, and nothing outside the scene's scissor.
    const kit::PreviewScene scene(subject->program.window, kit::PreviewPath::forScreenWidth(160));
    const double time = scene.thumbnailTime();
    // Computed here only to learn the scissor. encodeScreen works from the same scene, time and
    // size, so its pixels must lie inside this rectangle.
    const auto drawing = scene.draw(Screen::right, time, subject->seed, 1.0, 160, 150);
    QVERIFY(drawing);
    PreviewGPU::shared().encodeScreen(target.target(), &*subject, scene, Screen::right, time, 1.0, 0);
    const QImage image = target.read();
    QVERIFY2(coveredPixels(image) > 40, qPrintable(QString::number(coveredPixels(image))));
    const auto& s = drawing->scissor;
    // The box around all drawn pixels is enough: if it lies within the scissor, so does every
    // pixel.
    QVERIFY(QRect(s.x, s.y, s.w, s.h).contains(coveredBox(image)));
}

void PreviewGPUTest::badSourceIsCompiledOnceThenRefused_data()
{
    QTest::addColumn<QByteArray>("body");
    // Three ways to fail: the entry function is absent, a semicolon is missing, or the entry
    // function returns a float where a vec4 is expected.
    QTest::newRow("no main_") << QByteArray("vec4 other(vec2 p) { return vec4(1.0); }\n");
    QTest::newRow("does not compile") << QByteArray("vec4 main_(vec2 p) { return vec4(1.0) }\n");
    QTest::newRow("wrong signature") << QByteArray("float main_(vec2 p) { return 1.0; }\n");
}

void PreviewGPUTest::badSourceIsCompiledOnceThenRefused()
{
    QFETCH(QByteArray, body);
    OffscreenTarget target(targetSize);
    // The row's tag is part of the id, so each row starts with a subject that hasn't been refused
    // yet.
    const PreviewSubject bad = customSubject(QStringLiteral("bad-%1").arg(QTest::currentDataTag()), body);
    PreviewGPU& gpu = PreviewGPU::shared();
    const int before = gpu.builds();
    QCOMPARE(gpu.pipeline(bad), GLuint(0));
    // A failed attempt counts as a build too, so the count tells whether the source was tried
    // again.
    QCOMPARE(gpu.builds(), before + 1);
    QVERIFY(gpu.isRefused(bad.id));
    // The compiler's or linker's words are kept, not dropped.
    QVERIFY(!gpu.refusalLog(bad.id).trimmed().isEmpty());
    // Asking again is answered from the remembered refusal: still zero, and no further build.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(gpu.pipeline(bad), GLuint(0));
    QCOMPARE(gpu.builds(), before + 1);
    // The screen is only cleared.
    gpu.encodeDrawing(target.target(), &bad, nullptr, 1.0, 0);
    // The scissor covers the whole target, so a cleared screen is due to the refusal and not to
    // clipping.
    const kit::PreviewScene::Drawing d = drawingWith({0, 0, 100, 60});
    gpu.encodeDrawing(target.target(), &bad, &d, 1.0, 0);
    QCOMPARE(coveredPixels(target.read(), 1), 0);
    QCOMPARE(gpu.builds(), before + 1);
}

void PreviewGPUTest::cacheIsEmptiedWholeAtTheLimit()
{
    OffscreenTarget target(targetSize);
    PreviewGPU& gpu = PreviewGPU::shared();
    QList<PreviewSubject> subjects;
    // The bound is inclusive, giving one subject more than the cache holds.
    for (int i = 0; i <= PreviewGPU::cacheLimit; ++i)
        subjects << customSubject(QStringLiteral("cache-%1").arg(i), opaqueWhite);
    // Fill from empty: whatever an earlier case left is emptied by going past the limit once.
    for (const PreviewSubject& s : subjects)
        QVERIFY(gpu.pipeline(s) != 0);
    // After the first pass the last subject is cached, perhaps with some before it, depending on
    // how full the cache was at the start. Asking for subjects 1 to cacheLimit - 1 builds those
    // still absent and fills the cache exactly, with subject 0 left out.
    for (const PreviewSubject& s : subjects.mid(1, PreviewGPU::cacheLimit - 1))
        QVERIFY(gpu.pipeline(s) != 0);
    QCOMPARE(gpu.cachedCount(), PreviewGPU::cacheLimit);

    const int before = gpu.builds();
    QVERIFY(gpu.pipeline(subjects.first()) != 0);  // the 49th distinct program now
    QCOMPARE(gpu.builds(), before + 1);
    // Dropping only the oldest program would leave the count at the limit. A count of 1 shows that
    // everything went before the new one was stored.
    QCOMPARE(gpu.cachedCount(), 1);
    // Any of the others is built again.
    QVERIFY(gpu.pipeline(subjects[5]) != 0);
    QCOMPARE(gpu.builds(), before + 2);
    QCOMPARE(gpu.cachedCount(), 2);
    // And what is cached draws.
    const kit::PreviewScene::Drawing d = drawingWith({0, 0, 100, 60});
    // Subject 5 was built after the emptying, so this also shows that a rebuilt program still
    // works.
    gpu.encodeDrawing(target.target(), &subjects[5], &d, 1.0, 0);
    QCOMPARE(coveredPixels(target.read()), 100 * 60);
}

void PreviewGPUTest::scissorIsHeldInsideTheTarget_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QRect>("drawn");  // top-left origin; empty: nothing drawn
    QTest::newRow("inside") << 10 << 5 << 30 << 20 << QRect(10, 5, 30, 20);
    // OpenGL counts rows from the bottom. Without a flip this square would appear at y = 50.
    QTest::newRow("top left of the target") << 0 << 0 << 10 << 10 << QRect(0, 0, 10, 10);
    // Spans -50 to 50, of which 0 to 50 lies on the target. The width shrinks with the cut; moving
    // x to 0 and keeping 100 would fill the whole row.
    QTest::newRow("half out to the left") << -50 << 10 << 100 << 20 << QRect(0, 10, 50, 20);
    // The right edge 120 is cut to 100 and the bottom edge 90 to 60, leaving 20 by 10.
    QTest::newRow("half out at the bottom right") << 80 << 50 << 40 << 40 << QRect(80, 50, 20, 10);
    QTest::newRow("zero width") << 10 << 10 << 0 << 20 << QRect();
    QTest::newRow("zero height") << 10 << 10 << 20 << 0 << QRect();
    QTest::newRow("negative size") << 10 << 10 << -5 << 20 << QRect();
    QTest::newRow("wholly outside") << 120 << 10 << 30 << 20 << QRect();
    // The sum of x and width doesn't fit an int, so the right edge has to be worked out in a wider
    // type or bounded first.
    QTest::newRow("edges that overflow")
        << std::numeric_limits<int>::max() - 1 << 0 << std::numeric_limits<int>::max() << 10 << QRect();
    // The lowest int plus the highest is -1, so the rectangle ends just left of the target and
    // nothing is drawn.
    QTest::newRow("from far left past the target")
        << std::numeric_limits<int>::min() << 0 << std::numeric_limits<int>::max() << 60 << QRect();
}

void PreviewGPUTest::scissorIsHeldInsideTheTarget()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QRect, drawn);
    const PreviewSubject white = customSubject(QStringLiteral("white"), opaqueWhite);
    const QImage image = drawOnce(white, drawingWith({x, y, w, h}));
    // Box and count together prove a solid fill, since a box alone would not reveal holes. A
    // default QRect has width and height 0, so its rows expect no pixels.
    QCOMPARE(coveredBox(image), drawn);
    QCOMPARE(coveredPixels(image), drawn.width() * drawn.height());
}

void PreviewGPUTest::badUniformListsLeaveTheScreenCleared_data()
{
    QTest::addColumn<int>("zarpCount");
    QTest::addColumn<int>("sliders");
    QTest::addColumn<float>("poison");
    QTest::addColumn<bool>("draws");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("as bound") << 16 << 0 << 0.0f << true;
    // Two rows below maxRows still draw and maxRows itself does not, so the sliders are not the
    // only rows counted against the bound.
    QTest::newRow("style rows up to their bound") << 16 << kit::StyleBlock::maxRows - 2 << 0.0f << true;
    QTest::newRow("style rows past their bound") << 16 << kit::StyleBlock::maxRows << 0.0f << false;
    QTest::newRow("scene floats short") << 15 << 0 << 0.0f << false;
    QTest::newRow("scene floats long") << 17 << 0 << 0.0f << false;
    QTest::newRow("no scene floats") << 0 << 0 << 0.0f << false;
    QTest::newRow("scene float not a number") << 16 << 0 << nan << false;
    QTest::newRow("scene float infinite") << 16 << 0 << std::numeric_limits<float>::infinity() << false;
}

void PreviewGPUTest::badUniformListsLeaveTheScreenCleared()
{
    QFETCH(int, zarpCount);
    QFETCH(int, sliders);
    QFETCH(float, poison);
    QFETCH(bool, draws);
    // Programs are remembered by id, so each slider count gets its own name.
    PreviewSubject subject = customSubject(QStringLiteral("white-%1").arg(sliders), opaqueWhite);
    for (int i = 0; i < sliders; ++i)
        subject.program.sliders << kit::GlimmetSlider{QStringLiteral("s%1").arg(i), {}, {}, 0, 1, 0.5};
    // The id carries the slider declaration as well and is kept in step with the program.
    subject.id.declaration.sliders = subject.program.sliders;
    kit::PreviewScene::Drawing d = drawingWith({0, 0, 100, 60});
    // Cuts the list or extends it with zeros, so in the length rows only the length is wrong.
    d.zarp.resize(zarpCount);
    // The short list of the empty row has no entry 3 to change. Adding 0 leaves the value alone,
    // while adding NaN or infinity makes it NaN or infinite.
    if (zarpCount > 3)
        d.zarp[3] += poison;
    const QImage image = drawOnce(subject, d);
    QCOMPARE(coveredPixels(image), draws ? 100 * 60 : 0);
}

void PreviewGPUTest::noSubjectClearsTheScreen()
{
    OffscreenTarget target(targetSize);
    const PreviewSubject white = customSubject(QStringLiteral("white"), opaqueWhite);
    const kit::PreviewScene::Drawing d = drawingWith({0, 0, 100, 60});
    // Fills the target first. Without this, an untouched target would look the same as a cleared
    // one.
    PreviewGPU::shared().encodeDrawing(target.target(), &white, &d, 1.0, 0);
    QCOMPARE(coveredPixels(target.read()), 100 * 60);
    const kit::PreviewScene scene(kit::PreviewWindow::defaults(), kit::PreviewPath::forScreenWidth(100));
    // The same target is used again with no subject, and the white pixels must be gone.
    PreviewGPU::shared().encodeScreen(target.target(), nullptr, scene, Screen::left, scene.crossingTime(),
                                      1.0, 0);
    QCOMPARE(coveredPixels(target.read(), 1), 0);
}

PREVIEW_TEST_MAIN(PreviewGPUTest)
#include "tst_previewgpu.moc"
