// Cost of one two-screen live preview frame for each shipped glimmet, in the middle of its
// effect. BM_PreviewFrame: both screens drawn by the preview GPU and finished, at stage size
// (680 x 140 points, scale 1 and 2). BM_LiveFrame: the whole frame a user waits for, a shown
// live preview repainted (screens drawn and read back, backdrop, pointer, the widget painted
// into its window and flushed to the display), at stage and card size. Run under xvfb-run with
// LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer.

#include "PreviewBenchSubjects.h"

#include "Glimmet/Preview/LivePreview.h"
#include "Glimmet/Preview/PreviewGPU.h"
#include "Glimmet/Preview/SceneLayout.h"

#include <QApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

QList<PreviewSubject>& subjects()
{
    static QList<PreviewSubject> all = shippedPreviewSubjects();
    return all;
}

void BM_PreviewFrame(benchmark::State& state)
{
    const PreviewSubject& subject = subjects().at(state.range(0));
    const double scale = double(state.range(1));
    state.SetLabel(subject.id.glimmet.toStdString() + (scale > 1 ? " @2x" : " @1x"));

    QOpenGLContext context;
    context.setShareContext(QOpenGLContext::globalShareContext());
    context.setFormat(QSurfaceFormat::defaultFormat());
    QOffscreenSurface surface;
    if (!context.create()
        || (surface.setFormat(context.format()), surface.create(), !context.makeCurrent(&surface))) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const SceneLayout layout = SceneLayout::of(QSizeF(680, 140));
    const QSize pixels(int(std::lround(layout.screenWidth * scale)), int(std::lround(layout.height * scale)));
    QOpenGLFramebufferObject left(pixels, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);
    QOpenGLFramebufferObject right(pixels, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);
    PreviewGPU& gpu = PreviewGPU::shared();
    if (!gpu.pipeline(subject)) {
        state.SkipWithError("the program did not build");
        return;
    }
    const kit::PreviewScene scene(subject.program.window,
                                  kit::PreviewPath::forScreenWidth(layout.screenWidthUnits()));
    const double pixelScale = scale * layout.zoom;
    double time = scene.thumbnailTime();
    auto* gl = context.extraFunctions();
    for (auto _ : state) {
        gpu.encodeScreen({left.handle(), pixels}, &subject, scene, kit::PreviewScene::Screen::left, time,
                         pixelScale, 0);
        gpu.encodeScreen({right.handle(), pixels}, &subject, scene, kit::PreviewScene::Screen::right, time,
                         pixelScale, 0);
        gl->glFinish();
        time += 1e-4;  // the same moment, give or take, so each frame costs alike
    }
    context.doneCurrent();
}

void frameArguments(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < int(kit::shippedGlimmets().size()); ++i)
        for (int scale : {1, 2})
            b->Args({i, scale});
}
BENCHMARK(BM_PreviewFrame)->Apply(frameArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

// At the thumbnail's moment, where every glimmet draws.
void BM_LiveFrame(benchmark::State& state)
{
    const PreviewSubject& subject = subjects().at(state.range(0));
    const QSize size(int(state.range(1)), int(state.range(2)));
    state.SetLabel(subject.id.glimmet.toStdString() + (size.width() > 400 ? " stage" : " card"));
    QWidget window;
    window.resize(size + QSize(20, 20));
    LivePreview preview(LivePreview::Role::card, &window);
    preview.setGeometry(QRect(QPoint(10, 10), size));
    double now = 100;
    preview.setClock([&] { return now; });
    preview.setSubject(subject);
    window.show();
    while (preview.framesDrawn() == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const SceneLayout layout = SceneLayout::of(QSizeF(size));
    const kit::PreviewScene scene(subject.program.window,
                                  kit::PreviewPath::forScreenWidth(layout.screenWidthUnits()));
    double moment = preview.timeline().start + scene.thumbnailTime();
    for (auto _ : state) {
        now = moment;
        preview.repaint();
        moment += 1e-4;
    }
}

void liveArguments(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < int(kit::shippedGlimmets().size()); ++i) {
        b->Args({i, 680, 140});
        b->Args({i, 300, 140});
    }
}
BENCHMARK(BM_LiveFrame)->Apply(liveArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    PreviewGPU::prepareApplication();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
