// Round trip of one store command over the local socket: NodeStore::perform(setDiscovery)
// against trevalo-node-sim serving demo.json. Each iteration flips discovery, so the node
// also pushes the changed state before its reply; both are part of the measured time.
#include "kit/Link/NodeStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

kit::NodeStore* store = nullptr;

QCoro::Task<void> watch(QCoro::Task<void> task, bool* done, bool* failed)
{
    try {
        co_await task;
    } catch (...) {
        *failed = true;
    }
    *done = true;
}

void BM_PerformRoundTrip(benchmark::State& state)
{
    bool enabled = true;
    for (auto _ : state) {
        enabled = !enabled;
        bool done = false;
        bool failed = false;
        watch(store->perform(kit::IPCRequest::setDiscovery(enabled)), &done, &failed);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (failed) {
            state.SkipWithError("the node refused the command");
            break;
        }
    }
}
BENCHMARK(BM_PerformRoundTrip)->Unit(benchmark::kMicrosecond);

bool waitForListening(QProcess& sim)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        while (sim.canReadLine()) {
            if (sim.readLine().startsWith("listening "))
                return true;
        }
        if (sim.state() == QProcess::NotRunning)
            return false;
        sim.waitForReadyRead(100);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("node.sock"));
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(QStringLiteral(TREVALO_NODE_SIM),
              {QStringLiteral("--socket"), socket, QStringLiteral("--scenario"),
               QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json")});
    if (!sim.waitForStarted() || !waitForListening(sim)) {
        std::fprintf(stderr, "trevalo-node-sim did not start\n");
        return 1;
    }

    qputenv("TREVALO_NODE_SOCKET", socket.toLocal8Bit());
    auto nodeStore = std::make_unique<kit::NodeStore>(kit::ReconnectPolicy::standard());
    nodeStore->start();
    QDeadlineTimer connectDeadline(10000);
    while (nodeStore->link() != kit::NodeLink::connected && !connectDeadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (nodeStore->link() != kit::NodeLink::connected) {
        std::fprintf(stderr, "the store did not connect to the node\n");
        return 1;
    }
    store = nodeStore.get();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    nodeStore.reset();
    sim.kill();
    sim.waitForFinished();
    return 0;
}
