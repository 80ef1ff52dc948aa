// Round trip of one store command over the local socket: NodeStore::perform(setDiscovery)
// against trevalo-node-sim serving demo.json. Each iteration flips discovery, so the node
// also pushes the changed state before its reply; both are part of the measured time.
// Measured beside a bare ping-pong of a request-sized line between two processes over a
// Unix-domain socket pair, the least such a round trip can cost on this machine now.
#include "kit/Link/NodeStore.h"
#include "kit/Link/Protocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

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

int echoSocket = -1;  // the parent's end of the pair; the child answers every line with it

// The child: sends back each line it reads, until the parent closes its end.
[[noreturn]] void echoLines(int fd)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            ::_exit(0);
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(fd, buffer + done, size_t(n - done));
            if (w <= 0)
                ::_exit(1);
            done += w;
        }
    }
}

void BM_BareSocketPingPong(benchmark::State& state)
{
    const QByteArray line = kit::protocol::serialize(
        kit::protocol::Request{7, kit::protocol::commandFor(kit::IPCRequest::setDiscovery(true))});
    char buffer[4096];
    for (auto _ : state) {
        if (::write(echoSocket, line.constData(), size_t(line.size())) != line.size()) {
            state.SkipWithError("the write failed");
            break;
        }
        qsizetype got = 0;
        while (got < line.size()) {
            const ssize_t n = ::read(echoSocket, buffer, sizeof buffer);
            if (n <= 0) {
                state.SkipWithError("the echo stopped");
                return;
            }
            got += n;
        }
    }
}
BENCHMARK(BM_BareSocketPingPong)->Unit(benchmark::kMicrosecond);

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
    // The echo process starts before Qt does, so that it carries no threads of Qt's.
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return 1;
    const pid_t echo = ::fork();
    if (echo == 0) {
        ::close(pair[0]);
        echoLines(pair[1]);
    }
    ::close(pair[1]);
    echoSocket = pair[0];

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
    ::close(echoSocket);
    ::waitpid(echo, nullptr, 0);
    return 0;
}
