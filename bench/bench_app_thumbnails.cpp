// Time to render 160 card thumbnails at display scale 2 (two 164 x 160 pixel screens each),
// one after another as the cache does, from requests to the last picture stored. Run under
// xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer.

#include "PreviewBenchSubjects.h"

#include "Glimmet/Preview/PreviewGPU.h"
#include "Glimmet/Preview/PreviewThumbnails.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <benchmark/benchmark.h>

namespace {

void BM_Thumbnails(benchmark::State& state)
{
    const QList<PreviewSubject> shipped = shippedPreviewSubjects();
    if (shipped.isEmpty()) {
        state.SkipWithError("no shipped programs");
        return;
    }
    // 160 distinct pictures: the shipped glimmets, each with several style values.
    QList<PreviewSubject> subjects;
    for (int i = 0; i < PreviewThumbnails::capacity; ++i) {
        PreviewSubject s = shipped[i % shipped.size()];
        const kit::GlimmetSlider& first = s.program.sliders.first();
        s.style[first.id] = first.min + (first.max - first.min) * (i / shipped.size()) / 40.0;
        subjects << s;
    }
    int stored = 0;
    qint64 totalNs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        PreviewThumbnails thumbnails;
        QEventLoop loop;
        int finished = 0;
        QObject::connect(&thumbnails, &PreviewThumbnails::renderFinished, &loop, [&] {
            if (++finished == int(subjects.size()))
                loop.quit();
        });
        for (const PreviewSubject& s : subjects)
            thumbnails.request(s, 2);
        loop.exec();
        totalNs += clock.nsecsElapsed();
        stored = int(thumbnails.order().size());
    }
    state.counters["pictures"] = stored;
    state.counters["per_picture_ms"] = double(totalNs) / 1e6 / double(state.iterations() * subjects.size());
    if (stored != int(subjects.size()))
        state.SkipWithError("not every thumbnail was stored");
}
BENCHMARK(BM_Thumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
