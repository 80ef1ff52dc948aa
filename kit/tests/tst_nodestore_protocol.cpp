// The store against a scripted peer: protocol breaches, change notification, command order
// and error mapping, with bytes the real node would never send.
#include "FakePeer.h"
#include "ScopedEnvironment.h"
#include "TaskProbe.h"

#include "kit/Platform/CrashReporter.h"
#include "kit/Link/NodeEndpoint.h"
#include "kit/Link/NodeStore.h"
#include "kit/Platform/ServiceRegistration.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace kit;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(kit::protocol::StatePush)
Q_DECLARE_METATYPE(kit::protocol::DeadlinesReport)

namespace {

// The waits start at 20 ms, double with each failure and stop growing at 100 ms: 20, 40, 80, 100,
// 100. Tests that reconnect several times stay short this way.
const ReconnectPolicy quickRetry{20ms, 2.0, 100ms};

// Two calls with the same numbers compare equal, which the tests on change signals rely on. A
// different online count changes both the chip and the count.
StatusOverview sharingOverview(int online, int total = 4)
{
    StatusOverview o;
    o.chip = StatusChip::sharing(online, total, false);
    o.online = online;
    o.total = total;
    // Set here but left without a value by unreachable(), so the two states differ in this field
    // as well.
    o.running = true;
    o.thisMacName = QStringLiteral("Studio");
    return o;
}

// What the store shows while the node cannot be reached, after `last`.
StatusOverview unreachable(const StatusOverview& last = {})
{
    // Only the name and kind of this machine survive from the last state; counts and running do
    // not. With the default argument both come from an empty overview, which fits a store that has
    // never been connected.
    StatusOverview o;
    o.chip = StatusChip::of(StatusChip::Kind::unavailable);
    o.uncounted = true;
    o.thisMacName = last.thisMacName;
    o.thisMacKind = last.thisMacKind;
    return o;
}

// The same count gives equal lists, and a shorter list is the beginning of a longer one:
// members(3) is members(2) plus node-2. The first member is this machine.
QList<MemberStatus> members(int count)
{
    QList<MemberStatus> list;
    for (int i = 0; i < count; ++i) {
        MemberStatus m;
        m.id = NodeID(QStringLiteral("node-%1").arg(i));
        m.name = QStringLiteral("Computer %1").arg(i);
        m.online = true;
        m.isThisMac = i == 0;
        list.append(m);
    }
    return list;
}

// The state most tests start from. Because it is marked full, it replaces what the store held, and
// parts left out of a full push are cleared rather than kept; the row with the empty full state
// relies on that.
protocol::StatePush fullState(const StatusOverview& overview, int memberCount = 2)
{
    protocol::StatePush push;
    push.full = true;
    push.overview = overview;
    push.slices.values.members = members(memberCount);
    // The names listed here say which slices the push speaks about, apart from their values. A
    // listed slice without a value is cleared, while a partial push leaves an unlisted one as it
    // was.
    push.slices.present = {QStringLiteral("members")};
    push.sessionLocked = false;
    // There are two layers of optional. The outer one says whether the push mentions consent, the
    // inner one what the consent is, so an empty inner value withdraws it while an unset outer
    // value leaves it alone.
    push.crashReportingConsent = std::optional<CrashReportingConsent>(CrashReportingConsent::allowed);
    return push;
}

// The store accepts a connection only with these two lines in this order;
// failedHandshakeRetriesWithoutConnecting() breaks the order and each line in turn.
QByteArray greetingWith(const protocol::StatePush& full)
{
    return FakePeer::helloLine() + FakePeer::stateLine(full);
}

// Turns a serialized line into an object so a test can break one field of it.
QJsonObject objectOf(const QByteArray& line) { return QJsonDocument::fromJson(line).object(); }

// The way back from objectOf(). A message ends at its newline, so the object must be written
// compactly: indented JSON would fall apart into several broken messages.
QByteArray lineOf(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Records how often and on which thread the service is unregistered, and fails on request. The two
// results are atomic because a worker thread writes them while the test thread reads.
class FakeRegistration : public ServiceRegistration {
public:
    // Unset means success. A text set here becomes the RegistrationError and has to be in place
    // before the removal starts, since the worker reads it without a lock.
    std::optional<QString> failWith;
    std::atomic<int> unregisterCalls{0};
    std::atomic<bool> ranOffMainThread{false};
    // Taken when the object is created, so the fake has to be constructed on the test's own thread
    // for the comparison in unregisterService() to mean anything.
    QThread* mainThread = QThread::currentThread();

    void registerService() override {}
    void unregisterService() override
    {
        ++unregisterCalls;
        ranOffMainThread = QThread::currentThread() != mainThread;
        // Keeps the worker busy for a moment, so a removal that reported its result without
        // waiting would do so before the failure below is thrown.
        QThread::msleep(20);
        if (failWith)
            throw RegistrationError(*failWith);
    }
    ServiceState status() override { return ServiceState::running; }
    void openLoginItems() override {}
};

// The kind of a store error as text, so table rows can name what they expect.
QString describe(const std::exception_ptr& error)
{
    // An empty exception pointer stands for a task that ended normally.
    if (!error)
        return QStringLiteral("ok");
    // The word before the dot gives the error type and the rest its kind, so command.notConnected
    // and settings.notConnected stay apart. An error that came from a reply also shows the node's
    // code: busy becomes command.ipc:busy.
    if (auto e = errorAs<NodeCommandError>(error)) {
        switch (e->kind) {
        case NodeCommandError::Kind::notConnected:
            return QStringLiteral("command.notConnected");
        case NodeCommandError::Kind::ipc:
            return QStringLiteral("command.ipc:") + e->failure.code;
        case NodeCommandError::Kind::unexpected:
            return QStringLiteral("command.unexpected");
        }
    }
    if (auto e = errorAs<SettingsCommandError>(error)) {
        switch (e->kind) {
        case SettingsCommandError::Kind::notConnected:
            return QStringLiteral("settings.notConnected");
        case SettingsCommandError::Kind::invalidListenAddress:
            return QStringLiteral("settings.invalidListenAddress");
        }
    }
    if (auto e = errorAs<NodeRemovalError>(error)) {
        switch (e->kind) {
        case NodeRemovalError::Kind::ipc:
            return QStringLiteral("removal.ipc:") + e->failure.code;
        case NodeRemovalError::Kind::unregister:
            return QStringLiteral("removal.unregister:") + e->detail;
        case NodeRemovalError::Kind::notConnected:
            return QStringLiteral("removal.notConnected");
        case NodeRemovalError::Kind::unexpected:
            return QStringLiteral("removal.unexpected");
        }
    }
    // No row expects this word. An exception of another type, such as a RegistrationError that
    // escaped unconverted, therefore fails its comparison with readable text.
    return QStringLiteral("foreign");
}

// Names the store's commands for use as a table column. run() turns each into a call with fixed
// arguments, and commandsCarryTheirArguments_data() spells out those same arguments, so the two
// must change together.
enum class Operation { perform, requestJoin, zarp, clipboard, listenAddress, removeNode, lock, unlock };

// Starts the chosen command and returns its task unfinished, so a test can look at the time before
// the reply. The removal refers to the registration, which therefore has to live until the task is
// done.
QCoro::Task<void> run(NodeStore& store, Operation operation, ServiceRegistration& registration)
{
    switch (operation) {
    case Operation::perform:
        return store.perform(IPCRequest::pauseSharing());
    case Operation::requestJoin:
        return store.requestJoin(IPCRequest::joinByAddress(QStringLiteral("10.0.0.2:4242")));
    case Operation::zarp:
        // Only one field is set, so that the request can be checked for carrying this field and no
        // other.
        return store.setZarpSettings([] {
            ZarpSettingsChange c;
            c.cornerDrift = true;
            return c;
        }());
    case Operation::clipboard:
        return store.setClipboardSharing([] {
            ClipboardSharingChange c;
            c.relay = true;
            return c;
        }());
    case Operation::listenAddress:
        return store.setListenAddress(QStringLiteral("0.0.0.0:4242"));
    case Operation::removeNode:
        return store.removeNode(registration);
    case Operation::lock:
        return store.lockSession();
    case Operation::unlock:
        return store.unlockSession();
    }
    // Not reached by the enumerators above, each of which returns in its own case; it gives the
    // function a result on the remaining path.
    return store.perform(IPCRequest::pauseSharing());
}

}  // namespace

// The macro needs global scope, so it follows the unnamed namespace, whose enum can still be named
// from here.
Q_DECLARE_METATYPE(Operation)

class NodeStoreProtocolTest : public QObject {
    Q_OBJECT

private:
    // A store connected to `peer`, which greeted it with `greeting`.
    std::unique_ptr<NodeStore> connectedStore(FakePeer& peer, const QByteArray& greeting)
    {
        // The order matters: the greeting must be ready before the first connection arrives, and
        // the variable must be set before start(), when the path is settled. The result is null if
        // the peer cannot listen. Otherwise the attempt has merely begun, and the caller still has
        // to wait for the connected link.
        peer.setGreeting(greeting);
        if (!peer.listen())
            return nullptr;
        env_ = std::make_unique<ScopedEnvironment>("TREVALO_NODE_SOCKET", peer.socketPath().toLocal8Bit());
        auto store = std::make_unique<NodeStore>(quickRetry);
        store->start();
        return store;
    }

    // Holds the override beyond connectedStore(), whose locals are gone while the test is still
    // running.
    std::unique_ptr<ScopedEnvironment> env_;

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, failed ones included, so no
    // test inherits the path of an earlier peer.
    void cleanup() { env_.reset(); }

    void connectsAndTakesTheFullState()
    {
        FakePeer peer;
        auto store = connectedStore(peer, greetingWith(fullState(sharingOverview(3))));
        QVERIFY(store);
        // start() has already moved the link on from idle, but no reply can have been read yet
        // because the event loop has not run.
        QCOMPARE(store->link(), NodeLink::connecting);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);
        QCOMPARE(store->overview(), sharingOverview(3));
        QCOMPARE(store->slices().members, std::optional(members(2)));
        QCOMPARE(store->crashReportingConsent(), std::optional(CrashReportingConsent::allowed));
        QCOMPARE(store->socketPath(), peer.socketPath());
        // The store speaks first with its own hello.
        QVERIFY(!peer.received().isEmpty());
        QVERIFY(std::holds_alternative<protocol::Hello>(protocol::parse(peer.received().first())));
    }

    void startTwiceConnectsOnce()
    {
        FakePeer peer;
        auto store = connectedStore(peer, FakePeer::defaultGreeting());
        QVERIFY(store);
        // Called while the first attempt is still under way, the moment at which a second
        // connection could be opened by mistake.
        store->start();
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);
        // 100 ms is five times the first retry wait, enough for an extra connection to show up in
        // the count.
        QTest::qWait(100);
        QCOMPARE(peer.connectionCount(), 1);
    }

    // Each row breaks the protocol after a good state; the store must drop the link, say the
    // node is unavailable while keeping the last slices, and reconnect.
    void protocolBreachDropsAndReconnects_data()
    {
        // The bytes follow a good greeting. Closing as well is needed where the bytes alone are no
        // breach: half a line could still be completed, and the last row sends nothing at all.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("closeAfter");

        // A valid push that changes the online count from 3 to 1. The broken variants keep this
        // good part, so a store that applied it before noticing the bad part would signal one
        // overview change too many.
        const QByteArray changedOverview = FakePeer::stateLine([] {
            protocol::StatePush p;
            p.overview = sharingOverview(1);
            return p;
        }());
        QJsonObject badMembers = objectOf(changedOverview);
        // The members should be a list; here they are a text, while the overview beside them is
        // still good.
        badMembers.insert(QStringLiteral("slices"),
                          QJsonObject{{QStringLiteral("members"), QStringLiteral("none")}});
        QJsonObject unknownSlice = objectOf(changedOverview);
        unknownSlice.insert(QStringLiteral("slices"), QJsonObject{{QStringLiteral("screens"), QJsonArray{}}});
        const QJsonObject request{{QStringLiteral("id"), 4},
                                  {QStringLiteral("requesterID"), QStringLiteral("r")},
                                  {QStringLiteral("requesterName"), QStringLiteral("R")},
                                  {QStringLiteral("caption"), QString()},
                                  {QStringLiteral("code"), QStringLiteral("ABCDEF")}};
        // Both entries are well formed and even equal. The breach is that id 4 appears twice,
        // since an id has to name a single request.
        QJsonObject repeatedRequest = objectOf(changedOverview);
        repeatedRequest.insert(QStringLiteral("slices"),
                               QJsonObject{{QStringLiteral("requests"), QJsonArray{request, request}}});
        QJsonObject unknownType = objectOf(changedOverview);
        unknownType.insert(QStringLiteral("type"), QStringLiteral("gossip"));
        QJsonObject wrongTypeField = objectOf(changedOverview);
        wrongTypeField.insert(QStringLiteral("type"), 7);

        QTest::newRow("garbage") << QByteArray("\x01\x02 this is not json\n") << false;
        QTest::newRow("json that is not an object") << QByteArray("[1,2,3]\n") << false;
        // The cut removes the newline with the second half, so the store is left with an
        // unfinished line when the connection ends.
        QTest::newRow("truncated line, then close")
            << changedOverview.left(changedOverview.size() / 2) << true;
        // No newline follows, so the store has to give up once the limit is passed instead of
        // buffering and waiting for the end of the line.
        QTest::newRow("oversize line") << QByteArray(protocol::maxLineBytes + 16, 'x') << false;
        // This line does end, with maxLineBytes + 1 blanks before the newline, so it is too long
        // whether or not the newline counts.
        QTest::newRow("oversize line with newline") << QByteArray(protocol::maxLineBytes + 1, ' ') + '\n'
                                                    << false;
        QTest::newRow("push with one bad part") << lineOf(badMembers) << false;
        QTest::newRow("unknown slice") << lineOf(unknownSlice) << false;
        QTest::newRow("one request id twice") << lineOf(repeatedRequest) << false;
        QTest::newRow("unknown message type") << lineOf(unknownType) << false;
        QTest::newRow("type of the wrong JSON type") << lineOf(wrongTypeField) << false;
        // The store has sent no command, so no request can match 99. A late reply to a command
        // that ran into its deadline is treated differently; see
        // unansweredCommandFailsAtItsDeadline().
        QTest::newRow("reply for an unknown id") << FakePeer::replyLine(99) << false;
        // A well-formed message travelling the wrong way: requests go from the store to the node.
        QTest::newRow("a request from the node") << protocol::serialize(
            protocol::Request{5, protocol::Command{QStringLiteral("pauseSharing"), {}}})
                                                 << false;
        // The same line was right as the first message; after the handshake it is a breach.
        QTest::newRow("a second hello") << FakePeer::helloLine() << false;
        QTest::newRow("plain close") << QByteArray() << true;
    }

    void protocolBreachDropsAndReconnects()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, closeAfter);

        FakePeer peer;
        const QByteArray greeting = greetingWith(fullState(sharingOverview(3)));
        auto store = connectedStore(peer, greeting);
        QVERIFY(store);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);

        // Both spies start after the first connection, so they count only what the drop and the
        // recovery cause.
        QSignalSpy overviewSpy(store.get(), &NodeStore::overviewChanged);
        QSignalSpy slicesSpy(store.get(), &NodeStore::slicesChanged);
        QList<NodeLink> links;
        std::optional<StatusOverview> overviewWhileDown;
        std::optional<NodeSlices> slicesWhileDown;
        // The state during the outage is copied inside the signal. The first wait is just 20 ms,
        // so the store could be connected again before the polling below looked at it.
        connect(store.get(), &NodeStore::linkChanged, this, [&] {
            links.append(store->link());
            if (store->link() == NodeLink::waitingToRetry) {
                overviewWhileDown = store->overview();
                slicesWhileDown = store->slices();
            }
        });

        peer.send(bytes);
        if (closeAfter)
            peer.closeClient();

        QTRY_VERIFY_WITH_TIMEOUT(links.contains(NodeLink::waitingToRetry), 10000);
        // No stale "sharing", no pause or resume while the node is away; the slices stay.
        QCOMPARE(overviewWhileDown, std::optional(unreachable(sharingOverview(3))));
        // No value at all, rather than false: false would claim that the node is known to be
        // paused.
        QCOMPARE(overviewWhileDown->running, std::nullopt);
        QCOMPARE(slicesWhileDown->members, std::optional(members(2)));

        // It reconnects by itself; the node's state comes back and the same slices change nothing.
        QTRY_COMPARE_WITH_TIMEOUT(peer.connectionCount(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);
        // The whole sequence is compared, so an extra failed attempt or a skipped state would
        // show.
        QCOMPARE(links,
                 (QList<NodeLink>{NodeLink::waitingToRetry, NodeLink::connecting, NodeLink::connected}));
        QCOMPARE(store->overview(), sharingOverview(3));
        // One change to unavailable and one back to sharing. The slices were kept during the
        // outage and came back equal, hence no signal for them.
        QCOMPARE(overviewSpy.count(), 2);
        QCOMPARE(slicesSpy.count(), 0);
    }

    void failedHandshakeRetriesWithoutConnecting_data()
    {
        QTest::addColumn<QByteArray>("greeting");
        // The state behind this hello is good, so the version alone must stop the handshake.
        QTest::newRow("other protocol version")
            << FakePeer::helloLine(2) + FakePeer::stateLine(fullState(sharingOverview(1)));
        // Both lines are valid, only swapped.
        QTest::newRow("state before hello")
            << FakePeer::stateLine(fullState(sharingOverview(1))) + FakePeer::helloLine();
        // Not marked full. At the start of a connection there is nothing a partial push could be
        // applied to with certainty.
        protocol::StatePush partial;
        partial.overview = sharingOverview(1);
        QTest::newRow("first state not full") << FakePeer::helloLine() + FakePeer::stateLine(partial);
        QTest::newRow("garbage instead of hello") << QByteArray("hello there\n");
    }

    void failedHandshakeRetriesWithoutConnecting()
    {
        QFETCH(QByteArray, greeting);
        FakePeer peer;
        auto store = connectedStore(peer, greeting);
        QVERIFY(store);
        QSignalSpy overviewSpy(store.get(), &NodeStore::overviewChanged);
        // Three connections mean that two attempts have failed and been followed by another, so
        // the checks below cover repeated failures.
        QTRY_VERIFY_WITH_TIMEOUT(peer.connectionCount() >= 3, 10000);
        QVERIFY(store->link() != NodeLink::connected);
        // Unavailable from the first failed attempt on, announced once.
        QCOMPARE(overviewSpy.count(), 1);
        // Three of the four greetings carry the name Studio. Comparing with an unreachable state
        // that has no name shows that nothing was taken over from a refused greeting.
        QCOMPARE(store->overview(), unreachable());
    }

    void silentNodeTimesOutTheHandshake()
    {
        FakePeer peer;
        // The peer accepts the connection but sends nothing.
        auto store = connectedStore(peer, QByteArray());
        QVERIFY(store);
        QTRY_COMPARE_WITH_TIMEOUT(peer.connectionCount(), 1, 10000);
        // An accepted socket is not enough to count as connected; that takes the handshake.
        QCOMPARE(store->link(), NodeLink::connecting);
        // Without a hello the attempt is given up and retried rather than left hanging.
        QTRY_VERIFY_WITH_TIMEOUT(peer.connectionCount() >= 2, 20000);
        QVERIFY(store->link() != NodeLink::connected);
    }

    // The wait before a retry grows with failed attempts and starts again after a success.
    // The policy makes the second wait ten seconds, far beyond the time allowed here.
    void retryDelayStartsOverAfterAConnection()
    {
        // The waits are 10 ms, then 10 ms times 1000, which is 10 s, with 60 s as the ceiling. A
        // test step limited to 5 s can thus tell the first wait from the second.
        const ReconnectPolicy steep{10ms, 1000.0, 60000ms};
        FakePeer peer;
        peer.setGreeting(FakePeer::defaultGreeting());
        QVERIFY(peer.listen());
        // Set up by hand instead of through connectedStore(), which would build the store with the
        // quick policy.
        ScopedEnvironment env("TREVALO_NODE_SOCKET", peer.socketPath().toLocal8Bit());
        NodeStore store(steep);
        store.start();
        QTRY_COMPARE_WITH_TIMEOUT(store.link(), NodeLink::connected, 10000);
        // Each drop follows a successful connection, so each wait is the short one. Drop 1 leads
        // to connection 2 and drop 3 to connection 4; a wait that kept growing would miss the 5 s
        // limit at the second drop.
        for (int drop = 1; drop <= 3; ++drop) {
            peer.closeClient();
            QTRY_VERIFY_WITH_TIMEOUT(store.link() != NodeLink::connected, 5000);
            QTRY_COMPARE_WITH_TIMEOUT(store.link(), NodeLink::connected, 5000);
            QCOMPARE(peer.connectionCount(), drop + 1);
        }
        // A failed attempt makes the next wait the long one.
        peer.setGreeting(QByteArray("not a hello\n"));
        // The connection being closed was still greeted well, so the fifth comes after 10 ms. It
        // is the first to receive the bad greeting and to fail.
        peer.closeClient();
        QTRY_COMPARE_WITH_TIMEOUT(peer.connectionCount(), 5, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(store.link(), NodeLink::waitingToRetry, 5000);
        // Half a second is fifty times the short wait, so a sixth connection would appear here if
        // the wait had not grown.
        QTest::qWait(500);
        QCOMPARE(peer.connectionCount(), 5);
    }

    // A node that completes its handshake and then breaks the protocol each time is no success:
    // the waits grow instead of starting over at the shortest. The second wait here is ten
    // seconds, far beyond the time allowed.
    void retryWaitGrowsWhileTheNodeBreaksTheProtocol()
    {
        const ReconnectPolicy steep{10ms, 1000.0, 60000ms};
        FakePeer peer;
        // The breach is part of the greeting, so it arrives directly behind a complete handshake
        // on each connection.
        peer.setGreeting(greetingWith(fullState(sharingOverview(3))) + QByteArray("not json\n"));
        QVERIFY(peer.listen());
        ScopedEnvironment env("TREVALO_NODE_SOCKET", peer.socketPath().toLocal8Bit());
        NodeStore store(steep);
        store.start();
        // The first breach is followed by the 10 ms wait and a second connection. If a finished
        // handshake alone reset the waits, more connections would keep coming during the half
        // second below.
        QTRY_COMPARE_WITH_TIMEOUT(peer.connectionCount(), 2, 10000);
        QTest::qWait(500);
        QCOMPARE(peer.connectionCount(), 2);
    }

    // Waits longer than a timer's int of milliseconds: none may be cut short by wrapping round.
    void longRetryWaitsAreNotCutShort_data()
    {
        QTest::addColumn<qint64>("waitMs");
        // Cut to 32 bits, 2^32 + 50 leaves 50 ms, so a wrapped timer would fire well within the
        // half second the test watches.
        QTest::newRow("just over 2^32 ms") << (qint64(1) << 32) + 50;
        // As a signed 32-bit number, 2^31 + 50 is negative, an interval that a Qt timer refuses
        // with a warning.
        QTest::newRow("just over 2^31 ms") << (qint64(1) << 31) + 50;
        // The lower 32 bits of this value read as -1, and adding the present time to it would
        // overflow 64 bits as well.
        QTest::newRow("the longest there is") << std::numeric_limits<qint64>::max();
    }

    void longRetryWaitsAreNotCutShort()
    {
        QFETCH(qint64, waitMs);
        // A timer refusing its interval means the store would never try again.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("negative")));
        FakePeer peer;
        peer.setGreeting(QByteArray("not a hello\n"));
        QVERIFY(peer.listen());
        ScopedEnvironment env("TREVALO_NODE_SOCKET", peer.socketPath().toLocal8Bit());
        const std::chrono::milliseconds wait(waitMs);
        // With a factor of 1 and the ceiling equal to the first wait, the very first retry already
        // uses the length under test.
        NodeStore store(ReconnectPolicy{wait, 1.0, wait});
        store.start();
        QTRY_COMPARE_WITH_TIMEOUT(store.link(), NodeLink::waitingToRetry, 10000);
        QTest::qWait(500);
        // One connection and a link still waiting: the store has neither retried early nor given
        // up.
        QCOMPARE(peer.connectionCount(), 1);
        QCOMPARE(store.link(), NodeLink::waitingToRetry);
    }

    void noSocketKeepsRetrying()
    {
        QTemporaryDir dir;
        ScopedEnvironment env("TREVALO_NODE_SOCKET",
                              dir.filePath(QStringLiteral("absent.sock")).toLocal8Bit());
        NodeStore store(quickRetry);
        QList<NodeLink> links;
        // States are recorded from the signal, because polling could miss one that lasts just 20
        // ms.
        connect(&store, &NodeStore::linkChanged, this, [&] { links.append(store.link()); });
        store.start();
        // Three waits show that a failed retry arranges the next one, not merely that the first
        // failure does.
        QTRY_VERIFY_WITH_TIMEOUT(links.count(NodeLink::waitingToRetry) >= 3, 10000);
        QVERIFY(!links.contains(NodeLink::connected));
        QCOMPARE(links.first(), NodeLink::connecting);
    }

    // Each row is a push sent after the full state of a connected store; the listed
    // properties must notify exactly once and every other one not at all.
    void notifiesOnlyRealChanges_data()
    {
        // The second column names signals, which need not match the field names in the push:
        // deadlines is announced as joinDeadlines.
        QTest::addColumn<protocol::StatePush>("push");
        QTest::addColumn<QStringList>("changed");

        protocol::StatePush sameOverview;
        sameOverview.overview = sharingOverview(3);
        QTest::newRow("same overview") << sameOverview << QStringList{};

        // A full push replaces the whole state, but equal parts must still stay silent.
        QTest::newRow("same full state") << fullState(sharingOverview(3)) << QStringList{};

        protocol::StatePush newOverview;
        newOverview.overview = sharingOverview(2);
        QTest::newRow("new overview") << newOverview << QStringList{QStringLiteral("overview")};

        protocol::StatePush sameMembers;
        sameMembers.slices.values.members = members(2);
        sameMembers.slices.present = {QStringLiteral("members")};
        QTest::newRow("same members") << sameMembers << QStringList{};

        // The copy brings along the list of present slices; without it the new members would not
        // count as part of the push.
        protocol::StatePush moreMembers = sameMembers;
        moreMembers.slices.values.members = members(3);
        QTest::newRow("more members") << moreMembers << QStringList{QStringLiteral("slices")};

        // The slice is listed but has no value, so the members are cleared rather than left alone.
        protocol::StatePush noMembers;
        noMembers.slices.present = {QStringLiteral("members")};
        QTest::newRow("members become absent") << noMembers << QStringList{QStringLiteral("slices")};

        // The greeting set this to false, so true is a change.
        protocol::StatePush locked;
        locked.sessionLocked = true;
        QTest::newRow("session locked") << locked << QStringList{QStringLiteral("sessionLocked")};

        protocol::StatePush sameConsent;
        sameConsent.crashReportingConsent =
            std::optional<CrashReportingConsent>(CrashReportingConsent::allowed);
        QTest::newRow("same consent") << sameConsent << QStringList{};

        // The outer optional is set and the inner one empty: the push says that there is no
        // consent.
        protocol::StatePush consentCleared;
        consentCleared.crashReportingConsent = std::optional<CrashReportingConsent>();
        QTest::newRow("consent cleared")
            << consentCleared << QStringList{QStringLiteral("crashReportingConsent")};

        protocol::StatePush notice;
        notice.updateNotice = std::optional<UpdateNotice>(
            UpdateNotice{QStringLiteral("2.0"), QStringLiteral("notes"), std::nullopt});
        QTest::newRow("update notice") << notice << QStringList{QStringLiteral("updateNotice")};

        // Request 7 has 60 seconds left and there is no outgoing request. The greeting named no
        // deadlines, so this is a change.
        protocol::StatePush deadlines;
        deadlines.deadlines = protocol::DeadlinesReport{{{7, 60.0}}, std::nullopt};
        QTest::newRow("deadlines") << deadlines << QStringList{QStringLiteral("joinDeadlines")};

        // Three parts in one push must give three signals, one for each part.
        protocol::StatePush several = newOverview;
        several.sessionLocked = true;
        several.slices = moreMembers.slices;
        QTest::newRow("several parts")
            << several
            << QStringList{QStringLiteral("overview"), QStringLiteral("sessionLocked"),
                           QStringLiteral("slices")};

        QTest::newRow("full state with less")
            << fullState(sharingOverview(3), 1) << QStringList{QStringLiteral("slices")};
        // Clears what the greeting had set: members, overview and consent. The session was
        // unlocked already, and deadlines and notice were never set, so these three stay silent.
        protocol::StatePush empty;
        empty.full = true;
        QTest::newRow("empty full state") << empty
                                          << QStringList{QStringLiteral("slices"), QStringLiteral("overview"),
                                                         QStringLiteral("crashReportingConsent")};
    }

    void notifiesOnlyRealChanges()
    {
        QFETCH(protocol::StatePush, push);
        QFETCH(QStringList, changed);

        FakePeer peer;
        auto store = connectedStore(peer, greetingWith(fullState(sharingOverview(3))));
        QVERIFY(store);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);

        QMap<QString, int> counts;
        // Makes a slot that counts under the given name. The map is captured by reference so that
        // all slots share it; the name can be kept as a pointer because it is a string literal.
        const auto count = [&](const char* name) {
            return [&counts, name] { ++counts[QString::fromLatin1(name)]; };
        };
        connect(store.get(), &NodeStore::slicesChanged, this, count("slices"));
        connect(store.get(), &NodeStore::overviewChanged, this, count("overview"));
        connect(store.get(), &NodeStore::joinDeadlinesChanged, this, count("joinDeadlines"));
        connect(store.get(), &NodeStore::updateNoticeChanged, this, count("updateNotice"));
        connect(store.get(), &NodeStore::crashReportingConsentChanged, this, count("crashReportingConsent"));
        connect(store.get(), &NodeStore::sessionLockedChanged, this, count("sessionLocked"));
        // No row lists the link, so a push that disturbed it would fail the comparison.
        connect(store.get(), &NodeStore::linkChanged, this, count("link"));

        // A marker push after the one under test tells when the store has read both.
        peer.send(FakePeer::stateLine(push));
        // The marker fills the catalogue, a slice that none of the rows touches, so its arrival
        // cannot be mistaken for an effect of the push under test.
        protocol::StatePush marker;
        marker.slices.values.catalogue = GlimmetCatalogueState{};
        marker.slices.values.catalogue->chosenID = QStringLiteral("marker");
        marker.slices.present = {QStringLiteral("catalogue")};
        peer.send(FakePeer::stateLine(marker));
        QTRY_VERIFY_WITH_TIMEOUT(store->slices().catalogue.has_value(), 10000);
        // Takes off the signal caused by the marker. If the push under test left the slices alone,
        // the count is now 0 and is passed over below.
        counts[QStringLiteral("slices")] -= 1;

        QStringList actual;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            // A count of 2 means that one push was announced twice; -1 would mean that the marker
            // gave no signal.
            QVERIFY2(it.value() == 0 || it.value() == 1, qPrintable(it.key()));
            if (it.value() == 1)
                actual.append(it.key());
        }
        // The rows list the names in no fixed order, so both sides are sorted first.
        changed.sort();
        actual.sort();
        QCOMPARE(actual, changed);
    }

    // Each row: the deadlines of the full state, then those of a later push, and whether the
    // later push is a change. A report counts seconds left, so repeating it a moment later
    // names the same deadlines.
    void deadlinesNotifyOnlyWhenTheyMove_data()
    {
        QTest::addColumn<protocol::DeadlinesReport>("first");
        QTest::addColumn<protocol::DeadlinesReport>("then");
        QTest::addColumn<bool>("changes");

        using Report = protocol::DeadlinesReport;
        // In each report the first part maps request ids to seconds left, and the second is the
        // time left for the outgoing request, if there is one.
        QTest::newRow("same incoming again")
            << Report{{{7, 60.0}}, std::nullopt} << Report{{{7, 60.0}}, std::nullopt} << false;
        QTest::newRow("same outgoing again") << Report{{}, 90.0} << Report{{}, 90.0} << false;
        QTest::newRow("both again") << Report{{{7, 60.0}, {8, 5.0}}, 90.0}
                                    << Report{{{7, 60.0}, {8, 5.0}}, 90.0} << false;
        QTest::newRow("incoming moved")
            << Report{{{7, 60.0}}, std::nullopt} << Report{{{7, 30.0}}, std::nullopt} << true;
        QTest::newRow("outgoing moved") << Report{{}, 90.0} << Report{{}, 120.0} << true;
        QTest::newRow("request added")
            << Report{{{7, 60.0}}, std::nullopt} << Report{{{7, 60.0}, {8, 60.0}}, std::nullopt} << true;
        QTest::newRow("request gone")
            << Report{{{7, 60.0}, {8, 60.0}}, std::nullopt} << Report{{{7, 60.0}}, std::nullopt} << true;
        // The second report is empty, so a deadline that vanishes counts as a change just like one
        // that moves.
        QTest::newRow("outgoing ends") << Report{{}, 90.0} << Report{} << true;
    }

    void deadlinesNotifyOnlyWhenTheyMove()
    {
        QFETCH(protocol::DeadlinesReport, first);
        QFETCH(protocol::DeadlinesReport, then);
        QFETCH(bool, changes);

        protocol::StatePush full = fullState(sharingOverview(3));
        full.deadlines = first;
        FakePeer peer;
        auto store = connectedStore(peer, greetingWith(full));
        QVERIFY(store);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);
        // Both readings of the seconds left use this one instant; with the current time, the
        // passing of the test itself would change the number.
        const Instant now = MonotonicClock::now();
        const qint64 firstLeft = store->joinDeadlines().secondsLeft(7, now);

        QSignalSpy deadlineChanges(store.get(), &NodeStore::joinDeadlinesChanged);
        // After this pause an unchanged 60.0 would name a deadline at least 30 ms later than the
        // first one, so the repeated values have to be recalculated before they are sent.
        QTest::qWait(30);
        // A value repeated from the first report stands for the same deadline: it is sent as
        // the seconds left until the deadline held, as the node would count them now.
        const JoinDeadlines held = store->joinDeadlines();
        const Instant sending = MonotonicClock::now();
        const auto untilHeld = [sending](Instant deadline) {
            return std::chrono::duration<double>(deadline - sending).count();
        };
        protocol::DeadlinesReport report = then;
        // A value is rewritten only if the first report had the same one for that id; the default
        // of -1 matches none of the times used. From {7: 60} to {7: 60, 8: 60}, request 7 goes out
        // as roughly 59.97 while the new request 8 keeps its 60.
        for (auto it = report.incomingSecondsLeft.begin(); it != report.incomingSecondsLeft.end(); ++it) {
            if (first.incomingSecondsLeft.value(it.key(), -1) == it.value()
                && held.incoming.contains(it.key()))
                it.value() = untilHeld(held.incoming.value(it.key()));
        }
        // Two empty optionals also compare equal, so the time must be known to exist before it is
        // replaced.
        if (report.outgoingSecondsLeft && report.outgoingSecondsLeft == first.outgoingSecondsLeft
            && held.outgoing)
            report.outgoingSecondsLeft = untilHeld(*held.outgoing);
        protocol::StatePush push;
        push.deadlines = report;
        peer.send(FakePeer::stateLine(push));
        // Changes the overview instead of the deadlines, so it shows that the earlier push has
        // been read without adding to the count.
        protocol::StatePush marker;
        marker.overview = sharingOverview(2);
        peer.send(FakePeer::stateLine(marker));
        QTRY_COMPARE_WITH_TIMEOUT(store->overview(), sharingOverview(2), 10000);

        QCOMPARE(deadlineChanges.size(), changes ? 1 : 0);
        if (!changes)
            QCOMPARE(store->joinDeadlines().secondsLeft(7, now), firstLeft);
        // Calculated later than the store's own deadlines, so the instants differ slightly. Only
        // the ids and the presence of an outgoing deadline are therefore compared.
        const JoinDeadlines expected = then.at(MonotonicClock::now());
        QCOMPARE(QSet<quint64>(store->joinDeadlines().incoming.keyBegin(),
                               store->joinDeadlines().incoming.keyEnd()),
                 QSet<quint64>(expected.incoming.keyBegin(), expected.incoming.keyEnd()));
        QCOMPARE(store->joinDeadlines().outgoing.has_value(), expected.outgoing.has_value());
    }

    // Wired as the application wires it: the reporter hears of each consent change with the
    // link state of that moment.
    void consentWithdrawnByARestartedNodeStopsCrashReports()
    {
        // Does nothing on start and close, since the test asks the reporter itself whether it is
        // running.
        struct Backend : CrashReportingBackend {
            void start() override {}
            void close() override {}
        };
        CrashReporter reporter(std::make_unique<Backend>(), true);
        FakePeer peer;
        auto store = connectedStore(peer, greetingWith(fullState(sharingOverview(3))));
        QVERIFY(store);
        // Connected before the event loop first runs, so the consent in the first greeting reaches
        // the reporter too.
        connect(store.get(), &NodeStore::crashReportingConsentChanged, this, [&] {
            reporter.update(store->crashReportingConsent(), store->link() == NodeLink::connected);
        });
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);
        QVERIFY(reporter.running());

        // The node comes back without a consent (the user's choice was reset meanwhile).
        protocol::StatePush withdrawn = fullState(sharingOverview(3));
        withdrawn.crashReportingConsent = std::optional<CrashReportingConsent>();
        // Affects the next connection; the present one has already been greeted with the consent
        // allowed.
        peer.setGreeting(greetingWith(withdrawn));
        peer.closeClient();
        // The second connection has to be awaited first: until the store notices the close, its
        // link still reads connected and the next check would pass too early.
        QTRY_COMPARE_WITH_TIMEOUT(peer.connectionCount(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);
        QCOMPARE(store->crashReportingConsent(), std::nullopt);
        QVERIFY(!reporter.running());
    }

    // A store that assigned and announced one part at a time would show an observer a mixture of
    // old and new: here an overview still at 3, or a session still unlocked.
    void observersSeeTheWholePush()
    {
        FakePeer peer;
        auto store = connectedStore(peer, greetingWith(fullState(sharingOverview(3))));
        QVERIFY(store);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);
        // Whichever part notifies first, the other part of the same push is already there.
        std::optional<StatusOverview> overviewSeenBySlices;
        std::optional<bool> lockedSeenByOverview;
        // The observers look crosswise, slices at the overview and overview at the lock, and copy
        // what they see during the signal, not afterwards.
        connect(store.get(), &NodeStore::slicesChanged, this,
                [&] { overviewSeenBySlices = store->overview(); });
        connect(store.get(), &NodeStore::overviewChanged, this,
                [&] { lockedSeenByOverview = store->sessionLocked(); });
        protocol::StatePush push;
        push.overview = sharingOverview(1);
        push.sessionLocked = true;
        push.slices.values.members = members(1);
        push.slices.present = {QStringLiteral("members")};
        peer.send(FakePeer::stateLine(push));
        QTRY_VERIFY_WITH_TIMEOUT(overviewSeenBySlices.has_value(), 10000);
        QCOMPARE(*overviewSeenBySlices, sharingOverview(1));
        QCOMPARE(lockedSeenByOverview, std::optional(true));
    }

    void commandsCompleteInSendOrder()
    {
        FakePeer peer;
        auto store = connectedStore(peer, FakePeer::defaultGreeting());
        QVERIFY(store);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);

        QList<int> completed;
        // Each callback runs when its task ends, so the list records the order of completion.
        auto first = probe(store->perform(IPCRequest::pauseSharing()), [&] { completed.append(1); });
        auto second = probe(store->perform(IPCRequest::setDiscovery(true)), [&] { completed.append(2); });
        auto third = probe(store->perform(IPCRequest::resumeSharing()), [&] { completed.append(3); });
        // All three requests are on the wire before the first reply, so the store is not waiting
        // for one answer before sending the next command.
        QTRY_COMPARE_WITH_TIMEOUT(peer.requests().size(), 3, 10000);
        const auto requests = peer.requests();
        QCOMPARE(requests[0].command, protocol::commandFor(IPCRequest::pauseSharing()));
        QCOMPARE(requests[1].command, protocol::commandFor(IPCRequest::setDiscovery(true)));
        QCOMPARE(requests[2].command, protocol::commandFor(IPCRequest::resumeSharing()));

        // The last one answered first still waits for the earlier ones.
        peer.send(FakePeer::replyLine(requests[2].id));
        QTest::qWait(100);
        QVERIFY(completed.isEmpty());
        // A failure counts as an answer: it ends its own command and does not hold up or fail the
        // ones behind it.
        peer.send(FakePeer::replyLine(requests[0].id, IPCFailure{QStringLiteral("busy"), QString()}));
        QTRY_COMPARE_WITH_TIMEOUT(completed, QList<int>{1}, 10000);
        // The third reply is already there, so this pause would reveal it overtaking the second.
        QTest::qWait(50);
        QCOMPARE(completed, QList<int>{1});
        // Answering the second releases the third too, whose reply has been waiting since the
        // start.
        peer.send(FakePeer::replyLine(requests[1].id));
        QTRY_COMPARE_WITH_TIMEOUT(completed, (QList<int>{1, 2, 3}), 10000);
        QCOMPARE(describe(first->error), QStringLiteral("command.ipc:busy"));
        QCOMPARE(describe(second->error), QStringLiteral("ok"));
        QCOMPARE(describe(third->error), QStringLiteral("ok"));
        // Replies out of order are allowed as long as their ids are known, so the link must have
        // survived.
        QCOMPARE(store->link(), NodeLink::connected);
    }

    // A node that never answers one command: it fails at its deadline, the later ones are
    // answered and complete, and its reply coming late changes nothing.
    void unansweredCommandFailsAtItsDeadline()
    {
        FakePeer peer;
        auto store = connectedStore(peer, FakePeer::defaultGreeting());
        QVERIFY(store);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);
        // Short enough to run out within the test, yet long enough for the steps between here and
        // the first check on the list.
        store->setCommandDeadline(300ms);

        QList<int> completed;
        auto first = probe(store->perform(IPCRequest::pauseSharing()), [&] { completed.append(1); });
        // Puts the second deadline about 150 ms behind the first, so the second command cannot
        // expire together with it.
        QTest::qWait(150);
        auto second = probe(store->perform(IPCRequest::setDiscovery(true)), [&] { completed.append(2); });
        QTRY_COMPARE_WITH_TIMEOUT(peer.requests().size(), 2, 10000);
        const auto requests = peer.requests();
        peer.send(FakePeer::replyLine(requests[1].id));
        // The second reply has time to arrive here, but its command must wait until the first has
        // ended in some way.
        QTest::qWait(50);
        QVERIFY(completed.isEmpty());
        // The first expires at about 300 ms, which lets the answered second one complete right
        // behind it.
        QTRY_COMPARE_WITH_TIMEOUT(completed, (QList<int>{1, 2}), 10000);
        QCOMPARE(describe(first->error), QStringLiteral("command.unexpected"));
        QCOMPARE(describe(second->error), QStringLiteral("ok"));

        // Answered after its deadline: read and ignored, the link stays up.
        peer.send(FakePeer::replyLine(requests[0].id));
        // A further command shows that the connection still carries requests and replies. Had the
        // late reply counted as one for an unknown id, the link would have dropped.
        auto third = probe(store->perform(IPCRequest::resumeSharing()));
        QTRY_COMPARE_WITH_TIMEOUT(peer.requests().size(), 3, 10000);
        peer.send(FakePeer::replyLine(peer.requests()[2].id));
        QTRY_VERIFY_WITH_TIMEOUT(third->done, 10000);
        QCOMPARE(describe(third->error), QStringLiteral("ok"));
        QCOMPARE(store->link(), NodeLink::connected);
        QCOMPARE(peer.connectionCount(), 1);
    }

    // A caller that awaited a command may read the store at once, so a state sent ahead of the
    // reply has to be in place by then.
    void pushBeforeReplyIsAppliedWhenPerformReturns()
    {
        FakePeer peer;
        auto store = connectedStore(peer, greetingWith(fullState(sharingOverview(3))));
        QVERIFY(store);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);
        // Push and reply go out in one piece and may be read together. They must still be handled
        // in order, with the reply unable to resume the caller before the push is applied.
        peer.setLineHandler([&peer](const QByteArray& line) {
            const auto message = protocol::parse(line);
            // Anything other than a request gives a null pointer here and is left unanswered.
            if (const auto* request = std::get_if<protocol::Request>(&message)) {
                protocol::StatePush push;
                StatusOverview paused;
                paused.chip = StatusChip::of(StatusChip::Kind::paused);
                paused.running = false;
                push.overview = paused;
                peer.send(FakePeer::stateLine(push) + FakePeer::replyLine(request->id));
            }
        });
        std::optional<StatusOverview> seen;
        // The overview is copied at the moment the task ends; reading it after the wait below
        // would also pass if the push were applied late.
        auto result = probe(store->perform(IPCRequest::pauseSharing()), [&] { seen = store->overview(); });
        QTRY_VERIFY_WITH_TIMEOUT(result->done, 10000);
        QVERIFY(!result->error);
        QVERIFY(seen);
        QCOMPARE(seen->chip, StatusChip::of(StatusChip::Kind::paused));
    }

    void dropFailsCommandsInFlight()
    {
        FakePeer peer;
        auto store = connectedStore(peer, FakePeer::defaultGreeting());
        QVERIFY(store);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);
        FakeRegistration registration;
        // Three commands with different error types, so the drop can be seen to reach each caller
        // in its own type.
        auto command = probe(store->perform(IPCRequest::leaveGroup()));
        auto removal = probe(store->removeNode(registration));
        auto settings = probe(store->setListenAddress(QStringLiteral(":1")));
        QTRY_COMPARE_WITH_TIMEOUT(peer.requests().size(), 3, 10000);
        // One is answered, but it waits for the first, which never will be.
        peer.send(FakePeer::replyLine(peer.requests()[2].id));
        QTest::qWait(50);
        // The store may reconnect to the peer at once, so the drop is watched as it happens.
        bool dropped = false;
        connect(store.get(), &NodeStore::linkChanged, this,
                [&] { dropped = dropped || store->link() != NodeLink::connected; });
        peer.closeClient();
        QTRY_VERIFY_WITH_TIMEOUT(command->done && removal->done && settings->done, 10000);
        // Not notConnected: the request had been sent, so whether the node carried it out is
        // unknown.
        QCOMPARE(describe(command->error), QStringLiteral("command.unexpected"));
        QCOMPARE(describe(removal->error), QStringLiteral("removal.unexpected"));
        // Its reply had been read before the drop, so the result is kept even though the command
        // had to wait behind the failed ones.
        QCOMPARE(describe(settings->error), QStringLiteral("ok"));
        // Unregistering follows only a removal that the node has confirmed.
        QCOMPARE(registration.unregisterCalls.load(), 0);
        QVERIFY(dropped);
    }

    // A task must not hang when its store goes away: the answered command keeps its result, and
    // the unanswered one ends with an error.
    void destroyingTheStoreFailsCommandsInFlight()
    {
        FakePeer peer;
        auto store = connectedStore(peer, FakePeer::defaultGreeting());
        QVERIFY(store);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);
        auto first = probe(store->perform(IPCRequest::pauseSharing()));
        auto second = probe(store->lockSession());
        QTRY_COMPARE_WITH_TIMEOUT(peer.requests().size(), 2, 10000);
        // The node answers the first, but the store is gone before anyone resumes.
        peer.send(FakePeer::replyLine(peer.requests()[0].id));
        QTest::qWait(50);
        store.reset();
        QTRY_VERIFY_WITH_TIMEOUT(first->done && second->done, 10000);
        QCOMPARE(describe(first->error), QStringLiteral("ok"));
        QCOMPARE(describe(second->error), QStringLiteral("command.unexpected"));
        // A late reply to a store that no longer exists harms nothing.
        peer.send(FakePeer::replyLine(peer.requests()[1].id));
        QTest::qWait(50);
    }

    // An observer that destroys the store from inside a notification must not bring down
    // the processing that notified it.
    void storeDestroyedByAnObserver_data()
    {
        QTest::addColumn<QString>("signal");
        // Here the store ends while a push is being handled, in the next row while a lost
        // connection is.
        QTest::newRow("overview") << "overview";
        QTest::newRow("link drop") << "link";
    }

    void storeDestroyedByAnObserver()
    {
        QFETCH(QString, signal);
        FakePeer peer;
        auto owned = connectedStore(peer, greetingWith(fullState(sharingOverview(3))));
        QVERIFY(owned);
        QTRY_COMPARE_WITH_TIMEOUT(owned->link(), NodeLink::connected, 10000);
        // The observer deletes the store, so the smart pointer must give it up or it would be
        // deleted twice.
        NodeStore* store = owned.release();
        // Becomes null when the store is destroyed, which lets the test wait for that without
        // touching the object.
        QPointer<NodeStore> watch(store);
        // Left unanswered so that a caller is still waiting on the store when it disappears.
        auto pending = probe(store->perform(IPCRequest::pauseSharing()));
        QTRY_COMPARE_WITH_TIMEOUT(peer.requests().size(), 1, 10000);
        if (signal == QLatin1String("overview")) {
            connect(store, &NodeStore::overviewChanged, this, [store] { delete store; });
            protocol::StatePush push;
            // Changing two parts means that a second signal may still be due when the observer has
            // deleted the store.
            push.overview = sharingOverview(1);
            push.sessionLocked = true;
            // More lines after the one that ends the store must be ignored safely.
            peer.send(FakePeer::stateLine(push) + FakePeer::replyLine(peer.requests().first().id)
                      + FakePeer::stateLine(push));
        } else {
            connect(store, &NodeStore::linkChanged, this, [store] {
                // Tied to this one state so that the deletion falls in the handling of the drop.
                if (store->link() == NodeLink::waitingToRetry)
                    delete store;
            });
            peer.closeClient();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!watch, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(pending->done, 10000);
        // In the overview row a reply to this command was sent right behind the push. The store
        // ended before taking it, so the command fails all the same.
        QCOMPARE(describe(pending->error), QStringLiteral("command.unexpected"));
    }

    void operationsMapReplies_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("replyCode");  // empty: ok
        QTest::addColumn<QString>("expected");

        const QString ok;
        QTest::newRow("perform ok") << Operation::perform << ok << "ok";
        QTest::newRow("perform failure") << Operation::perform << "not_in_group"
                                         << "command.ipc:not_in_group";
        QTest::newRow("join ok") << Operation::requestJoin << ok << "ok";
        QTest::newRow("join failure") << Operation::requestJoin << "invalid_address"
                                      << "command.ipc:invalid_address";
        QTest::newRow("zarp ok") << Operation::zarp << ok << "ok";
        QTest::newRow("zarp failure") << Operation::zarp << "bad_request"
                                      << "command.ipc:bad_request";
        QTest::newRow("clipboard failure") << Operation::clipboard << "busy"
                                           << "command.ipc:busy";
        QTest::newRow("listen address ok") << Operation::listenAddress << ok << "ok";
        // This code alone becomes a settings error, and only for the listen address; busy in the
        // next row stays a command error.
        QTest::newRow("listen address refused") << Operation::listenAddress << "invalid_listen_address"
                                                << "settings.invalidListenAddress";
        QTest::newRow("listen address other failure") << Operation::listenAddress << "busy"
                                                      << "command.ipc:busy";
        QTest::newRow("removal ok") << Operation::removeNode << ok << "ok";
        // Failures of a removal get their own type even when they come from the node, unlike those
        // of the other commands.
        QTest::newRow("removal failure") << Operation::removeNode << "busy"
                                         << "removal.ipc:busy";
        QTest::newRow("lock ok") << Operation::lock << ok << "ok";
        QTest::newRow("unlock failure") << Operation::unlock << "approval_denied"
                                        << "command.ipc:approval_denied";
    }

    void operationsMapReplies()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, replyCode);
        QFETCH(QString, expected);

        FakePeer peer;
        auto store = connectedStore(peer, FakePeer::defaultGreeting());
        QVERIFY(store);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);
        // The peer answers each request by itself, either with success or with the code of the
        // row.
        peer.setLineHandler([&peer, replyCode](const QByteArray& line) {
            const auto message = protocol::parse(line);
            if (const auto* request = std::get_if<protocol::Request>(&message)) {
                // Left empty for an empty code, which makes the reply a success.
                std::optional<IPCFailure> error;
                if (!replyCode.isEmpty())
                    error = IPCFailure{replyCode, QStringLiteral("detail")};
                peer.send(FakePeer::replyLine(request->id, error));
            }
        });
        FakeRegistration registration;
        auto result = probe(run(*store, operation, registration));
        QTRY_VERIFY_WITH_TIMEOUT(result->done, 10000);
        QCOMPARE(describe(result->error), expected);
        // The service is unregistered once after a confirmed removal and not at all after a
        // refused one.
        if (operation == Operation::removeNode)
            QCOMPARE(registration.unregisterCalls.load(), replyCode.isEmpty() ? 1 : 0);
        // The node's detail text must reach the caller along with the code. Rows ending well or in
        // another error type are passed over.
        if (auto e = errorAs<NodeCommandError>(result->error))
            QCOMPARE(e->failure.detail, QStringLiteral("detail"));
    }

    void commandsCarryTheirArguments_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("args");

        QTest::newRow("pause") << Operation::perform << "pauseSharing" << QByteArray("{}");
        QTest::newRow("join") << Operation::requestJoin << "joinByAddress"
                              << QByteArray(R"({"address":"10.0.0.2:4242"})");
        // Fields without a value are absent from the request, not sent as false or null, so an
        // untouched setting differs from one switched off.
        QTest::newRow("zarp: only the field given")
            << Operation::zarp << "setZarpSettings" << QByteArray(R"({"cornerDrift":true})");
        QTest::newRow("clipboard: only the field given")
            << Operation::clipboard << "setClipboardSharing" << QByteArray(R"({"relay":true})");
        QTest::newRow("listen address")
            << Operation::listenAddress << "setListenAddress" << QByteArray(R"({"address":"0.0.0.0:4242"})");
        QTest::newRow("removal") << Operation::removeNode << "removeNode" << QByteArray("{}");
        QTest::newRow("lock") << Operation::lock << "lockSession" << QByteArray("{}");
        QTest::newRow("unlock") << Operation::unlock << "unlockSession" << QByteArray("{}");
    }

    void commandsCarryTheirArguments()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, command);
        QFETCH(QByteArray, args);

        FakePeer peer;
        auto store = connectedStore(peer, FakePeer::defaultGreeting());
        QVERIFY(store);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);
        FakeRegistration registration;
        auto result = probe(run(*store, operation, registration));
        QTRY_COMPARE_WITH_TIMEOUT(peer.requests().size(), 1, 10000);
        const protocol::Request request = peer.requests().first();
        QCOMPARE(request.command.name, command);
        // Compared as objects, so spacing and the order of keys play no part.
        QCOMPARE(request.command.args, QJsonDocument::fromJson(args).object());
        // Sending is not enough to finish a command; the peer has not replied yet.
        QVERIFY(!result->done);
        peer.send(FakePeer::replyLine(request.id));
        // Waiting for the end also keeps the registration alive until the removal has finished
        // with it.
        QTRY_VERIFY_WITH_TIMEOUT(result->done, 10000);
    }

    void fullSettingsChangeSendsEveryField()
    {
        FakePeer peer;
        auto store = connectedStore(peer, FakePeer::defaultGreeting());
        QVERIFY(store);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);
        // The values are given by position, in the order of the keys expected below. Neighbouring
        // flags alternate, so swapping two of them would show, and the two that are false must be
        // sent as well.
        auto result = probe(store->setZarpSettings(ZarpSettingsChange{1500.0, false, true, false, true}));
        QTRY_COMPARE_WITH_TIMEOUT(peer.requests().size(), 1, 10000);
        const QJsonObject expected{{QStringLiteral("zarpSpeed"), 1500.0},
                                   {QStringLiteral("systemTransitions"), false},
                                   {QStringLiteral("cornerDrift"), true},
                                   {QStringLiteral("cornerTilt"), false},
                                   {QStringLiteral("physicalGlimmetSize"), true}};
        QCOMPARE(peer.requests().first().command.args, expected);
    }

    void nonFiniteSpeedIsRefusedWithoutSending_data()
    {
        // JSON cannot express these values; Qt would write null in their place, so they have to be
        // caught before a request is built.
        QTest::addColumn<double>("speed");
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    }

    void nonFiniteSpeedIsRefusedWithoutSending()
    {
        QFETCH(double, speed);
        FakePeer peer;
        auto store = connectedStore(peer, FakePeer::defaultGreeting());
        QVERIFY(store);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);
        auto result = probe(store->setZarpSettings([speed] {
            ZarpSettingsChange c;
            c.zarpSpeed = speed;
            return c;
        }()));
        // Done without a turn of the event loop, so the store itself refused. The error still has
        // the form of a reply with bad_request, which lets callers treat both alike.
        QVERIFY(result->done);
        QCOMPARE(describe(result->error), QStringLiteral("command.ipc:bad_request"));
        // Gives a request sent by mistake time to arrive before the peer's list is checked.
        QTest::qWait(50);
        QVERIFY(peer.requests().isEmpty());
    }

    void requestJoinTakesOnlyJoins_data()
    {
        QTest::addColumn<IPCRequest>("request");
        QTest::newRow("pause") << IPCRequest::pauseSharing();
        // Approving and cancelling concern joins too, but they do not ask for one, so they are
        // refused like the rest.
        QTest::newRow("approve") << IPCRequest::approveJoin(3);
        QTest::newRow("cancel join") << IPCRequest::cancelJoin();
        QTest::newRow("leave") << IPCRequest::leaveGroup();
        QTest::newRow("discovery") << IPCRequest::setDiscovery(true);
    }

    // These are valid requests, and perform() is given several of them elsewhere; requestJoin()
    // must turn them down on the spot without sending anything.
    void requestJoinTakesOnlyJoins()
    {
        QFETCH(IPCRequest, request);
        FakePeer peer;
        auto store = connectedStore(peer, FakePeer::defaultGreeting());
        QVERIFY(store);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);
        auto result = probe(store->requestJoin(request));
        QVERIFY(result->done);
        QCOMPARE(describe(result->error), QStringLiteral("command.unexpected"));
        QTest::qWait(50);
        QVERIFY(peer.requests().isEmpty());
    }

    void removalUnregistersOnAWorkerThread_data()
    {
        QTest::addColumn<std::optional<QString>>("unregisterFailure");
        QTest::addColumn<QString>("expected");
        // The optional becomes failWith in the fake, so an empty one lets the unregistration
        // succeed.
        QTest::newRow("unregistered") << std::optional<QString>() << "ok";
        QTest::newRow("unregistration fails") << std::optional<QString>(QStringLiteral("unit is masked"))
                                              << "removal.unregister:unit is masked";
    }

    // Unregistering may block, so it must not run on the thread that serves the store's events. A
    // failure there has to travel back to the waiting task as a removal error.
    void removalUnregistersOnAWorkerThread()
    {
        QFETCH(std::optional<QString>, unregisterFailure);
        QFETCH(QString, expected);
        FakePeer peer;
        auto store = connectedStore(peer, FakePeer::defaultGreeting());
        QVERIFY(store);
        QTRY_COMPARE_WITH_TIMEOUT(store->link(), NodeLink::connected, 10000);
        // The removal has to be confirmed, or the store would never get as far as unregistering.
        peer.setLineHandler([&peer](const QByteArray& line) {
            const auto message = protocol::parse(line);
            if (const auto* request = std::get_if<protocol::Request>(&message))
                peer.send(FakePeer::replyLine(request->id));
        });
        FakeRegistration registration;
        // Set before the removal begins, because the worker reads it later from its own thread.
        registration.failWith = unregisterFailure;
        auto result = probe(store->removeNode(registration));
        QTRY_VERIFY_WITH_TIMEOUT(result->done, 10000);
        // The text of the exception thrown on the worker arrives as the detail of the error: unit
        // is masked.
        QCOMPARE(describe(result->error), expected);
        QCOMPARE(registration.unregisterCalls.load(), 1);
        QVERIFY(registration.ranOffMainThread);
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in a source file,
// not in a header.
QTEST_GUILESS_MAIN(NodeStoreProtocolTest)
#include "tst_nodestore_protocol.moc"
