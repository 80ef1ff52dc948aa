// Cost of one aurora band frame at toolbar size (280 x 34 logical px at scale 2), rendered
// offscreen and read back, as the band does 20 times a second while animated. Run it where the
// desktop's GL is used (or under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 for software GL).

#include "Aurora/AuroraCurtain.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

AuroraParameters sharingDark(bool animated)
{
    return AuroraParameters{AuroraColors::fromBytes({200, 255, 225}, {40, 255, 130}, {170, 60, 255}),
                            animated, 0.31f, false, true};
}

void BM_AuroraFrame(benchmark::State& state)
{
    const float scale = float(state.range(0));
    const QSize pixels(qRound(280 * scale), qRound(34 * scale));
    AuroraRenderer& renderer = AuroraRenderer::shared();
    if (!renderer.ready()) {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    float time = 40.0f;
    for (auto _ : state) {
        QImage frame = renderer.render(sharingDark(true), time, scale, pixels);
        benchmark::DoNotOptimize(frame.constBits());
        time += 0.05f;
    }
    state.counters["frame_px"] = double(pixels.width()) * pixels.height();
}
BENCHMARK(BM_AuroraFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same maths on the CPU, per pixel, for comparison with the GPU path.
void BM_AuroraMathPerPixel(benchmark::State& state)
{
    const AuroraParameters p = sharingDark(true);
    float x = 0;
    for (auto _ : state) {
        auto v = AuroraMath::shade(p, 40.0f, 2.0f, 560.0f, 68.0f, x, 30.5f);
        benchmark::DoNotOptimize(v);
        x = x > 559.0f ? 0.0f : x + 1.0f;
    }
}
BENCHMARK(BM_AuroraMathPerPixel);

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
