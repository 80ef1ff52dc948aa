// Cost of painting the arrangement canvas at 1200 × 800 points: the renderer alone into an
// image with 100 screens on 25 members (nothing selected and a screen selected), and the real
// canvas widget as the user waits for it, with 100 and 1,000 screens: a whole repaint of an
// unchanged arrangement, a zoom step (pictures of every part stretched), the sharp paint once the
// zoom stops, and one step of a drag (the editor's move, the repaint of what changed and its flush).

#include "Arrangement/ArrangementCanvasRenderer.h"
#include "Arrangement/ArrangementCanvasState.h"
#include "Arrangement/ArrangementCanvasView.h"
#include "StillArrangementNode.h"
#include "kit/Arrangement/ArrangementEditor.h"
#include "kit/Link/Clock.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace kit;

namespace {

// Members in a grid five wide, each with four screens side by side, so that many edges cross.
ArrangementState screens(int members)
{
    ArrangementState state;
    for (int m = 0; m < members; ++m) {
        const QString member = QStringLiteral("m%1").arg(m);
        state.members.append(
            ArrangementMember{NodeID{member}, QStringLiteral("Member %1").arg(m),
                              m % 7 == 3 ? DeviceAvailability::offline : DeviceAvailability::available});
        const double x0 = (m % 5) * 2000.0;
        const double y0 = (m / 5) * 400.0;
        for (int s = 0; s < 4; ++s) {
            ArrangedScreen a;
            a.screen.id = ScreenID{QStringLiteral("s%1-%2").arg(m).arg(s)};
            a.screen.deviceID = NodeID{member};
            a.screen.frame = QRectF(x0 + s * 500, y0, 500, 300 + (s % 2) * 40);
            a.screen.geometry = ScreenGeometry{1920, 1080, s == 0};
            a.label = ScreenLabel::numbered(s + 1);
            a.disconnected = (m + s) % 11 == 0;
            state.screens.append(a);
        }
    }
    return state;
}

ArrangementLayout hundredScreens() { return ArrangementLayout(screens(25)); }

// The canvas widget on screen (the offscreen platform), fitted to its arrangement, counting
// its paints.
struct ShownCanvas {
    ArrangementEditor editor;
    ArrangementCanvasState canvasState;
    ArrangementCanvasView view;
    int paints = 0;

    explicit ShownCanvas(int screenCount)
        : editor(std::make_unique<StillArrangementNode>(screens(screenCount / 4)), std::chrono::seconds(1),
                 systemClock()),
          view(editor, canvasState)
    {
        view.resize(1200, 800);
        view.show();
        for (int i = 0; i < 200 && !(view.windowHandle() && view.windowHandle()->isExposed()); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        settle();
        idle();
        view.installEventFilter(&counter_);
        counter_.paints = &paints;
    }
    // Delivers the pending repaint: paint and flush.
    void settle() { QCoreApplication::processEvents(); }
    // Lets the canvas do what it does once idle, as between a user's gestures.
    void idle()
    {
        while (!view.settled()) {
            QThread::msleep(1);
            settle();
        }
    }

private:
    struct Counter : QObject {
        int* paints = nullptr;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && paints)
                ++*paints;
            return false;
        }
    } counter_;
};

void BM_CanvasRepaint(benchmark::State& state)
{
    ShownCanvas canvas(int(state.range(0)));
    for (auto _ : state) {
        canvas.view.update();
        canvas.settle();
    }
    state.counters["paints"] = benchmark::Counter(canvas.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CanvasRepaint)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Small steps one way until a limit, then back: never a zoom seen before.
void zoomStep(ArrangementCanvasState& canvasState, bool& in, double factor)
{
    const Viewport v = canvasState.viewport();
    const double zoom = v.scale / v.fitScale;
    if (zoom > 3.9 || zoom < 0.25)
        in = zoom < 1;
    canvasState.zoom(in ? factor : 1 / factor);
}

// A zoom step: every part changes size, so the canvas shows stretched pictures of its parts.
void BM_CanvasZoomStep(benchmark::State& state)
{
    ShownCanvas canvas(int(state.range(0)));
    bool in = true;
    for (auto _ : state) {
        zoomStep(canvas.canvasState, in, 1.003);
        canvas.settle();
    }
    state.counters["paints"] = benchmark::Counter(canvas.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CanvasZoomStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The sharp paint once a zoom has stopped (every part painted anew at its size), timed alone:
// a zoom step, then the wait for the canvas to paint again, of which only the pass of the event
// loop that paints counts; then the wait for it to make its pictures.
void BM_CanvasZoomSettles(benchmark::State& state)
{
    ShownCanvas canvas(int(state.range(0)));
    bool in = true;
    for (auto _ : state) {
        zoomStep(canvas.canvasState, in, 1.05);
        canvas.settle();
        const int stretched = canvas.paints;
        double seconds = 0;
        while (canvas.paints == stretched) {
            QThread::msleep(1);
            const auto start = std::chrono::steady_clock::now();
            canvas.settle();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.SetIterationTime(seconds);
        canvas.idle();
    }
}
BENCHMARK(BM_CanvasZoomSettles)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_CanvasDragStep(benchmark::State& state)
{
    ShownCanvas canvas(int(state.range(0)));
    const Viewport v = canvas.canvasState.viewport();
    canvas.editor.begin(DragSubject::screen(ScreenID{QStringLiteral("s12-1")}));
    canvas.settle();
    double t = 0;
    for (auto _ : state) {
        // One step that the user sees: pointer moves until the screen lands somewhere new
        // (snapping holds it in place for some), and that repaint.
        const int before = canvas.paints;
        for (int tries = 0; tries < 20 && canvas.paints == before; ++tries) {
            t += 1;
            const double d = (int(t) % 60) * 4.0 / v.scale;  // four points a move, back and forth
            canvas.editor.move(Point{d, d * 0.4}, v.visibleRect(QSizeF(canvas.view.size())), v.scale);
            canvas.settle();
        }
    }
    state.counters["paints"] = benchmark::Counter(canvas.paints, benchmark::Counter::kAvgIterations);
    canvas.editor.cancel();
}
BENCHMARK(BM_CanvasDragStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PaintCanvas(benchmark::State& state)
{
    const ArrangementLayout layout = hundredScreens();
    const QSizeF size(1200, 800);
    const Viewport viewport = *Viewport::fitting(layout.bounds(), size, 50);
    std::optional<ArrangementSelection> selection;
    if (state.range(0))
        selection = ArrangementSelection::screen(ScreenID{QStringLiteral("s12-1")});
    const CanvasPalette::Resolved colors = CanvasPalette::resolve(false, QColor(10, 100, 220));
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        ArrangementCanvasRenderer(layout, viewport, selection, ArrangementOrder{}, std::nullopt, std::nullopt,
                                  size)
            .draw(painter, colors);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(state.range(0) ? "a screen selected" : "nothing selected");
}
BENCHMARK(BM_PaintCanvas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The dot grid alone, the densest part of the picture.
void BM_DotGrid(benchmark::State& state)
{
    const ArrangementLayout layout = hundredScreens();
    const QSizeF size(1200, 800);
    const Viewport viewport = *Viewport::fitting(layout.bounds(), size, 50);
    const CanvasPalette::Resolved colors = CanvasPalette::resolve(false, QColor(10, 100, 220));
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        ArrangementCanvasRenderer(layout, viewport, std::nullopt, ArrangementOrder{}, std::nullopt,
                                  std::nullopt, size)
            .drawDotGrid(painter, colors);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DotGrid)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
