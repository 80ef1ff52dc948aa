// The store against the real simulated node over a real socket.
#include "NodeSimProcess.h"
#include "ScenarioBuilder.h"
#include "NodeSimProcess.h"
#include "ScopedEnvironment.h"
#include "TaskProbe.h"

#include "kit/Link/NodeStore.h"
#include "kit/Platform/ServiceRegistration.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

using namespace kit;
using namespace std::chrono_literals;

namespace {

// Waits in milliseconds let the tests that lose the node reconnect well inside their ten-second
// limits.
const ReconnectPolicy quickRetry{20ms, 2.0, 200ms};

// The directory macro has to expand to a string literal, because it is joined to "/demo.json" at
// compile time.
QString demoPath() { return QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json"); }

// Stands in for the system's service registration, so that the removal test can count the call
// without touching a real service.
class FakeRegistration : public ServiceRegistration {
public:
    // Atomic, so the count stays correct even if the call arrives on another thread than the
    // test's.
    std::atomic<int> unregisterCalls{0};
    void registerService() override {}
    void unregisterService() override { ++unregisterCalls; }
    ServiceState status() override { return ServiceState::running; }
    void openLoginItems() override {}
};

}  // namespace

// Each test gets its own simulator process, socket variable and store: startNode builds the three
// and cleanup takes them down. The store works while the event loop runs, so tests wait with the
// QTRY macros and then read its state directly. Commands are wrapped by probe, which records when
// one is done, its error, and runs a callback on completion.
class NodeStoreTest : public QObject {
    Q_OBJECT

private:
    // Starts the simulator with `scenarioJson` (the demo when empty) and a store connected to it.
    bool startNode(const QByteArray& scenarioJson = {})
    {
        // The order matters: the scenario is chosen before the simulator starts, and the simulator
        // must be up before its socket path goes into the environment.
        sim_ = std::make_unique<NodeSimProcess>(demoPath());
        if (!scenarioJson.isEmpty())
            sim_->setScenario(sim_->writeScenario(scenarioJson));
        if (!sim_->start()) {
            qWarning("simulator did not start: %s", sim_->errorOutput().constData());
            return false;
        }
        // The store is given no path, so the variable has to be set before the store is created
        // and started.
        env_ = std::make_unique<ScopedEnvironment>("TREVALO_NODE_SOCKET", sim_->socketPath().toLocal8Bit());
        store_ = std::make_unique<NodeStore>(quickRetry);
        // Returns before there is a connection. A true result only says that the simulator runs;
        // tests still wait for NodeLink::connected.
        store_->start();
        return true;
    }

    // Declared in the order they depend on each other, so that plain destruction also runs
    // backwards: store, environment, simulator.
    std::unique_ptr<NodeSimProcess> sim_;
    std::unique_ptr<ScopedEnvironment> env_;
    std::unique_ptr<NodeStore> store_;

private Q_SLOTS:
    // Qt Test runs this after each test and each data row, failed ones included. The store goes
    // first, so it does not see its node vanish and start retrying.
    void cleanup()
    {
        store_.reset();
        env_.reset();
        sim_.reset();
    }

    void receivesTheScenarioState()
    {
        QVERIFY(startNode());
        // Connected has to mean that the node's first full state is already in place: the checks
        // that follow read it without waiting again.
        QTRY_COMPARE_WITH_TIMEOUT(store_->link(), NodeLink::connected, 10000);
        const StatusOverview overview = store_->overview();
        QCOMPARE(overview.chip, StatusChip::sharing(3, 4, false));
        QCOMPARE(overview.thisMacName, std::optional(QStringLiteral("Studio Desk")));
        QCOMPARE(overview.running, std::optional(true));
        const NodeSlices slices = store_->slices();
        // The slices are optional, so presence is verified before each one is dereferenced.
        QVERIFY(slices.members);
        QCOMPARE(slices.members->size(), 4);
        QVERIFY(slices.requests);
        QCOMPARE(slices.requests->size(), 1);
        QCOMPARE(slices.requests->first().code, QStringLiteral("K7Q2MX"));
        QVERIFY(slices.config);
        QCOMPARE(slices.config->listenAddress, QStringLiteral("0.0.0.0:24817"));
        QCOMPARE(store_->crashReportingConsent(), std::optional(CrashReportingConsent::allowed));
        QCOMPARE(store_->sessionLocked(), false);
        QVERIFY(!store_->updateNotice());
        // The time left shrinks while the test runs, so a range is checked: at most 600 seconds,
        // with up to 99 of them used up by a slow start.
        const qint64 left = store_->joinDeadlines().secondsLeft(1, MonotonicClock::now());
        QVERIFY2(left > 500 && left <= 600, qPrintable(QString::number(left)));
    }

    // A command may complete only once its effect is in the store. The callbacks copy the state at
    // the moment of completion, so an update arriving just afterwards would not pass.
    void performReturnsWithTheNewState()
    {
        QVERIFY(startNode());
        QTRY_COMPARE_WITH_TIMEOUT(store_->link(), NodeLink::connected, 10000);
        std::optional<StatusOverview> seen;
        auto pause = probe(store_->perform(IPCRequest::pauseSharing()), [&] { seen = store_->overview(); });
        // The event loop has not run since the call, so the reply cannot have been handled yet.
        QVERIFY(!pause->done);
        QTRY_VERIFY_WITH_TIMEOUT(pause->done, 10000);
        QVERIFY(!pause->error);
        QVERIFY(seen);
        QCOMPARE(seen->running, std::optional(false));

        std::optional<bool> discovery;
        // The same rule for the slices, where the command before checked the overview.
        auto off = probe(store_->perform(IPCRequest::setDiscovery(false)),
                         [&] { discovery = store_->slices().config->discovery; });
        QTRY_VERIFY_WITH_TIMEOUT(off->done, 10000);
        QVERIFY(!off->error);
        QCOMPARE(discovery, std::optional(false));
    }

    void nodeFailuresArriveWithCodeAndDetail_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("detail");
        QTest::newRow("with detail") << "busy"
                                     << "try again later";
        // An empty detail leaves the key out of the scenario below, so this row covers a failure
        // that carries only a code.
        QTest::newRow("without detail") << "internal"
                                        << "";
    }

    void nodeFailuresArriveWithCodeAndDetail()
    {
        QFETCH(QString, code);
        QFETCH(QString, detail);
        QJsonObject fail{{QStringLiteral("code"), code}};
        if (!detail.isEmpty())
            fail.insert(QStringLiteral("detail"), detail);
        QVERIFY(startNode(
            ScenarioBuilder::demo()
                .requests({{QStringLiteral("pauseSharing"), QJsonObject{{QStringLiteral("fail"), fail}}}})
                .json()));
        QTRY_COMPARE_WITH_TIMEOUT(store_->link(), NodeLink::connected, 10000);
        auto result = probe(store_->perform(IPCRequest::pauseSharing()));
        QTRY_VERIFY_WITH_TIMEOUT(result->done, 10000);
        QCOMPARE(errorAs<NodeCommandError>(result->error),
                 std::optional(NodeCommandError::ipc(IPCFailure{code, detail})));
        // A refused command changes neither the state nor the link: sharing still runs and the
        // store stays connected.
        QCOMPARE(store_->overview().running, std::optional(true));
        QCOMPARE(store_->link(), NodeLink::connected);
    }

    // The number selects the case in nodeRefusals, so a new row needs a new case there: without
    // one, result stays null and the wait would dereference it.
    void nodeRefusals_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("join by a bad address") << 0 << "command.ipc:invalid_address";
        QTest::newRow("approve an unknown request") << 1 << "command.ipc:no_such_request";
        // A bad listen address arrives as a SettingsCommandError, unlike the other refusals, which
        // keep the node's own code.
        QTest::newRow("bad listen address") << 2 << "settings.invalidListenAddress";
        QTest::newRow("good listen address") << 3 << "ok";
        QTest::newRow("remove an unknown member") << 4 << "command.ipc:not_member";
    }

    void nodeRefusals()
    {
        QFETCH(int, operation);
        QFETCH(QString, expected);
        QVERIFY(startNode());
        QTRY_COMPARE_WITH_TIMEOUT(store_->link(), NodeLink::connected, 10000);
        std::shared_ptr<TaskProbe> result;
        switch (operation) {
        case 0:
            result = probe(store_->requestJoin(IPCRequest::joinByAddress(QStringLiteral("not an address!"))));
            break;
        case 1:
            result = probe(store_->perform(IPCRequest::approveJoin(777)));
            break;
        case 2:
            // 99999 lies above 65535, the highest port there is.
            result = probe(store_->setListenAddress(QStringLiteral("0.0.0.0:99999")));
            break;
        case 3:
            result = probe(store_->setListenAddress(QStringLiteral("127.0.0.1:5000")));
            break;
        case 4:
            result = probe(store_->perform(IPCRequest::removeMember(NodeID(QStringLiteral("nobody")))));
            break;
        }
        QTRY_VERIFY_WITH_TIMEOUT(result->done, 10000);
        // Flattens the outcome into one text that a row can state. No error leaves "ok", and
        // "foreign" marks an error of neither expected type, so it cannot pass for one of them.
        QString actual = QStringLiteral("ok");
        if (auto e = errorAs<NodeCommandError>(result->error))
            actual = e->kind == NodeCommandError::Kind::ipc ? QStringLiteral("command.ipc:") + e->failure.code
                                                            : QStringLiteral("command.other");
        else if (auto s = errorAs<SettingsCommandError>(result->error))
            actual = s->kind == SettingsCommandError::Kind::invalidListenAddress
                         ? QStringLiteral("settings.invalidListenAddress")
                         : QStringLiteral("settings.other");
        else if (result->error)
            actual = QStringLiteral("foreign");
        QCOMPARE(actual, expected);
        // The accepted address must be in the slices by the time the command is done.
        if (operation == 3)
            QCOMPARE(store_->slices().config->listenAddress, QStringLiteral("127.0.0.1:5000"));
    }

    void nodeKilledMidRequestThenRestarted()
    {
        QVERIFY(startNode(
            ScenarioBuilder::demo()
                .requests({{QStringLiteral("pauseSharing"), QJsonObject{{QStringLiteral("delayMs"), 5000}}}})
                .json()));
        QTRY_COMPARE_WITH_TIMEOUT(store_->link(), NodeLink::connected, 10000);

        // A change the restarted node will not remember, so its new full state differs.
        auto off = probe(store_->perform(IPCRequest::setDiscovery(false)));
        QTRY_VERIFY_WITH_TIMEOUT(off->done, 10000);
        QVERIFY(!off->error);
        QCOMPARE(store_->slices().config->discovery, false);

        auto pause = probe(store_->perform(IPCRequest::pauseSharing()));
        // Gives the request time to reach the node. With the reply held back for 5000 ms, it is
        // still open when the node is killed.
        QTest::qWait(200);
        QVERIFY(!pause->done);
        sim_->kill();
        QTRY_VERIFY_WITH_TIMEOUT(pause->done, 10000);
        // The request was already sent, so whether it took effect is unknown: the error is
        // unexpected(), not the notConnected() that a command issued without a link gets below.
        QCOMPARE(errorAs<NodeCommandError>(pause->error), std::optional(NodeCommandError::unexpected()));
        QVERIFY(store_->link() != NodeLink::connected);
        // The last slices stay while the node is away; the overview says it is unavailable.
        QCOMPARE(store_->slices().config->discovery, false);
        QCOMPARE(store_->overview().chip, StatusChip::of(StatusChip::Kind::unavailable));

        auto refused = probe(store_->perform(IPCRequest::resumeSharing()));
        // Checked without waiting: with no link the command fails at once and is not queued for
        // the next connection.
        QVERIFY(refused->done);
        QCOMPARE(errorAs<NodeCommandError>(refused->error), std::optional(NodeCommandError::notConnected()));

        // Created after the loss, so the spies count only what the reconnect causes.
        QSignalSpy slicesSpy(store_.get(), &NodeStore::slicesChanged);
        QSignalSpy overviewSpy(store_.get(), &NodeStore::overviewChanged);
        QVERIFY(sim_->restart());
        QTRY_COMPARE_WITH_TIMEOUT(store_->link(), NodeLink::connected, 10000);
        // The restarted node begins from its scenario again, where discovery is on. This is the
        // difference that makes slicesChanged fire.
        QCOMPARE(store_->slices().config->discovery, true);
        // One signal for each: the new full state is applied as a whole and not piece by piece.
        QCOMPARE(slicesSpy.count(), 1);
        QCOMPARE(overviewSpy.count(), 1);
        QCOMPARE(store_->overview().chip, StatusChip::sharing(3, 4, false));

        // The new connection must carry commands too, not only deliver state.
        auto again = probe(store_->perform(IPCRequest::setDiscovery(false)));
        QTRY_VERIFY_WITH_TIMEOUT(again->done, 10000);
        QVERIFY(!again->error);
    }

    void droppedRequestFailsAndTheStoreReconnects()
    {
        // The simulator drops the connection on the first leaveGroup only; with "times" at 1 the
        // next one is answered normally.
        QVERIFY(
            startNode(ScenarioBuilder::demo()
                          .request(QStringLiteral("leaveGroup"),
                                   QJsonObject{{QStringLiteral("drop"), true}, {QStringLiteral("times"), 1}})
                          .json()));
        QTRY_COMPARE_WITH_TIMEOUT(store_->link(), NodeLink::connected, 10000);
        QList<NodeLink> links;
        // Records the link at each change, because the loss may be over before the test looks
        // again.
        connect(store_.get(), &NodeStore::linkChanged, this, [&] { links.append(store_->link()); });
        auto leave = probe(store_->perform(IPCRequest::leaveGroup()));
        QTRY_VERIFY_WITH_TIMEOUT(leave->done, 10000);
        QCOMPARE(errorAs<NodeCommandError>(leave->error), std::optional(NodeCommandError::unexpected()));
        QTRY_COMPARE_WITH_TIMEOUT(store_->link(), NodeLink::connected, 10000);
        // Read after the reconnect, the record still shows that the store went through waiting
        // first.
        QCOMPARE(links.first(), NodeLink::waitingToRetry);
        // The second time the node carries it out.
        auto again = probe(store_->perform(IPCRequest::leaveGroup()));
        QTRY_VERIFY_WITH_TIMEOUT(again->done, 10000);
        QVERIFY(!again->error);
        // The demo's four members shrink to one once the group is left.
        QCOMPARE(store_->slices().members->size(), 1);
    }

    // Only the first command is delayed, by 300 ms. If completion followed the speed of the
    // replies, discovery and lock would overtake pause.
    void commandsCompleteInSendOrder()
    {
        QVERIFY(startNode(
            ScenarioBuilder::demo()
                .requests({{QStringLiteral("pauseSharing"), QJsonObject{{QStringLiteral("delayMs"), 300}}}})
                .json()));
        QTRY_COMPARE_WITH_TIMEOUT(store_->link(), NodeLink::connected, 10000);
        QList<QString> completed;
        std::optional<bool> runningWhenDiscoveryDone;
        auto pause = probe(store_->perform(IPCRequest::pauseSharing()),
                           [&] { completed.append(QStringLiteral("pause")); });
        auto discovery = probe(store_->perform(IPCRequest::setDiscovery(false)), [&] {
            completed.append(QStringLiteral("discovery"));
            // Taken inside the callback: by the time the second command completes, the effect of
            // the first must already be visible.
            runningWhenDiscoveryDone = store_->overview().running;
        });
        // The session lock goes through a method of its own, yet has to keep its place behind the
        // other two.
        auto lock = probe(store_->lockSession(), [&] { completed.append(QStringLiteral("lock")); });
        QTRY_VERIFY_WITH_TIMEOUT(pause->done && discovery->done && lock->done, 10000);
        QCOMPARE(completed, (QList<QString>{QStringLiteral("pause"), QStringLiteral("discovery"),
                                            QStringLiteral("lock")}));
        QCOMPARE(runningWhenDiscoveryDone, std::optional(false));
        QCOMPARE(store_->sessionLocked(), true);
    }

    void sessionLockAndUnlock()
    {
        QVERIFY(startNode());
        QTRY_COMPARE_WITH_TIMEOUT(store_->link(), NodeLink::connected, 10000);
        QSignalSpy spy(store_.get(), &NodeStore::sessionLockedChanged);
        auto lock = probe(store_->lockSession());
        QTRY_VERIFY_WITH_TIMEOUT(lock->done, 10000);
        QVERIFY(!lock->error);
        QCOMPARE(store_->sessionLocked(), true);
        auto unlock = probe(store_->unlockSession());
        QTRY_VERIFY_WITH_TIMEOUT(unlock->done, 10000);
        QVERIFY(!unlock->error);
        QCOMPARE(store_->sessionLocked(), false);
        // One signal for the lock and one for the unlock; a repeated report of the same value
        // would raise the count.
        QCOMPARE(spy.count(), 2);
    }

    // The node's input-access report, and resuming after the access came back.
    void inputAccessAndResume()
    {
        QVERIFY(startNode(
            ScenarioBuilder::demo().state(QStringLiteral("inputAccess"), QStringLiteral("paused")).json()));
        QTRY_COMPARE_WITH_TIMEOUT(store_->link(), NodeLink::connected, 10000);
        QCOMPARE(store_->inputAccess(), std::optional(InputAccess::paused));

        // Created after the first state arrived, so only the change from paused to granted is
        // counted.
        QSignalSpy accessSpy(store_.get(), &NodeStore::inputAccessChanged);
        auto resume = probe(store_->perform(IPCRequest::resumeSharing()));
        QTRY_VERIFY_WITH_TIMEOUT(resume->done, 10000);
        QVERIFY(!resume->error);
        QCOMPARE(store_->inputAccess(), std::optional(InputAccess::granted));
        QCOMPARE(accessSpy.count(), 1);
    }

    void settingsChangeOnlyWhatIsGiven()
    {
        QVERIFY(startNode());
        QTRY_COMPARE_WITH_TIMEOUT(store_->link(), NodeLink::connected, 10000);
        // A copy, so the later updates of the store do not alter the starting point.
        const NodeSettings before = *store_->slices().settings;
        ZarpSettingsChange change;
        // Flipping the value guarantees a real change whatever the scenario starts with. The other
        // fields of the change stay unset.
        change.cornerTilt = !before.cornerTilt;
        auto result = probe(store_->setZarpSettings(change));
        QTRY_VERIFY_WITH_TIMEOUT(result->done, 10000);
        QVERIFY(!result->error);
        NodeSettings expected = before;
        expected.cornerTilt = !before.cornerTilt;
        // The settings are compared whole, so any other field disturbed by the command fails the
        // test.
        QCOMPARE(*store_->slices().settings, expected);

        ClipboardSharingChange clipboard;
        clipboard.relayConcealed = !before.relayConcealed;
        auto shared = probe(store_->setClipboardSharing(clipboard));
        QTRY_VERIFY_WITH_TIMEOUT(shared->done, 10000);
        QVERIFY(!shared->error);
        // Builds on the same expected value, so the clipboard command must also leave the earlier
        // cornerTilt change in place.
        expected.relayConcealed = !before.relayConcealed;
        QCOMPARE(*store_->slices().settings, expected);
    }

    void removalRemovesThenUnregisters()
    {
        QVERIFY(startNode());
        QTRY_COMPARE_WITH_TIMEOUT(store_->link(), NodeLink::connected, 10000);
        // Outlives the removal, since the test waits for it to finish before leaving; the store
        // works on this very object, which cannot be copied because of its atomic member.
        FakeRegistration registration;
        auto removal = probe(store_->removeNode(registration));
        QTRY_VERIFY_WITH_TIMEOUT(removal->done, 10000);
        QVERIFY(!removal->error);
        // Exactly one call, made before the removal counts as done.
        QCOMPARE(registration.unregisterCalls.load(), 1);
        // The node reports itself removed after its reply.
        QTRY_COMPARE_WITH_TIMEOUT(store_->overview().chip, StatusChip::of(StatusChip::Kind::unavailable),
                                  10000);
        // Unlike a lost connection, which keeps the last slices, a removal clears them.
        QVERIFY(!store_->slices().members);
    }
};

QTEST_GUILESS_MAIN(NodeStoreTest)
#include "tst_nodestore.moc"
