// Quitting while commands wait on a node that never answers: every command ends when the
// application object goes, though no turn of the event loop follows the models' end.
#include "FakePeer.h"
#include "ScopedEnvironment.h"
#include "TaskProbe.h"

#include "kit/Glimmets/GlimmetPickerModel.h"
#include "kit/Link/NodeStore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

using namespace kit;
using namespace std::chrono_literals;

namespace {

constexpr char childSwitch[] = "--quit-with-pending-commands";

// Exit codes of the child.
constexpr int allEnded = 0;
constexpr int someLeftWaiting = 1;
constexpr int setUpFailed = 2;

// A store command in flight, a picker command in flight and one queued behind it; then the
// model, the store and the application object go, as at the end of the application's run.
int quitWithPendingCommands(int argc, char** argv)
{
    std::vector<std::shared_ptr<TaskProbe>> probes;
    {
        QCoreApplication app(argc, argv);
        FakePeer peer;
        if (!peer.listen())
            return setUpFailed;
        ScopedEnvironment socket("TREVALO_NODE_SOCKET", peer.socketPath().toLocal8Bit());
        auto store = std::make_unique<NodeStore>(ReconnectPolicy{20ms, 2.0, 100ms});
        store->start();
        if (!QTest::qWaitFor([&] { return store->link() == NodeLink::connected; }, 10000))
            return setUpFailed;
        auto model = std::make_unique<GlimmetPickerModel>(*store, 0ms);
        probes.push_back(probe(store->perform(IPCRequest::resumeSharing())));
        probes.push_back(probe(model->choose(QStringLiteral("first"))));
        probes.push_back(probe(model->choose(QStringLiteral("second"))));
        if (!QTest::qWaitFor([&] { return peer.requests().size() == 2; }, 10000))
            return setUpFailed;
        model.reset();
        store.reset();
    }
    for (const auto& p : probes) {
        if (!p->done)
            return someLeftWaiting;
    }
    return allEnded;
}

}  // namespace

class CommandsAtQuitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyPendingCommandEndsWhenTheApplicationGoes()
    {
        // In a process of its own: only there can the application object go. Under the leak
        // checker a frame left behind also fails the child.
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(childSwitch)});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), allEnded);
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], childSwitch) == 0)
        return quitWithPendingCommands(argc, argv);
    QCoreApplication app(argc, argv);
    CommandsAtQuitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commandsatquit.moc"
