// Cost of the Group page with a large group: building it for 200 members and 50 join
// requests, and applying one push to it (its rows updated in place). The node runs in-process
// on a temporary socket. Run under xvfb-run (or any display).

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
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <memory>

namespace {

class Approves : public kit::AdministratorApproval {
public:
    kit::ApprovalOutcome requestApproval() override { return {kit::ApprovalOutcome::Kind::approved, {}}; }
};

QJsonObject bigGroup(int members, int requests)
{
    QJsonArray memberList;
    memberList.append(QJsonObject{{"id", "node-0"},
                                  {"name", "This computer"},
                                  {"detail", "10.0.0.1:24817"},
                                  {"online", true},
                                  {"inputAvailable", true},
                                  {"isThisMac", true},
                                  {"model", "Desktop"},
                                  {"os", "Debian 12"}});
    for (int i = 1; i < members; ++i)
        memberList.append(
            QJsonObject{{"id", QStringLiteral("node-%1").arg(i)},
                        {"name", QStringLiteral("Computer %1").arg(i)},
                        {"detail", QStringLiteral("10.0.%1.%2:24817").arg(i / 250).arg(i % 250)},
                        {"online", i % 7 != 0},
                        {"inputAvailable", i % 5 != 0},
                        {"isThisMac", false},
                        {"model", "Laptop"},
                        {"os", "Fedora 39"}});
    QJsonArray requestList;
    for (int i = 1; i <= requests; ++i)
        requestList.append(QJsonObject{{"id", i},
                                       {"requesterID", QStringLiteral("node-r%1").arg(i)},
                                       {"requesterName", QStringLiteral("Requester %1").arg(i)},
                                       {"caption", QStringLiteral("r%1.local 10.1.0.%1").arg(i)},
                                       {"code", "K7Q2MX"}});
    const QJsonObject slices{
        {"members", memberList},
        {"requests", requestList},
        {"configurator", QJsonObject{{"ready", true}, {"searching", true}}},
        {"config", QJsonObject{{"discovery", true}, {"listenAddress", "0.0.0.0:24817"}}},
        {"networkAccess",
         QJsonObject{
             {"interfaces",
              QJsonArray{QJsonObject{
                  {"id", "eth0"}, {"name", "Ethernet"}, {"addresses", QJsonArray{"10.0.0.1", "fe80::1"}}}}}}},
    };
    return QJsonObject{{"state", QJsonObject{{"slices", slices}}}};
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
