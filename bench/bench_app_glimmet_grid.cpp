// The glimmet grid with 300 glimmets: building and laying it out, one search keystroke, and a
// catalogue push until the grid has drawn again. Run under xvfb-run (LIBGL_ALWAYS_SOFTWARE=1).

#include "Glimmet/GlimmetGrid.h"
#include "Glimmet/PickerFocus.h"
#include "Glimmet/Preview/PreviewThumbnails.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "kit/Link/NodeStore.h"
#include "kit/Preview/PreviewPrograms.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {

kit::GlimmetCatalogueState catalogue(int count, int favourites)
{
    kit::GlimmetCatalogueState c;
    c.status = kit::GlimmetCatalogueStatus::ready;
    for (int i = 0; i < count; ++i) {
        kit::CatalogueGlimmet g;
        g.id = QStringLiteral("g%1").arg(i, 3, 10, QLatin1Char('0'));
        g.name = QStringLiteral("Glimmet %1").arg(i, 3, 10, QLatin1Char('0'));
        g.declaration.builtin = false;
        g.declaration.sliders = {
            kit::GlimmetSlider{QStringLiteral("size"), QStringLiteral("Size"), QString(), 10, 90, 40}};
        g.declaration.colorSlots = {kit::GlimmetSlot{QStringLiteral("glow"), QStringLiteral("Glow")}};
        g.declaration.palettes = {
            kit::DeclaredPalette{QStringLiteral("Default"), {{QStringLiteral("glow"), kit::RGB8{1, 2, 3}}}}};
        c.glimmets.append(g);
        if (i < favourites)
            c.favourites.append(g.id);
    }
    c.chosenID = c.glimmets.first().id;
    return c;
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
        window.resize(700, 600);
        window.show();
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

void BM_PushToRepaintedGrid(benchmark::State& state)
{
    Page page;
    GlimmetGrid* grid = page.makeGrid();
    QObject::connect(page.model.get(), &kit::GlimmetPickerModel::pickerChanged, grid,
                     [&page, grid] { grid->setPicker(page.model->picker()); });
    int round = 0;
    for (auto _ : state) {
        // A favourite more or less, as a star does.
        kit::GlimmetCatalogueState c = catalogue(300, 12 + (round++ % 2));
        page.setCatalogue(std::move(c));
        page.model->settle();
        drawNow(grid);
    }
}
BENCHMARK(BM_PushToRepaintedGrid)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
