/*
 * Runs the previews with OpenGL held to 2.1 and checks that they degrade quietly. A live view with
 * a subject must look just like one without, and the thumbnail queue must finish its renders while
 * storing nothing. The limit comes from environment variables that main sets before the
 * application exists, and initTestCase skips the tests when the driver ignores them. Neither case
 * may mark the program as refused or stall later work.
 */
#include "PreviewFixtures.h"

#include "Glimmet/Preview/LivePreview.h"
#include "Glimmet/Preview/PreviewThumbnails.h"
#include "Glimmet/Preview/SceneLayout.h"

#include <QSignalSpy>
#include <QTest>

using namespace previewtest;

// Previews on a machine whose OpenGL stops short of 3.3 core: Mesa is told to offer 2.1 only.
class PreviewWithoutGL33Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void liveViewShowsBackdropAndPointer();
    void thumbnailsGiveNothingAndKeepGoing();
};

void PreviewWithoutGL33Test::initTestCase()
{
    QOpenGLContext probe;
    // The default format is what prepareApplication set up, so the probe asks for what the
    // previews would ask for.
    probe.setFormat(QSurfaceFormat::defaultFormat());
    // The version is read after creation, when format() tells what was really granted. Pairs
    // compare major first, so 2.1 is below 3.3 and 4.0 is not. A context that cannot be created at
    // all leaves the tests running.
    if (probe.create() && probe.format().version() >= qMakePair(3, 3))
        QSKIP("this OpenGL ignores Mesa's version override");
}

void PreviewWithoutGL33Test::liveViewShowsBackdropAndPointer()
{
    const auto spiral = shippedSubject(QStringLiteral("spiral"));
    QVERIFY(spiral);
    QWidget window;
    keepFocusElsewhere(window);
    window.resize(640, 160);
    double now = 50;
    LivePreview plain(LivePreview::Role::card, &window);
    LivePreview withSubject(LivePreview::Role::card, &window);
    plain.setGeometry(0, 0, 300, 140);
    withSubject.setGeometry(320, 0, 300, 140);
    // Both views read the same clock, so their pointers stand at the same place and the grabs can
    // be compared pixel by pixel.
    for (LivePreview* p : {&plain, &withSubject})
        p->setClock([&] { return now; });
    withSubject.setSubject(spiral);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(plain.framesDrawn() > 0 && withSubject.framesDrawn() > 0);
    // Moves to the moment when the effect would be on show. At a quieter time the two views could
    // match even with a working renderer.
    now += kit::PreviewScene(
               spiral->program.window,
               kit::PreviewPath::forScreenWidth(SceneLayout::of(QSizeF(300, 140)).screenWidthUnits()))
               .thumbnailTime();
    const int a = plain.framesDrawn();
    const int b = withSubject.framesDrawn();
    QTRY_VERIFY(plain.framesDrawn() > a && withSubject.framesDrawn() > b);
    const QImage backdrop = plain.grab().toImage();
    QCOMPARE(withSubject.grab().toImage(), backdrop);
    QVERIFY(!PreviewGPU::shared().isRefused(spiral->id));  // not the program's fault
    saveShot(backdrop, QStringLiteral("preview-without-gl33"));
}

void PreviewWithoutGL33Test::thumbnailsGiveNothingAndKeepGoing()
{
    PreviewThumbnails thumbnails;
    QSignalSpy renders(&thumbnails, &PreviewThumbnails::renderFinished);
    const auto spiral = shippedSubject(QStringLiteral("spiral"));
    const auto ripple = shippedSubject(QStringLiteral("ripple"));
    thumbnails.request(*spiral, 2);
    thumbnails.request(*ripple, 2);
    // Reaching two shows that the first render, which gave nothing, did not hold up the second.
    QTRY_COMPARE(renders.count(), 2);
    QVERIFY(!thumbnails.picture(*spiral, 2));
    QVERIFY(!thumbnails.picture(*ripple, 2));
    QVERIFY(thumbnails.order().isEmpty());
    QVERIFY(!thumbnails.isDrawing());
}

int main(int argc, char** argv)
{
    // Set before the application is built, because Mesa reads these when its driver starts up.
    // That is also why the file has a main of its own.
    qputenv("MESA_GL_VERSION_OVERRIDE", "2.1");
    qputenv("MESA_GLSL_VERSION_OVERRIDE", "120");
    PreviewGPU::prepareApplication();
    QApplication app(argc, argv);
    PreviewWithoutGL33Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewwithoutgl33.moc"
