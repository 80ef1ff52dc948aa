// The glimmet grid with 300 glimmets, timed as the user waits for it: building it until it has
// drawn, one search keystroke until the grid has drawn again, and a catalogue push from the
// line the node sends (decoded and applied) until the grid has drawn again. The shipped
// glimmets come first, so the first row's cards have loaded preview programs and thumbnails.
// Run under xvfb-run (LIBGL_ALWAYS_SOFTWARE=1).

#include "Glimmet/GlimmetGrid.h"
#include "Glimmet/PickerFocus.h"
#include "Glimmet/Preview/PreviewGPU.h"
#include "Glimmet/Preview/PreviewThumbnails.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "kit/Link/ListMemo.h"
#include "kit/Link/NodeStore.h"
#include "kit/Link/Protocol.h"
#include "kit/Preview/PreviewPrograms.h"
#include "kit/Preview/ShippedGlimmets.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

kit::GlimmetCatalogueState catalogue(int count, int favourites)
{
    kit::GlimmetCatalogueState c;
    c.status = kit::GlimmetCatalogueStatus::ready;
    for (const kit::ShippedGlimmet& shipped : kit::shippedGlimmets())
        c.glimmets.append(kit::CatalogueGlimmet{shipped.id, shipped.name, shipped.declaration, {}});
    // The rest declare what the first shipped one does, under ids that have no program.
    const kit::GlimmetDeclaration declared = kit::shippedGlimmets().first().declaration;
    for (int i = int(c.glimmets.size()); i < count; ++i) {
        kit::CatalogueGlimmet g;
        g.id = QStringLiteral("g%1").arg(i, 3, 10, QLatin1Char('0'));
        g.name = QStringLiteral("Glimmet %1").arg(i, 3, 10, QLatin1Char('0'));
        g.declaration = declared;
        g.declaration.builtin = false;
        c.glimmets.append(g);
    }
    for (int i = 0; i < favourites; ++i)
        c.favourites.append(c.glimmets.at(i * 7 % count).id);
    c.chosenID = c.glimmets.first().id;
    return c;
}

// The line the node sends for a catalogue, without its newline.
QByteArray pushLine(const kit::GlimmetCatalogueState& c)
{
    kit::protocol::StatePush push;
    push.full = false;
    push.slices.values.catalogue = c;
    push.slices.present = {QStringLiteral("catalogue")};
    return kit::protocol::serialize(push).chopped(1);
}

struct Page {
    kit::NodeStore store{kit::ReconnectPolicy{}};
    kit::PreviewPrograms programs{store};
    PreviewThumbnails thumbnails;
    QWidget window;
    PickerFocus focus{&window};
    std::unique_ptr<kit::GlimmetPickerModel> model;

    Page()
    {
        setCatalogue(catalogue(300, 12));
        model = std::make_unique<kit::GlimmetPickerModel>(store, std::chrono::milliseconds(250));
        // The pointer rests elsewhere, as on the sidebar after the tab's click: no card plays.
        QCursor::setPos(window.screen()->geometry().bottomRight());
        window.setGeometry(0, 0, 700, 600);
        window.show();
        // One grid first, so the shipped programs load and their thumbnails are in the cache.
        GlimmetGrid* grid = makeGrid();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 3000 && !thumbnailsReady(grid))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        delete grid;
        QCoreApplication::processEvents();
    }
    bool thumbnailsReady(GlimmetGrid* grid) const
    {
        int ready = 0;
        for (GlimmetCard* card : grid->builtCards()) {
            const auto& subject = card->inputs().subject;
            if (subject && thumbnails.picture(*subject, card->devicePixelRatioF()))
                ++ready;
        }
        return ready == int(kit::shippedGlimmets().size());
    }
    void setCatalogue(kit::GlimmetCatalogueState c)
    {
        kit::NodeSlices slices = store.slices();
        slices.catalogue = std::move(c);
        store.bindableSlices().setValue(slices);
    }
    GlimmetGrid* makeGrid()
    {
        auto* grid = new GlimmetGrid(*model, programs, thumbnails, focus, &window);
        grid->setGeometry(0, 0, 700, 600);
        grid->setPicker(model->picker());
        grid->show();
        return grid;
    }
};

void drawNow(QWidget* widget)
{
    widget->repaint();
    QCoreApplication::processEvents();
}

void BM_BuildAndLayOut300(benchmark::State& state)
{
    Page page;
    for (auto _ : state) {
        GlimmetGrid* grid = page.makeGrid();
        drawNow(grid);
        benchmark::DoNotOptimize(grid->builtCards().size());
        state.PauseTiming();
        delete grid;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildAndLayOut300)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state)
{
    Page page;
    GlimmetGrid* grid = page.makeGrid();
    const QStringList typed{QStringLiteral("G"),         QStringLiteral("Gl"),         QStringLiteral("Gli"),
                            QStringLiteral("Glimmet 1"), QStringLiteral("Glimmet 12"), QString()};
    qsizetype i = 0;
    for (auto _ : state) {
        grid->setSearch(typed.at(i++ % typed.size()));
        drawNow(grid);
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// From the node's line to the repainted grid: decode, apply to the store, settle, draw.
void BM_PushToRepaintedGrid(benchmark::State& state)
{
    Page page;
    GlimmetGrid* grid = page.makeGrid();
    QObject::connect(page.model.get(), &kit::GlimmetPickerModel::pickerChanged, grid,
                     [&page, grid] { grid->setPicker(page.model->picker()); });
    // A favourite more or less, as a star does.
    const QByteArray lines[2] = {pushLine(catalogue(300, 12)), pushLine(catalogue(300, 13))};
    // What the connection remembers of the pushes it read, as it does.
    kit::json::SliceMemo memo;
    int round = 0;
    for (auto _ : state) {
        const auto push = std::get<kit::protocol::StatePush>(kit::protocol::parse(lines[round++ % 2], &memo));
        kit::NodeSlices slices = page.store.slices();
        push.slices.applyTo(slices);
        page.store.bindableSlices().setValue(slices);
        page.model->settle();
        drawNow(grid);
    }
    state.counters["lineBytes"] = double(lines[0].size());
}
BENCHMARK(BM_PushToRepaintedGrid)->Unit(benchmark::kMillisecond);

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
