// A click on a sidebar tab until its page is shown and painted, in the real main window against
// a node serving a large state: 200 members (and the demo's two join requests), 300 glimmets and 100 screens
// on 25 computers. Between two clicks the window goes back to another tab and is left alone
// long enough to build its pages ahead, as it would be between a user's clicks. The node runs
// in-process on a temporary socket. Run under xvfb-run (or any display).

#include "GroupBenchFixture.h"
#include "L10n.h"
#include "Shell/MainView.h"
#include "Shell/Sidebar.h"
#include "kit/Arrangement/ArrangementEditor.h"
#include "kit/Arrangement/CrossingPreviewPublisher.h"
#include "kit/Feedback/FeedbackForm.h"
#include "kit/Onboarding/OnboardingModel.h"
#include "kit/Platform/ApplicationsMover.h"
#include "kit/Platform/ServiceRegistration.h"
#include "node/NodeServer.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

class Running : public kit::ServiceRegistration {
public:
    void registerService() override {}
    void unregisterService() override {}
    kit::ServiceState status() override { return kit::ServiceState::running; }
    void openLoginItems() override {}
};

class Stays : public kit::ApplicationsMover {
public:
    QString move(const QString& path) override { return path; }
};

class Nowhere : public kit::FeedbackSending {
public:
    QCoro::Task<std::optional<kit::FeedbackSendFailure>> send(kit::FeedbackMessage) override
    {
        co_return kit::FeedbackSendFailure::endpointMissing;
    }
};

// The demo's glimmets again and again, each copy under an id and name of its own.
QJsonObject catalogue(QJsonObject shipped, int count)
{
    const QJsonArray demo = shipped.value("glimmets").toArray();
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        QJsonObject g = demo.at(i % demo.size()).toObject();
        if (i >= demo.size()) {
            g.insert("id", QStringLiteral("%1-%2").arg(g.value("id").toString()).arg(i));
            g.insert("name", QStringLiteral("%1 %2").arg(g.value("name").toString()).arg(i));
        }
        list.append(g);
    }
    shipped.insert("glimmets", list);
    return shipped;
}

// Computers in a grid five wide, each with four screens side by side.
QJsonObject arrangement(int computers)
{
    QJsonArray devices;
    QJsonArray screens;
    for (int m = 0; m < computers; ++m) {
        const QString id = QStringLiteral("node-%1").arg(m);
        devices.append(QJsonObject{
            {"id", id}, {"name", QStringLiteral("Computer %1").arg(m)}, {"availability", "available"}});
        for (int s = 0; s < 4; ++s)
            screens.append(QJsonObject{
                {"id", QStringLiteral("%1-s%2").arg(id).arg(s)},
                {"deviceID", id},
                {"label", QStringLiteral("Screen %1").arg(s)},
                {"disconnected", false},
                {"frame",
                 QJsonObject{
                     {"x", (m % 5) * 2600 + s * 640}, {"y", (m / 5) * 500}, {"width", 600}, {"height", 340}}},
                {"geometry", QJsonObject{{"width", 2560.0}, {"height", 1440.0}, {"hasMenuBar", s == 0}}},
                {"pixelWidth", 5120},
                {"pixelHeight", 2880},
                {"sizeSource", "Reported"}});
    }
    return QJsonObject{{"members", devices}, {"screens", screens}};
}

QByteArray bigScenario()
{
    QFile file(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no demo scenario");
    QJsonObject scenario = QJsonDocument::fromJson(file.readAll()).object();
    QJsonObject state = scenario.value("state").toObject();
    QJsonObject slices = state.value("slices").toObject();
    slices.insert("members", benchgroup::memberList(200, -1, QStringLiteral("Studio Desk")));
    slices.insert("catalogue", catalogue(slices.value("catalogue").toObject(), 300));
    slices.insert("arrangement", arrangement(25));
    state.insert("slices", slices);
    scenario.insert("state", state);
    scenario.remove("timeline");
    return QJsonDocument(scenario).toJson();
}

// The application's models against the node, and the main window shown.
struct Window {
    Window()
    {
        const QString path = dir.filePath(QStringLiteral("node.sock"));
        server = std::make_unique<node::NodeServer>(node::parseScenario(bigScenario()));
        QString error;
        if (!server->listen(path, &error))
            qFatal("cannot listen: %s", qPrintable(error));
        app = std::make_unique<benchgroup::ConnectedApp>(path);
        kit::NodeStore* store = app->store.get();
        kit::OnboardingSystem system;
        system.bundleURL = [] { return QUrl::fromLocalFile(QStringLiteral("/usr/bin/trevalo")); };
        system.registration = std::make_shared<Running>();
        system.mover = std::make_shared<Stays>();
        system.openAccessibilitySettings = [] { return true; };
        system.relaunch = [](const QUrl&) { return false; };
        onboarding = std::make_unique<kit::OnboardingModel>(*store, system, std::chrono::seconds(60));
        editor = std::make_unique<kit::ArrangementEditor>(*store, std::chrono::seconds(1));
        crossingPreview = std::make_unique<kit::CrossingPreviewPublisher>(
            *store, std::chrono::milliseconds(50), std::chrono::milliseconds(500));
        feedback = std::make_unique<kit::FeedbackForm>(
            QStringLiteral("bench"), std::make_shared<Nowhere>(),
            [store] { return kit::FeedbackDiagnostics::collect(*store); });
        app->env.editor = editor.get();
        app->env.crossingPreview = crossingPreview.get();
        app->env.onboarding = onboarding.get();
        app->env.feedback = feedback.get();
        app->connect([store] { return store->slices().arrangement.has_value(); });
        view = std::make_unique<MainView>(app->env);
        view->resize(1100, 800);
        view->show();
        waitFor([this] { return view->windowHandle() && view->windowHandle()->isExposed(); });
        if (view->onboardingLayoutShown())
            qFatal("the onboarding shows instead of the tabs");
        list = view->findChild<QListWidget*>(QStringLiteral("sidebarList"));
        if (!list)
            qFatal("no sidebar list");
        settle();
    }

    static void waitFor(const std::function<bool()>& done)
    {
        while (!done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }

    // Left alone as between two clicks: the pages ahead are built and the pages left gone.
    void settle()
    {
        waitFor([this] { return view->preparedAhead(); });
        QCoreApplication::processEvents();
    }

    // Clicks the tab's row and returns once its page has painted.
    void click(MainTab tab)
    {
        const int row = int(MainTabs::all().indexOf(tab));
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // The pointer is where the user clicks, not over the page that comes.
        QCursor::setPos(list->viewport()->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &press);
        QCoreApplication::sendEvent(list->viewport(), &release);
        if (view->tab() != tab)
            qFatal("the click did not select the tab");
        // The page, or the children that cover it, painting.
        struct PaintSeen : QObject {
            explicit PaintSeen(QWidget* page) : page(page) {}
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Paint && watched->isWidgetType()
                    && (watched == page || page->isAncestorOf(static_cast<QWidget*>(watched))))
                    seen = true;
                return false;
            }
            QWidget* page;
            bool seen = false;
        } painted(view->currentPage());
        qApp->installEventFilter(&painted);
        waitFor([&] { return painted.seen; });
        // The rest of that frame is painted in the same pass.
        qApp->removeEventFilter(&painted);
    }

    QTemporaryDir dir;
    std::unique_ptr<node::NodeServer> server;
    std::unique_ptr<benchgroup::ConnectedApp> app;
    std::unique_ptr<kit::OnboardingModel> onboarding;
    std::unique_ptr<kit::ArrangementEditor> editor;
    std::unique_ptr<kit::CrossingPreviewPublisher> crossingPreview;
    std::unique_ptr<kit::FeedbackForm> feedback;
    std::unique_ptr<MainView> view;
    QListWidget* list = nullptr;
};

std::unique_ptr<Window> shown;

Window& window()
{
    if (!shown)
        shown = std::make_unique<Window>();
    return *shown;
}

void BM_ClickTabUntilPainted(benchmark::State& state)
{
    Window& w = window();
    const MainTab tab = MainTabs::all().at(state.range(0));
    const MainTab away = tab == MainTab::feedback ? MainTab::settings : MainTab::feedback;
    state.SetLabel(MainTabs::titleKey(tab).toStdString());
    for (auto _ : state) {
        state.PauseTiming();
        w.click(away);
        w.settle();
        state.ResumeTiming();
        w.click(tab);
    }
}
BENCHMARK(BM_ClickTabUntilPainted)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    L10n::install(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shown.reset();
    return 0;
}
