// Cost of one live move of a screen among 100 (snapping, the new layout and its change
// notification), as the canvas calls it on every pointer event of a drag.

#include "StillArrangementNode.h"
#include "kit/Arrangement/ArrangementEditor.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace kit;

namespace {

ArrangementState hundredScreens()
{
    ArrangementState state;
    for (int m = 0; m < 25; ++m) {
        const QString member = QStringLiteral("m%1").arg(m);
        state.members.append(ArrangementMember{NodeID{member}, member, DeviceAvailability::available});
        for (int s = 0; s < 4; ++s) {
            ArrangedScreen a;
            a.screen.id = ScreenID{QStringLiteral("s%1-%2").arg(m).arg(s)};
            a.screen.deviceID = NodeID{member};
            a.screen.frame = QRectF((m % 5) * 2000.0 + s * 500, (m / 5) * 400.0, 500, 300);
            state.screens.append(a);
        }
    }
    return state;
}

void BM_Move(benchmark::State& state)
{
    ArrangementEditor editor(std::make_unique<StillArrangementNode>(hundredScreens()),
                             std::chrono::seconds(1), systemClock());
    editor.begin(DragSubject::screen(ScreenID{QStringLiteral("s12-1")}));
    double t = 0;
    for (auto _ : state) {
        t += 0.7;
        editor.move(Point{t, t * 0.3}, QRectF(-1000, -1000, 12000, 4000), 0.1);
        benchmark::DoNotOptimize(editor.layout());
    }
}
BENCHMARK(BM_Move)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
