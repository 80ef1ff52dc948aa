// Cost of one full paint of the arrangement canvas at 1200 × 800 points with 100 screens on 25
// members, with nothing selected and with a screen selected (its strong zones and walls).

#include "Arrangement/ArrangementCanvasRenderer.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace kit;

namespace {

// 25 members in a 5 × 5 grid, each with four screens side by side, so that many edges cross.
ArrangementLayout hundredScreens()
{
    ArrangementState state;
    for (int m = 0; m < 25; ++m) {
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
    return ArrangementLayout(state);
}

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
