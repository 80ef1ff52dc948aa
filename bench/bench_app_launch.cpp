// The application as a user meets it, each figure beside a bare Qt window holding one OpenGL
// widget measured in the same run: how long until the first full page (the node's state
// shown in the Group page's member rows) against the bare window's first frame; the idle CPU
// of each tab (the demo's sharing runs, so the toolbar's aurora animates; the Glimmet tab with
// its stage and one live card playing); the peak memory after visiting every tab, and what
// the Glimmet page leaves behind once left.
//
// Each measurement runs the real entry (Main::run) in a child process of this program against
// trevalo-node-sim on the demo scenario, with a driver that switches tabs and prints what it
// measured. Run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer.

#include "Glimmet/GlimmetCard.h"
#include "Glimmet/GlimmetTab.h"
#include "Glimmet/Preview/PreviewThumbnails.h"
#include "Group/MemberRow.h"
#include "Launch/Entry.h"
#include "Shell/MainView.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFile>
#include <QOpenGLWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// In the child.

// Milliseconds since this process was started, dynamic loading included.
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();  // field 22 of the whole line
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - startTicks / double(sysconf(_SC_CLK_TCK)))
           * 1000;
}

double statusMiB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void report(const QString& key, double value)
{
    std::printf("%s %.3f\n", qPrintable(key), value);
    std::fflush(stdout);
}

// Lets the event loop run, as the idle application would.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename Condition>
bool waitFor(Condition condition, int ms)
{
    for (int waited = 0; !condition(); waited += 20) {
        if (waited >= ms)
            return false;
        idle(20);
    }
    return true;
}

MainView* mainView()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* view = qobject_cast<MainView*>(w))
            return view;
    return nullptr;
}

QString childMode;

// Reports the first paint of a member row, that is the node's state on screen.
class FirstContent : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen && event->type() == QEvent::Paint && qobject_cast<MemberRow*>(watched)) {
            seen = true;
            // After this paint and its flush; a start-up measurement ends there.
            QTimer::singleShot(0, [] {
                report(QStringLiteral("first-content-ms"), msSinceProcessStart());
                if (childMode == QLatin1String("start"))
                    QCoreApplication::exit(0);
            });
        }
        return false;
    }
    bool seen = false;
};

void measureIdle(MainView* view, const QString& name)
{
    idle(1500);  // the page settles: pictures rendered, animations started
    const double cpu = cpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    idle(4000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    report(QStringLiteral("idle-cores-") + name, (cpuSeconds() - cpu) / seconds);
    Q_UNUSED(view);
}

bool hoverFirstCard(MainView* view)
{
    auto* page = qobject_cast<GlimmetTab*>(view->currentPage());
    if (!page)
        return false;
    const auto cards = page->findChildren<GlimmetCard*>();
    if (cards.isEmpty())
        return false;
    GlimmetCard* card = cards.first();
    QCursor::setPos(card->mapToGlobal(card->rect().center()));
    return waitFor([&] { return card->livePreview() != nullptr; }, 3000);
}

void awayFromTheWindow(MainView* view) { QCursor::setPos(view->mapToGlobal(QPoint(view->width() + 50, 5))); }

// Visits every tab as a person would and says what each costs.
void drive(const QString& mode)
{
    MainView* view = mainView();
    if (!view || !waitFor([&] { return !view->findChildren<MemberRow*>().isEmpty(); }, 15000)) {
        report(QStringLiteral("failed"), 1);
        QCoreApplication::exit(1);
        return;
    }
    awayFromTheWindow(view);
    const auto visit = [&](MainTab tab, const QString& name) {
        view->setTab(tab);
        if (mode == QLatin1String("idle"))
            measureIdle(view, name);
        else
            idle(1500);
    };
    visit(MainTab::group, QStringLiteral("group-before"));
    visit(MainTab::settings, QStringLiteral("settings-before"));
    report(QStringLiteral("rss-before-glimmet-mib"), statusMiB("VmRSS:"));
    view->setTab(MainTab::glimmet);
    auto* page = qobject_cast<GlimmetTab*>(view->currentPage());
    waitFor(
        [&] {
            return page && !page->thumbnails()->order().isEmpty() && !page->thumbnails()->isDrawing()
                   && page->thumbnails()->waitingCount() == 0;
        },
        10000);
    if (!hoverFirstCard(view))
        report(QStringLiteral("no-live-card"), 1);
    if (mode == QLatin1String("idle"))
        measureIdle(view, QStringLiteral("glimmet-live"));
    else
        idle(1500);
    report(QStringLiteral("rss-on-glimmet-mib"), statusMiB("VmRSS:"));
    awayFromTheWindow(view);
    visit(MainTab::arrangement, QStringLiteral("arrangement-after"));
    visit(MainTab::feedback, QStringLiteral("feedback-after"));
    visit(MainTab::settings, QStringLiteral("settings-after"));
    visit(MainTab::group, QStringLiteral("group-after"));
    report(QStringLiteral("rss-after-glimmet-mib"), statusMiB("VmRSS:"));
    report(QStringLiteral("peak-rss-mib"), statusMiB("VmHWM:"));
    QCoreApplication::exit(0);
}

FirstContent* firstContent = nullptr;

// Runs as the application object is made, before Main::run builds the window.
void installDriver()
{
    firstContent = new FirstContent;
    qApp->installEventFilter(firstContent);
    if (childMode != QLatin1String("start"))
        QTimer::singleShot(0, [] { drive(childMode); });
}

// A bare Qt window holding one OpenGL widget: its first frame, then its memory.
int bareWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(911, 660);
    auto* gl = new QOpenGLWidget(&window);
    gl->setGeometry(window.rect());
    QObject::connect(gl, &QOpenGLWidget::frameSwapped, &app, [] {
        static bool once = false;
        if (once)
            return;
        once = true;
        report(QStringLiteral("first-content-ms"), msSinceProcessStart());
        QTimer::singleShot(1500, [] {
            report(QStringLiteral("peak-rss-mib"), statusMiB("VmHWM:"));
            QCoreApplication::exit(0);
        });
    });
    window.show();
    return app.exec();
}

// ---------------------------------------------------------------------------------------------
// In the parent.

using Figures = std::map<std::string, double>;

// Runs this program as a child in the given mode (against a new simulated node for the app).
Figures runChild(const QString& mode)
{
    QTemporaryDir dir;
    QProcess sim;
    const QString socket = dir.filePath(QStringLiteral("node.sock"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TREVALO_NODE_SOCKET"), socket);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());  // a single-instance name of its own
    if (mode != QLatin1String("bare")) {
        sim.setProcessChannelMode(QProcess::MergedChannels);
        sim.start(QStringLiteral(TREVALO_NODE_SIM),
                  {QStringLiteral("--socket"), socket, QStringLiteral("--scenario"),
                   QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json")});
        if (!sim.waitForStarted(10000))
            return {};
        QByteArray said;
        while (!said.contains("listening") && sim.waitForReadyRead(10000))
            said += sim.readAll();
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child=") + mode});
    child.waitForFinished(120000);
    Figures figures;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            figures[parts[0].toStdString()] = parts[1].toDouble();
    }
    sim.kill();
    sim.waitForFinished();
    return figures;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Start-up: five launches of each, alternating, medians compared.
void BM_FirstContent(benchmark::State& state)
{
    std::vector<double> bare, app;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            bare.push_back(runChild(QStringLiteral("bare"))["first-content-ms"]);
            app.push_back(runChild(QStringLiteral("start"))["first-content-ms"]);
        }
    }
    state.counters["bare_gl_ms"] = median(bare);
    state.counters["app_ms"] = median(app);
    state.counters["ratio"] = median(app) / std::max(median(bare), 1e-9);
}
BENCHMARK(BM_FirstContent)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_IdleCpuPerTab(benchmark::State& state)
{
    Figures figures;
    for (auto _ : state)
        figures = runChild(QStringLiteral("idle"));
    for (const auto& [key, value] : figures)
        if (key.rfind("idle-cores-", 0) == 0)
            state.counters[key.substr(11)] = value;
    if (figures.count("no-live-card"))
        state.SkipWithError("no card played live");
}
BENCHMARK(BM_IdleCpuPerTab)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PeakMemory(benchmark::State& state)
{
    Figures bare, app;
    for (auto _ : state) {
        bare = runChild(QStringLiteral("bare"));
        app = runChild(QStringLiteral("memory"));
    }
    state.counters["bare_gl_peak_mib"] = bare["peak-rss-mib"];
    state.counters["app_peak_mib"] = app["peak-rss-mib"];
    state.counters["ratio"] = app["peak-rss-mib"] / std::max(bare["peak-rss-mib"], 1e-9);
    state.counters["rss_before_glimmet_mib"] = app["rss-before-glimmet-mib"];
    state.counters["rss_on_glimmet_mib"] = app["rss-on-glimmet-mib"];
    state.counters["rss_after_glimmet_mib"] = app["rss-after-glimmet-mib"];
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--child="))) {
            childMode = arg.mid(8);
            if (childMode == QLatin1String("bare"))
                return bareWindow(1, argv);
            qAddPreRoutine(installDriver);
            return Main::run(1, argv);
        }
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
