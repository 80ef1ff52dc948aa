/*
 * Builds the application's models for a test and tears them down in a fixed order. The constructor
 * points the endpoint variable at a socket path nobody serves and leaves the store unstarted;
 * serve() and serveFile() replace the models with new ones connected to a simulated node. Pointers
 * taken from the rig or its env before such a call are therefore stale after it.
 */
#include "AppTestRig.h"

#include "kit/Link/NodeEndpoint.h"
#include "kit/Link/ReconnectPolicy.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <QUrl>

namespace apptest {

AppRig::AppRig(std::chrono::milliseconds onboardingGrace) : grace_(onboardingGrace)
{
    pointStoreAt(dir.filePath(QStringLiteral("none.sock")));
    makeModels();
}

// Runs while the members still exist, so the models end before the simulated node and the
// temporary directory do.
AppRig::~AppRig() { dropModels(); }

bool AppRig::serve(const QByteArray& scenarioJson)
{
    const QString path = dir.filePath(QStringLiteral("scenario.json"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(scenarioJson) != scenarioJson.size())
        return false;
    // Closing flushes the buffered bytes, so the simulator finds the whole scenario on disk.
    f.close();
    return serveFile(path);
}

bool AppRig::serveFile(const QString& scenarioPath)
{
    dropModels();
    sim = std::make_unique<NodeSimProcess>(scenarioPath);
    // On failure the models stay null, as dropModels() has already run; sim remains, so
    // simErrors() can still report why.
    if (!sim->start())
        return false;
    // The variable has to name the new socket before the store is built and started.
    pointStoreAt(sim->socketPath());
    makeModels();
    store->start();
    return QTest::qWaitFor([this] { return store->link() == kit::NodeLink::connected; }, 15000);
}

QByteArray AppRig::simErrors() const { return sim ? sim->errorOutput() : QByteArray("no simulated node"); }

void AppRig::pointStoreAt(const QString& socketPath)
{
    // Plain assignment would build the new scope before destroying the old one, whose restore
    // would then undo the new path.
    socket_.reset();  // restore the previous value first
    socket_ = std::make_unique<ScopedEnvironment>(kit::NodeEndpoint::environmentVariable.toUtf8(),
                                                  socketPath.toUtf8());
}

void AppRig::makeModels()
{
    kit::ReconnectPolicy quick;
    // Retries start at 50 ms and wait at most 200 ms, so a test isn't held up by a missed first
    // connection.
    quick.initialDelay = std::chrono::milliseconds(50);
    quick.maxDelay = std::chrono::milliseconds(200);
    store = std::make_unique<kit::NodeStore>(quick);
    lock = std::make_unique<kit::SessionLock>(*store, approval);
    kit::OnboardingSystem system;
    // An installed place, wherever the build tree lies: the rig's app never needs a move.
    system.bundleURL = [] { return QUrl::fromLocalFile(QStringLiteral("/usr/bin/trevalo")); };
    system.registration = service;
    system.mover = std::make_shared<NoMove>();
    system.openAccessibilitySettings = [this] {
        ++accessibilityOpened;
        return helpOpens;
    };
    system.relaunch = [](const QUrl&) { return false; };
    onboarding = std::make_unique<kit::OnboardingModel>(*store, system, grace_);
    editor = std::make_unique<kit::ArrangementEditor>(*store, std::chrono::seconds(1));
    crossingPreview = std::make_unique<kit::CrossingPreviewPublisher>(*store, std::chrono::milliseconds(50),
                                                                      std::chrono::milliseconds(500));
    feedback = std::make_unique<kit::FeedbackForm>(
        QStringLiteral(TREVALO_VERSION), feedbackSender,
        [store = store.get()] { return kit::FeedbackDiagnostics::collect(*store); });
    env.store = store.get();
    env.lock = lock.get();
    env.onboarding = onboarding.get();
    env.editor = editor.get();
    env.crossingPreview = crossingPreview.get();
    env.feedback = feedback.get();
}

void AppRig::dropModels()
{
    // Users of the store go before it.
    env = AppEnvironment{};
    feedback.reset();
    crossingPreview.reset();
    editor.reset();
    onboarding.reset();
    lock.reset();
    store.reset();
    // Commands the store dropped, and loads already under way, end from the event loop: let
    // them end here, or their coroutines would still wait when the program exits.
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A null widget counts as not shown.
bool shownInWindow(const QWidget* widget) { return widget && widget->isVisibleTo(widget->window()); }

}  // namespace apptest
