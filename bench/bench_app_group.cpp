// Cost of the Group page with a large group: building it for 200 members and 50 join
// requests, and applying one push to it (its rows updated in place); then pushes of thousands
// of members and requests to the open page, timed from the push written to the app's socket to
// the window's changed parts painted (reading, decoding, applying and laying out included). The node runs in-process on a temporary socket. Run under
// xvfb-run (or any display).

#include "GroupBenchFixture.h"
#include "Group/GroupTab.h"
#include "L10n.h"
#include "node/NodeServer.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <memory>

namespace {

using benchgroup::memberList;
using benchgroup::requestList;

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
        app = std::make_unique<benchgroup::ConnectedApp>(path);
        app->connect([] { return true; });
    }

    // One command whose push changes the configurator (and so the page), waited for.
    void pushOnce()
    {
        discovery = !discovery;
        auto task = app->store->perform(kit::IPCRequest::setDiscovery(discovery));
        QCoro::waitFor(task);
    }

    QTemporaryDir dir;
    std::unique_ptr<node::NodeServer> server;
    std::unique_ptr<benchgroup::ConnectedApp> app;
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
        GroupTab page(s.app->env);
        page.resize(720, 900);
        page.layout()->activate();
        benchmark::DoNotOptimize(page.sizeHint());
    }
}
BENCHMARK(BM_BuildGroupPage)->Unit(benchmark::kMillisecond);

void BM_ApplyOnePushToThePage(benchmark::State& state)
{
    Served& s = served();
    GroupTab page(s.app->env);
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
// in a shown window connected to it. The pushes are encoded before the clock starts: what is
// timed is the app's side, from the push arriving on its socket to the page painted.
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
            // Without members or requests, so that the first push of either changes the page.
            QJsonObject slices = groupSlices(0, 0);
            slices.remove("members");
            slices.remove("requests");
            client->write(encode(QJsonObject{{"full", true}, {"slices", slices}}));
        });
        app = std::make_unique<benchgroup::ConnectedApp>(path);
        QObject::connect(app->store.get(), &kit::NodeStore::slicesChanged, [this] { ++applied; });
        app->connect([this] { return applied > 0; });
        window.resize(720, 900);
        page = new GroupTab(app->env, &window);
        page->resize(window.size());
        window.show();
        qApp->installEventFilter(&paints);
        QCoreApplication::processEvents();
        window.repaint();
    }

    // The state push of these slices, as one line of the protocol.
    static QByteArray encode(QJsonObject body)
    {
        body.insert("type", "state");
        if (!body.contains("full"))
            body.insert("full", false);
        return QJsonDocument(body).toJson(QJsonDocument::Compact) + '\n';
    }
    static QByteArray push(const QJsonObject& slices) { return encode(QJsonObject{{"slices", slices}}); }

    // Sends an encoded push and returns once the page has applied it and what changed on the
    // window is painted (the page's layouts and the repaint of its dirty parts). Every timed push
    // changes what is shown, so a push that painted nothing would time less than the user waits for.
    void pushAndPaint(const QByteArray& line, bool timed = true)
    {
        const int before = applied;
        paints.seen = 0;
        client->write(line);
        client->flush();
        while (applied == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::sendPostedEvents();
        if (timed && paints.seen == 0)
            qFatal("the push painted nothing");
    }

    // Counts the paints of the page's widgets.
    struct Paints : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && watched->isWidgetType())
                ++seen;
            return false;
        }
        int seen = 0;
    };

    QTemporaryDir dir;
    QLocalServer server;
    QLocalSocket* client = nullptr;
    std::unique_ptr<benchgroup::ConnectedApp> app;
    QWidget window;
    GroupTab* page = nullptr;
    Paints paints;
    int applied = 0;
};

// From the page showing this computer alone to `count` members.
void BM_PushOfManyMembersToTheOpenPage(benchmark::State& state)
{
    PushingNode node;
    const QByteArray alone = PushingNode::push({{"members", memberList(1)}});
    const QByteArray many = PushingNode::push({{"members", memberList(int(state.range(0)))}});
    for (auto _ : state) {
        state.PauseTiming();
        node.pushAndPaint(alone, false);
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
    const QByteArray changed = PushingNode::push({{"members", memberList(count, 1)}});
    const QByteArray back = PushingNode::push({{"members", memberList(count)}});
    node.pushAndPaint(back);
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
    node.pushAndPaint(PushingNode::push({{"members", memberList(200)}}));
    const QByteArray none = PushingNode::push({{"requests", QJsonArray{}}});
    const QByteArray many = PushingNode::push({{"requests", requestList(int(state.range(0)))}});
    for (auto _ : state) {
        state.PauseTiming();
        node.pushAndPaint(none, false);
        state.ResumeTiming();
        node.pushAndPaint(many);
    }
}
BENCHMARK(BM_PushOfManyRequestsToTheOpenPage)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// `count` members shown, the focus on a row in the middle: one press of Tab until the focus
// has moved to the next row (the reading order is worked out on the first press and kept).
void BM_TabBetweenMemberRows(benchmark::State& state)
{
    PushingNode node;
    node.pushAndPaint(PushingNode::push({{"members", memberList(int(state.range(0)))}}));
    QList<QWidget*> rows;
    for (QWidget* row : node.page->findChildren<QWidget*>(QStringLiteral("memberRow")))
        rows.append(row);
    std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    node.window.activateWindow();
    while (QApplication::activeWindow() != &node.window)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    QWidget* from = rows.at(rows.size() / 2);
    QWidget* to = rows.at(rows.size() / 2 + 1);
    for (auto _ : state) {
        state.PauseTiming();
        from->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(from, &tab);
        if (QApplication::focusWidget() != to)
            qFatal("Tab did not move to the next row");
        QCoreApplication::sendPostedEvents();
    }
}
BENCHMARK(BM_TabBetweenMemberRows)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
