// Cost of the Group page with a large group: building it for 200 members and 50 join
// requests, and applying one push to it (its rows updated in place); then pushes of thousands
// of members and requests to the open page, timed from the push being sent to the window
// painted (decoding included). The node runs in-process on a temporary socket. Run under
// xvfb-run (or any display).

#include "AppEnvironment.h"
#include "Group/GroupTab.h"
#include "L10n.h"
#include "kit/Link/NodeEndpoint.h"
#include "kit/Link/NodeStore.h"
#include "kit/Link/SessionLock.h"
#include "node/NodeServer.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <memory>

namespace {

class Approves : public kit::AdministratorApproval {
public:
    kit::ApprovalOutcome requestApproval() override { return {kit::ApprovalOutcome::Kind::approved, {}}; }
};

// This computer and `count - 1` others; `offline` is one member that shows offline.
QJsonArray memberList(int count, int offline = -1)
{
    QJsonArray list;
    list.append(QJsonObject{{"id", "node-0"},
                            {"name", "This computer"},
                            {"detail", "10.0.0.1:24817"},
                            {"online", true},
                            {"inputAvailable", true},
                            {"isThisMac", true},
                            {"model", "Desktop"},
                            {"os", "Debian 12"}});
    for (int i = 1; i < count; ++i)
        list.append(QJsonObject{{"id", QStringLiteral("node-%1").arg(i)},
                                {"name", QStringLiteral("Computer %1").arg(i)},
                                {"detail", QStringLiteral("10.0.%1.%2:24817").arg(i / 250).arg(i % 250)},
                                {"online", i % 7 != 0 && i != offline},
                                {"inputAvailable", i % 5 != 0},
                                {"isThisMac", false},
                                {"model", "Laptop"},
                                {"os", "Fedora 39"}});
    return list;
}

QJsonArray requestList(int count)
{
    QJsonArray list;
    for (int i = 1; i <= count; ++i)
        list.append(QJsonObject{{"id", i},
                                {"requesterID", QStringLiteral("node-r%1").arg(i)},
                                {"requesterName", QStringLiteral("Requester %1").arg(i)},
                                {"caption", QStringLiteral("r%1.local 10.1.0.%1").arg(i)},
                                {"code", "K7Q2MX"}});
    return list;
}

QJsonObject groupSlices(int members, int requests)
{
    return QJsonObject{
        {"members", memberList(members)},
        {"requests", requestList(requests)},
        {"configurator", QJsonObject{{"ready", true}, {"searching", true}}},
        {"config", QJsonObject{{"discovery", true}, {"listenAddress", "0.0.0.0:24817"}}},
        {"networkAccess",
         QJsonObject{
             {"interfaces",
              QJsonArray{QJsonObject{
                  {"id", "eth0"}, {"name", "Ethernet"}, {"addresses", QJsonArray{"10.0.0.1", "fe80::1"}}}}}}},
    };
}

QJsonObject bigGroup(int members, int requests)
{
    return QJsonObject{{"state", QJsonObject{{"slices", groupSlices(members, requests)}}}};
}

// A node serving the big group and a store connected to it.
struct Served {
    Served()
    {
        const QString path = dir.filePath(QStringLiteral("node.sock"));
        server = std::make_unique<node::NodeServer>(
            node::parseScenario(QJsonDocument(bigGroup(200, 50)).toJson()));
        QString error;
        if (!server->listen(path, &error))
            qFatal("cannot listen: %s", qPrintable(error));
        qputenv(kit::NodeEndpoint::environmentVariable.toUtf8().constData(), path.toUtf8());
        store = std::make_unique<kit::NodeStore>(kit::ReconnectPolicy{});
        lock = std::make_unique<kit::SessionLock>(*store, std::make_shared<Approves>());
        store->start();
        while (store->link() != kit::NodeLink::connected)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        env.store = store.get();
        env.lock = lock.get();
    }

    // One command whose push changes the configurator (and so the page), waited for.
    void pushOnce()
    {
        discovery = !discovery;
        auto task = store->perform(kit::IPCRequest::setDiscovery(discovery));
        QCoro::waitFor(task);
    }

    QTemporaryDir dir;
    std::unique_ptr<node::NodeServer> server;
    std::unique_ptr<kit::NodeStore> store;
    std::unique_ptr<kit::SessionLock> lock;
    AppEnvironment env;
    bool discovery = true;
};

Served& served()
{
    static Served s;
    return s;
}

void BM_BuildGroupPage(benchmark::State& state)
{
    Served& s = served();
    for (auto _ : state) {
        GroupTab page(s.env);
        page.resize(720, 900);
        page.layout()->activate();
        benchmark::DoNotOptimize(page.sizeHint());
    }
}
BENCHMARK(BM_BuildGroupPage)->Unit(benchmark::kMillisecond);

void BM_ApplyOnePushToThePage(benchmark::State& state)
{
    Served& s = served();
    GroupTab page(s.env);
    page.resize(720, 900);
    page.layout()->activate();
    for (auto _ : state)
        s.pushOnce();
}
BENCHMARK(BM_ApplyOnePushToThePage)->Unit(benchmark::kMillisecond);

// The same push without a page: what the page adds is the difference.
void BM_ApplyOnePushWithoutThePage(benchmark::State& state)
{
    Served& s = served();
    for (auto _ : state)
        s.pushOnce();
}
BENCHMARK(BM_ApplyOnePushWithoutThePage)->Unit(benchmark::kMillisecond);

// A node that sends whatever state the benchmark gives it, and a store and an open Group page
// in a shown window connected to it.
struct PushingNode {
    PushingNode()
    {
        const QString path = dir.filePath(QStringLiteral("push.sock"));
        if (!server.listen(path))
            qFatal("cannot listen on %s", qPrintable(path));
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            client = server.nextPendingConnection();
            client->write(R"({"type":"hello","protocol":1,"peer":"bench"})"
                          "\n");
            send(QJsonObject{{"full", true}, {"slices", groupSlices(1, 0)}});
        });
        qputenv(kit::NodeEndpoint::environmentVariable.toUtf8().constData(), path.toUtf8());
        store = std::make_unique<kit::NodeStore>(kit::ReconnectPolicy{});
        lock = std::make_unique<kit::SessionLock>(*store, std::make_shared<Approves>());
        QObject::connect(store.get(), &kit::NodeStore::slicesChanged, [this] { ++applied; });
        store->start();
        while (store->link() != kit::NodeLink::connected)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        env.store = store.get();
        env.lock = lock.get();
        window.resize(720, 900);
        page = new GroupTab(env, &window);
        page->resize(window.size());
        window.show();
        settle();
    }

    void send(const QJsonObject& body)
    {
        QJsonObject message = body;
        message.insert("type", "state");
        if (!message.contains("full"))
            message.insert("full", false);
        client->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
        client->flush();
    }

    // Sends a push of these slices and returns once the page has applied it and the window
    // is painted.
    void pushAndPaint(QJsonObject slices)
    {
        // Every push changes the configurator a little, so that each one is applied and seen.
        searching = !searching;
        slices.insert("configurator", QJsonObject{{"ready", true}, {"searching", searching}});
        const int before = applied;
        send(QJsonObject{{"slices", slices}});
        while (applied == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        settle();
    }

    void settle()
    {
        QCoreApplication::sendPostedEvents();
        window.repaint();
    }

    QTemporaryDir dir;
    QLocalServer server;
    QLocalSocket* client = nullptr;
    std::unique_ptr<kit::NodeStore> store;
    std::unique_ptr<kit::SessionLock> lock;
    AppEnvironment env;
    QWidget window;
    GroupTab* page = nullptr;
    int applied = 0;
    bool searching = true;
};

// From the page showing this computer alone to `count` members.
void BM_PushOfManyMembersToTheOpenPage(benchmark::State& state)
{
    PushingNode node;
    const QJsonObject alone{{"members", memberList(1)}};
    const QJsonObject many{{"members", memberList(int(state.range(0)))}};
    for (auto _ : state) {
        state.PauseTiming();
        node.pushAndPaint(alone);
        state.ResumeTiming();
        node.pushAndPaint(many);
    }
}
BENCHMARK(BM_PushOfManyMembersToTheOpenPage)
    ->Arg(200)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// `count` members shown; each push takes one of them offline or back.
void BM_PushChangingOneMember(benchmark::State& state)
{
    PushingNode node;
    const int count = int(state.range(0));
    node.pushAndPaint(QJsonObject{{"members", memberList(count)}});
    const QJsonObject changed{{"members", memberList(count, 1)}};
    const QJsonObject back{{"members", memberList(count)}};
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        node.pushAndPaint(flip ? changed : back);
    }
}
BENCHMARK(BM_PushChangingOneMember)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// From no join request to `count` of them, with 200 members shown.
void BM_PushOfManyRequestsToTheOpenPage(benchmark::State& state)
{
    PushingNode node;
    node.pushAndPaint(QJsonObject{{"members", memberList(200)}});
    const QJsonObject none{{"requests", QJsonArray{}}};
    const QJsonObject many{{"requests", requestList(int(state.range(0)))}};
    for (auto _ : state) {
        state.PauseTiming();
        node.pushAndPaint(none);
        state.ResumeTiming();
        node.pushAndPaint(many);
    }
}
BENCHMARK(BM_PushOfManyRequestsToTheOpenPage)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    L10n::install(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
