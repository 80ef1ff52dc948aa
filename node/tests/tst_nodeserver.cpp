// The node's server driven over a real local socket by raw test clients.

#include "ScenarioBuilder.h"
#include "TestClient.h"
#include "node/NodeServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QSet>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kit;

// Lets a test table hold IPCRequest values, as the rows of aPushCarriesOnlyWhatChanged() do.
Q_DECLARE_METATYPE(kit::IPCRequest)

namespace {

// The demo's state without its timeline: the node changes only as each test makes it.
node::Scenario demo()
{
    node::Scenario scenario = node::loadScenario(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json"));
    // Several tests compare exact push counts, which timeline steps would upset.
    scenario.timeline.clear();
    return scenario;
}

// Takes a JSON object from command name to behaviour, such as {"pauseSharing":{"delayMs":400}}.
// The tests use `fail`, `delayMs` and `drop`, and `times` to limit how often a behaviour applies.
// Text that isn't valid JSON would become an empty object, and so a demo with no special
// behaviour.
node::Scenario demoWith(const char* behaviourJson)
{
    return node::parseScenario(
        ScenarioBuilder::demo().requests(QJsonDocument::fromJson(behaviourJson).object()).json());
}

// A server on a fresh socket in its own folder.
struct Served {
    // Declared before the server, so it is destroyed after it and the socket's folder outlives the
    // server.
    QTemporaryDir dir;
    std::unique_ptr<node::NodeServer> server;
    QString path() const { return dir.filePath(QStringLiteral("node.sock")); }
};

// QVERIFY can't be used in a function that returns a value, so a failed start ends the whole run
// through qFatal. The error text stays empty when the temporary folder itself is what failed.
std::unique_ptr<Served> serve(node::Scenario scenario)
{
    auto served = std::make_unique<Served>();
    served->server = std::make_unique<node::NodeServer>(std::move(scenario));
    QString error;
    if (!served->dir.isValid() || !served->server->listen(served->path(), &error))
        qFatal("cannot start the node: %s", qPrintable(error));
    return served;
}

// A client that has connected, read the node's hello and first state, and sent its own hello.
std::unique_ptr<TestClient> greeted(const Served& served)
{
    // Gives null on failure, which the caller has to check. The hello has been sent but perhaps
    // not yet read when the client is returned; requests sent next still arrive behind it. Tests
    // that count pushes start from the one state received here.
    auto client = std::make_unique<TestClient>();
    if (!client->connectTo(served.path()) || !client->waitForStateAfter(0))
        return nullptr;
    client->sendHello();
    return client;
}

// One request's reply came back, and it says the command was carried out.
bool roundTrip(TestClient& client)
{
    // The demo session starts unlocked, so there this command changes nothing and brings no push;
    // errorReplies() relies on that. After a lock it would really unlock.
    const quint64 id = client.request(protocol::commands::unlockSession);
    const auto reply = client.waitForReply(id);
    return reply && !reply->error;
}

// Gives the reply's place in the arrival order, or -1 when it hasn't arrived. It doesn't wait, so
// call it after something that shows the reply should be there. Comparing two such places shows
// which message came first.
int replyIndex(const TestClient& client, quint64 id)
{
    const auto& m = client.messages();
    for (qsizetype i = 0; i < m.size(); ++i)
        if (const auto* r = std::get_if<protocol::Reply>(&m[i]); r && r->id == id)
            return int(i);
    return -1;
}

int lastStateIndex(const TestClient& client)
{
    const auto& m = client.messages();
    for (qsizetype i = m.size() - 1; i >= 0; --i)
        if (std::holds_alternative<protocol::StatePush>(m[i]))
            return int(i);
    return -1;
}

// A socket file nobody listens on, as a node that was killed leaves behind.
bool leaveStaleSocket(const QString& path)
{
    // bind() creates the file and close() leaves it in place. listen() is never called, so a
    // connection attempt is refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The name has to leave room for the zero that ends it, hence >= and not >: where sun_path has
    // 108 bytes, 107 is the longest name accepted.
    if (fd < 0 || size_t(native.size()) >= sizeof(address.sun_path))
        return false;
    // Only the name's bytes are copied; the zero after them comes from the {} initialisation.
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFileInfo(path).exists();
}

}  // namespace

class TestNodeServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The node speaks first: this client sends nothing, yet must get a hello and then a full
    // state.
    void helloThenFullState()
    {
        const auto served = serve(demo());
        TestClient client;
        QVERIFY(client.connectTo(served->path()));
        QTRY_VERIFY_WITH_TIMEOUT(client.messages().size() >= 2, 5000);
        const auto* hello = std::get_if<protocol::Hello>(&client.messages().at(0));
        QVERIFY(hello);
        QCOMPARE(hello->protocol, protocol::version);
        QCOMPARE(hello->peer, node::NodeServer::peerName);
        const auto* state = std::get_if<protocol::StatePush>(&client.messages().at(1));
        QVERIFY(state);
        QVERIFY(state->full);
        QCOMPARE(state->slices.values, demo().state.slices.values);
        QCOMPARE(state->overview, demo().state.overview);
        QCOMPARE(state->sessionLocked, std::optional<bool>(false));
        // Seconds left as of sending: just under the scenario's ten minutes.
        const double left = state->deadlines->incomingSecondsLeft.value(1, -1);
        // A missing entry reads as -1 and fails the lower bound. The 10 s of slack allow for a
        // slow start between loading and sending.
        QVERIFY2(left > 590 && left <= 600, qPrintable(QString::number(left)));
        QVERIFY(client.protocolProblem().isEmpty());
        QCOMPARE(served->server->clientCount(), 1);
    }

    // The expected numbers depend on demo.json: on its members, and on the request with id 1. A
    // change there has to be carried into these rows.
    void commandReachesEveryClient_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("aspect");
        QTest::addColumn<QString>("expected");

        QTest::newRow("pause") << "pauseSharing" << QByteArray("{}") << "running"
                               << "false";
        QTest::newRow("approve") << "approveJoin" << QByteArray(R"({"requestID":1})") << "members"
                                 << "5";
        QTest::newRow("reject") << "rejectJoin" << QByteArray(R"({"requestID":1})") << "requests"
                                << "0";
        QTest::newRow("leave") << "leaveGroup" << QByteArray("{}") << "members"
                               << "1";
        QTest::newRow("listen address")
            << "setListenAddress" << QByteArray(R"({"address":"10.1.2.3:9000"})") << "listen"
            << "10.1.2.3:9000";
        QTest::newRow("clipboard") << "setClipboardSharing" << QByteArray(R"({"relay":false})") << "relay"
                                   << "false";
        QTest::newRow("lock") << "lockSession" << QByteArray("{}") << "locked"
                              << "true";
    }

    void commandReachesEveryClient()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, args);
        QFETCH(QString, aspect);
        QFETCH(QString, expected);

        const auto served = serve(demo());
        const auto sender = greeted(*served);
        const auto watcher = greeted(*served);
        QVERIFY(sender && watcher);
        // Counted before the command goes out, because the watcher's push may arrive while the
        // sender is still waiting for its reply.
        const qsizetype watcherStates = watcher->stateCount();

        const quint64 id = sender->request(command, QJsonDocument::fromJson(args).object());
        const auto reply = sender->waitForReply(id);
        QVERIFY(reply);
        QVERIFY2(!reply->error, qPrintable(reply->error ? reply->error->detail : QString()));
        // The new state is there by the time the command returns.
        QVERIFY(lastStateIndex(*sender) < replyIndex(*sender, id));
        // Index 0 is the node's hello and 1 the first state, so anything above 1 is a push made
        // since.
        QVERIFY(lastStateIndex(*sender) > 1);
        QVERIFY(watcher->waitForStateAfter(watcherStates));

        for (TestClient* client : {sender.get(), watcher.get()}) {
            const NodeSlices s = client->slices();
            const auto push = *client->state();
            // Stays empty for an aspect that no branch knows, and the comparison then fails.
            QString actual;
            if (aspect == QLatin1String("running"))
                actual = push.overview->running == std::optional<bool>(false) ? QStringLiteral("false")
                                                                              : QStringLiteral("other");
            else if (aspect == QLatin1String("members"))
                actual = QString::number(s.members->size());
            else if (aspect == QLatin1String("requests"))
                actual = QString::number(s.requests->size());
            else if (aspect == QLatin1String("listen"))
                actual = s.config->listenAddress;
            else if (aspect == QLatin1String("relay"))
                actual = s.settings->relay ? QStringLiteral("true") : QStringLiteral("false");
            else if (aspect == QLatin1String("locked"))
                actual = *push.sessionLocked ? QStringLiteral("true") : QStringLiteral("false");
            QCOMPARE(actual, expected);
            // The pushed counts always agree with the pushed members.
            if (s.members)
                QCOMPARE(push.overview->total, int(s.members->size()));
        }
    }

    // A removal turns the usual order round: the reply comes first, and the state without members
    // follows it.
    void removalRepliesReportsRemovedAndStopsServing()
    {
        const auto served = serve(demo());
        const auto client = greeted(*served);
        const auto other = greeted(*served);
        QVERIFY(client && other);
        QSignalSpy stopped(served->server.get(), &node::NodeServer::stoppedServing);
        const qsizetype states = client->stateCount();
        const quint64 id = client->request(protocol::commands::removeNode);
        QVERIFY(client->waitForReply(id));
        QVERIFY(client->waitForStateAfter(states));
        QVERIFY(replyIndex(*client, id) < lastStateIndex(*client));
        // The first state had members, and a patch that merely omits a slice keeps it, so the
        // removal push must be full or must clear the slice.
        QVERIFY(!client->slices().members);
        QCOMPARE(client->state()->overview->chip, StatusChip::of(StatusChip::Kind::unavailable));
        // Every client hears of the removal before it is let go.
        QVERIFY(other->waitForStateAfter(1));
        // greeted() left this client with one push, so the wait above ends only at the second, the
        // one about the removal.
        QVERIFY(!other->slices().members);
        QVERIFY(client->waitForDisconnect());
        QVERIFY(other->waitForDisconnect());
        QTRY_COMPARE(stopped.count(), 1);
        QCOMPARE(served->server->clientCount(), 0);
        QVERIFY(!QFileInfo::exists(served->path()));
        TestClient late;
        // Nothing can answer now, so the wait uses its whole timeout, which is kept to 300 ms.
        QVERIFY(!late.connectTo(served->path(), 300));
    }

    void journalRecordsEveryRequestAsSent()
    {
        // This failure lets the journal show a refused request beside one that is carried out.
        const auto served = serve(demoWith(R"({"setListenAddress":{"fail":{"code":"busy"}}})"));
        const QString journal = served->dir.filePath(QStringLiteral("journal.jsonl"));
        QString error;
        QVERIFY2(served->server->setJournal(journal, &error), qPrintable(error));
        const auto client = greeted(*served);
        QVERIFY(client);
        const QJsonObject drift{{QStringLiteral("cornerDrift"), false}};
        // Waits for each reply before going on. The file is read below with the server still
        // running, so a line has to be in it by the time its request is answered.
        QVERIFY(client->waitForReply(client->request(protocol::commands::setZarpSettings, drift)));
        // Refused requests are recorded too, with their arguments as they came.
        const QJsonObject address{{QStringLiteral("address"), QStringLiteral(" 1.2.3.4:5 ")}};
        // The spaces around the address must survive in the journal.
        QVERIFY(client->waitForReply(client->request(protocol::commands::setListenAddress, address)));
        QFile file(journal);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 3);  // two lines and the empty text after the last newline
        QCOMPARE(QJsonDocument::fromJson(lines[0]).object(),
                 (QJsonObject{{QStringLiteral("command"), protocol::commands::setZarpSettings},
                              {QStringLiteral("args"), drift}}));
        QCOMPARE(QJsonDocument::fromJson(lines[1]).object(),
                 (QJsonObject{{QStringLiteral("command"), protocol::commands::setListenAddress},
                              {QStringLiteral("args"), address}}));
    }

    // The folder `missing` doesn't exist; setJournal() must say so at once instead of leaving it
    // to the first request.
    void journalThatCannotBeWritten()
    {
        const auto served = serve(demo());
        QString error;
        QVERIFY(!served->server->setJournal(served->dir.filePath(QStringLiteral("missing/journal.jsonl")),
                                            &error));
        QVERIFY(error.contains(QStringLiteral("journal")));
    }

    // Each row reaches the node as a well-formed message, so the fault lies in the command or its
    // arguments.
    void errorReplies_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("code");

        QTest::newRow("unknown request id")
            << "approveJoin" << QByteArray(R"({"requestID":99})") << "no_such_request";
        QTest::newRow("invalid address")
            << "joinByAddress" << QByteArray(R"({"address":"not an address"})") << "invalid_address";
        QTest::newRow("unknown nearby computer")
            << "joinNode" << QByteArray(R"({"node":"nobody"})") << "invalid_address";
        QTest::newRow("invalid listen address")
            << "setListenAddress" << QByteArray(R"({"address":"nowhere"})") << "invalid_listen_address";
        QTest::newRow("remove this computer")
            << "removeMember" << QByteArray(R"({"node":"node-studio"})") << "not_removable";
        QTest::newRow("remove a stranger")
            << "removeMember" << QByteArray(R"({"node":"stranger"})") << "not_member";
        // The id is a string where a number is needed, which is a bad request and not an unknown
        // id.
        QTest::newRow("bad arguments")
            << "approveJoin" << QByteArray(R"({"requestID":"one"})") << "bad_request";
        QTest::newRow("unknown command") << "teleport" << QByteArray("{}") << "unknown_command";
    }

    void errorReplies()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, args);
        QFETCH(QString, code);

        const auto served = serve(demo());
        const auto client = greeted(*served);
        QVERIFY(client);
        const qsizetype states = client->stateCount();
        const quint64 id = client->request(command, QJsonDocument::fromJson(args).object());
        const auto reply = client->waitForReply(id);
        QVERIFY(reply);
        QVERIFY(reply->error);
        QCOMPARE(reply->error->code, code);
        QVERIFY(!reply->error->detail.isEmpty());
        // A refused command pushes nothing and leaves the link usable.
        QVERIFY(roundTrip(*client));
        QCOMPARE(client->stateCount(), states);  // unlocking what is unlocked changes nothing either
        QCOMPARE(client->slices(), demo().state.slices.values);
    }

    void scenarioFailsGivenTimes()
    {
        // The first two requests use up `times`; the third is treated normally.
        const auto served =
            serve(demoWith(R"({"pauseSharing":{"fail":{"code":"busy","detail":"try later"},"times":2}})"));
        const auto client = greeted(*served);
        QVERIFY(client);
        for (int i = 0; i < 2; ++i) {
            const auto reply = client->waitForReply(client->request(IPCRequest::pauseSharing()));
            QVERIFY(reply && reply->error);
            QCOMPARE(*reply->error, (IPCFailure{QStringLiteral("busy"), QStringLiteral("try later")}));
            QCOMPARE(client->state()->overview->running, std::optional<bool>(true));
        }
        const auto third = client->waitForReply(client->request(IPCRequest::pauseSharing()));
        QVERIFY(third && !third->error);
        // Needs no wait, since the push comes before the reply, as commandReachesEveryClient()
        // checks.
        QCOMPARE(client->state()->overview->running, std::optional<bool>(false));
    }

    void scenarioFailsAlways()
    {
        // Without `times` the failure has no limit; three tries stand for any number.
        const auto served =
            serve(demoWith(R"({"setListenAddress":{"fail":{"code":"invalid_listen_address"}}})"));
        const auto client = greeted(*served);
        QVERIFY(client);
        for (int i = 0; i < 3; ++i) {
            // The address is well formed, so the refusal comes from the scenario and not from the
            // check of addresses.
            const auto reply = client->waitForReply(
                client->request(protocol::commands::setListenAddress,
                                {{QStringLiteral("address"), QStringLiteral("1.2.3.4:5")}}));
            QVERIFY(reply && reply->error);
            QCOMPARE(reply->error->code, kit::codes::invalidListenAddress);
        }
        QCOMPARE(client->slices().config->listenAddress, demo().state.slices.values.config->listenAddress);
    }

    void scenarioDelaysAndKeepsOrder()
    {
        const auto served = serve(demoWith(R"({"pauseSharing":{"delayMs":400}})"));
        const auto client = greeted(*served);
        QVERIFY(client);
        const quint64 slow = client->request(IPCRequest::pauseSharing());
        // This command has no delay of its own; it waits only because a client's requests are
        // answered in order.
        const quint64 quick = client->request(protocol::commands::lockSession);
        // 150 ms is well within the 400 ms delay, so neither reply can be due yet.
        QTest::qWait(150);
        // Still waiting: neither answered nor applied, and the later request waits behind it.
        QCOMPARE(replyIndex(*client, slow), -1);
        QCOMPARE(replyIndex(*client, quick), -1);
        QCOMPARE(client->state()->overview->running, std::optional<bool>(true));
        // Once the later reply is here the earlier one must be too, so the slow reply is looked up
        // without waiting.
        QVERIFY(client->waitForReply(quick));
        QVERIFY(replyIndex(*client, slow) >= 0);
        QVERIFY(replyIndex(*client, slow) < replyIndex(*client, quick));
        QCOMPARE(client->state()->overview->running, std::optional<bool>(false));
        QCOMPARE(client->state()->sessionLocked, std::optional<bool>(true));
    }

    void delayDoesNotHoldOtherClients()
    {
        const auto served = serve(demoWith(R"({"pauseSharing":{"delayMs":3000}})"));
        const auto slowClient = greeted(*served);
        const auto other = greeted(*served);
        QVERIFY(slowClient && other);
        slowClient->request(IPCRequest::pauseSharing());
        QVERIFY(roundTrip(*other));
    }

    void scenarioDropsTheConnection()
    {
        // `times` counts uses of the command by both clients together: the first client uses up
        // the one drop, and the second client's request then succeeds.
        const auto served = serve(demoWith(R"({"setDiscovery":{"drop":true,"times":1}})"));
        const auto dropped = greeted(*served);
        const auto other = greeted(*served);
        QVERIFY(dropped && other);
        const quint64 id = dropped->request(IPCRequest::setDiscovery(false));
        QVERIFY(dropped->waitForDisconnect());
        QCOMPARE(replyIndex(*dropped, id), -1);
        // The client can see the link close before the server has taken it off its list, so the
        // count is retried.
        QTRY_COMPARE_WITH_TIMEOUT(served->server->clientCount(), 1, 5000);
        // Not carried out, and nobody else is affected.
        QVERIFY(roundTrip(*other));
        QVERIFY(other->slices().config->discovery);
        // Only once: the next one goes through.
        const auto reply = other->waitForReply(other->request(IPCRequest::setDiscovery(false)));
        QVERIFY(reply && !reply->error);
        QVERIFY(!other->slices().config->discovery);
    }

    void answersBeforeTheDropStillArrive()
    {
        // The ids 70 and 71 below are written by hand, since sendRaw() doesn't go through the
        // client's own counter.
        const auto served = serve(demoWith(R"({"setDiscovery":{"drop":true}})"));
        const auto client = greeted(*served);
        QVERIFY(client);
        // Both in one write: the first is answered, then the connection closes.
        client->sendRaw(protocol::serialize(protocol::Request{70, {protocol::commands::lockSession, {}}})
                        + protocol::serialize(
                            protocol::Request{71, protocol::commandFor(IPCRequest::setDiscovery(false))}));
        QVERIFY(client->waitForDisconnect());
        // The link is closed, so nothing more can come. A timeout of 0 searches just the messages
        // already held.
        const auto first = client->waitForReply(70, 0);
        QVERIFY(first && !first->error);
        QCOMPARE(replyIndex(*client, 71), -1);
        QCOMPARE(client->state()->sessionLocked, std::optional<bool>(true));
    }

    void clientLeavesDuringDelay()
    {
        const auto served = serve(demoWith(R"({"pauseSharing":{"delayMs":200}})"));
        auto leaving = greeted(*served);
        const auto other = greeted(*served);
        QVERIFY(leaving && other);
        leaving->request(IPCRequest::pauseSharing());
        // Destroying the client closes its socket while the request is still waiting out its 200
        // ms.
        leaving.reset();
        QTRY_COMPARE_WITH_TIMEOUT(served->server->clientCount(), 1, 5000);
        // Longer than the delay, so the moment when the command would have run has passed.
        QTest::qWait(300);
        // The node survived; the abandoned command was never carried out.
        QVERIFY(roundTrip(*other));
        QCOMPARE(other->state()->overview->running, std::optional<bool>(true));
    }

    void requestBeforeHello()
    {
        const auto served = serve(demo());
        TestClient client;
        QVERIFY(client.connectTo(served->path()));
        QVERIFY(client.waitForStateAfter(0));
        // The same request is sent twice, before and after the client's hello, so only the hello
        // can explain the different answers.
        const auto early = client.waitForReply(client.request(IPCRequest::pauseSharing()));
        QVERIFY(early && early->error);
        QCOMPARE(early->error->code, kit::codes::badRequest);
        QCOMPARE(client.stateCount(), 1);
        client.sendHello();
        const auto later = client.waitForReply(client.request(IPCRequest::pauseSharing()));
        QVERIFY(later && !later->error);
        QCOMPARE(client.state()->overview->running, std::optional<bool>(false));
    }

    // The rows follow one rule for lines that can't be taken as a message: with a usable id the
    // node sends an error reply and keeps the link; without one it can't say which request failed,
    // and drops it. Lines of a kind that only the node sends, and a hello with another version,
    // are dropped too, id or not.
    void badLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<quint64>("replyID");  // when not dropped: the id of the error reply

        QTest::newRow("garbage") << QByteArray("this is not json\n") << true << quint64(0);
        QTest::newRow("truncated") << QByteArray("{\"type\":\"requ\n") << true << quint64(0);
        QTest::newRow("a bare number") << QByteArray("42\n") << true << quint64(0);
        // The length is given because the first byte is zero, where a plain C string would end:
        // 00, FF, FE, the brace and the newline make 5.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe{\n", 5) << true << quint64(0);
        QTest::newRow("no type, id readable") << QByteArray("{\"id\":7}\n") << false << quint64(7);
        QTest::newRow("request without command")
            << QByteArray("{\"type\":\"request\",\"id\":5}\n") << false << quint64(5);
        QTest::newRow("unknown type") << QByteArray("{\"type\":\"shout\",\"id\":8}\n") << false << quint64(8);
        QTest::newRow("args of wrong type")
            << QByteArray("{\"type\":\"request\",\"id\":9,\"command\":\"pauseSharing\",\"args\":[]}\n")
            << false << quint64(9);
        QTest::newRow("negative id") << QByteArray(
            "{\"type\":\"request\",\"id\":-1,\"command\":\"pauseSharing\"}\n")
                                     << true << quint64(0);
        QTest::newRow("fractional id")
            << QByteArray("{\"type\":\"request\",\"id\":1.5,\"command\":\"pauseSharing\"}\n") << true
            << quint64(0);
        QTest::newRow("reply from the app")
            << QByteArray("{\"type\":\"reply\",\"id\":1,\"ok\":true}\n") << true << quint64(0);
        QTest::newRow("state from the app")
            << QByteArray("{\"type\":\"state\",\"full\":true}\n") << true << quint64(0);
        QTest::newRow("other protocol version")
            << QByteArray("{\"type\":\"hello\",\"protocol\":2,\"peer\":\"x\"}\n") << true << quint64(0);
        // No newline ever comes, so the node must give up once the limit is passed instead of
        // storing bytes until the line ends.
        QTest::newRow("oversize line") << QByteArray(protocol::maxLineBytes + 16, 'x') << true << quint64(0);
        QTest::newRow("oversize line with newline") << QByteArray(protocol::maxLineBytes + 16, ' ') + '\n'
                                                    << true << quint64(0);
    }

    void badLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, dropped);
        QFETCH(quint64, replyID);

        const auto served = serve(demo());
        const auto bad = greeted(*served);
        // A bystander, to show that one client's bad line does no harm to another link or to the
        // state.
        const auto other = greeted(*served);
        QVERIFY(bad && other);
        bad->sendRaw(bytes);
        if (dropped) {
            QVERIFY(bad->waitForDisconnect(10000));
        } else {
            const auto reply = bad->waitForReply(replyID);
            QVERIFY(reply && reply->error);
            QCOMPARE(reply->error->code, kit::codes::badRequest);
            QVERIFY(!reply->error->detail.isEmpty());
            QVERIFY(roundTrip(*bad));
        }
        QVERIFY(other->connected());
        QVERIFY(roundTrip(*other));
        QCOMPARE(other->slices(), demo().state.slices.values);
    }

    // A bad line read together with valid requests: those before it are answered, in order,
    // then the connection closes; nothing after it is carried out.
    void badLineAfterValidRequests_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::newRow("garbage") << QByteArray("this is not json\n");
        QTest::newRow("reply from the app") << QByteArray("{\"type\":\"reply\",\"id\":1,\"ok\":true}\n");
        QTest::newRow("oversize line") << QByteArray(protocol::maxLineBytes + 16, ' ') + '\n';
    }
    void badLineAfterValidRequests()
    {
        QFETCH(QByteArray, bad);
        // The delay leaves request 92 waiting when the bad line is read, so the node has to put
        // off closing until 92 is answered.
        const auto served = serve(demoWith(R"({"resumeSharing":{"delayMs":100}})"));
        const auto client = greeted(*served);
        QVERIFY(client);
        client->sendRaw(
            protocol::serialize(protocol::Request{90, {protocol::commands::lockSession, {}}})
            + protocol::serialize(protocol::Request{91, protocol::commandFor(IPCRequest::pauseSharing())})
            + protocol::serialize(protocol::Request{92, protocol::commandFor(IPCRequest::resumeSharing())})
            + bad
            + protocol::serialize(
                protocol::Request{93, protocol::commandFor(IPCRequest::setDiscovery(false))}));
        QVERIFY(client->waitForDisconnect(10000));
        for (quint64 id : {90, 91, 92}) {
            const auto reply = client->waitForReply(id, 0);
            QVERIFY2(reply && !reply->error, qPrintable(QString::number(id)));
        }
        QVERIFY(replyIndex(*client, 90) < replyIndex(*client, 91));
        QVERIFY(replyIndex(*client, 91) < replyIndex(*client, 92));
        QCOMPARE(replyIndex(*client, 93), -1);
        // The client is gone, so the server is asked directly. Discovery is still on, which shows
        // that request 93, after the bad line, was ignored.
        QCOMPARE(served->server->state().fullPush(MonotonicClock::now()).slices.values.config->discovery,
                 true);
    }

    void splitAndJoinedLines()
    {
        const auto served = serve(demo());
        const auto client = greeted(*served);
        QVERIFY(client);
        // One request in three pieces, then two requests in one write.
        const QByteArray first =
            protocol::serialize(protocol::Request{40, protocol::commandFor(IPCRequest::pauseSharing())});
        // The pieces are bytes 0 to 4, 5 to 14 and 15 to the end. The pauses between let each one
        // arrive alone, so the node has to keep an unfinished line from one read to the next.
        client->sendRaw(first.left(5));
        QTest::qWait(50);
        client->sendRaw(first.mid(5, 10));
        QTest::qWait(50);
        client->sendRaw(first.mid(15));
        client->sendRaw(
            protocol::serialize(protocol::Request{41, protocol::commandFor(IPCRequest::resumeSharing())})
            + protocol::serialize(protocol::Request{42, {protocol::commands::lockSession, {}}}));
        for (quint64 id : {40, 41, 42}) {
            const auto reply = client->waitForReply(id);
            QVERIFY(reply && !reply->error);
        }
        QVERIFY(replyIndex(*client, 40) < replyIndex(*client, 41));
        QVERIFY(replyIndex(*client, 41) < replyIndex(*client, 42));
        // Paused by 40 and resumed by 41, so sharing ends up running.
        QCOMPARE(client->state()->overview->running, std::optional<bool>(true));
        QCOMPARE(client->state()->sessionLocked, std::optional<bool>(true));
    }

    void deadlinePassesOnTheClock()
    {
        node::Scenario scenario = demo();
        // insert() replaces the ten minutes that demo.json gives request 1.
        scenario.state.deadlines->incomingSecondsLeft.insert(1, 0.4);
        const auto served = serve(std::move(scenario));
        const auto client = greeted(*served);
        QVERIFY(client);
        QVERIFY(client->state()->deadlines->incomingSecondsLeft.value(1, -1) <= 0.4);
        QCOMPARE(client->slices().requests->size(), 1);

        // Run out: pushed at once, still listed at 0 s and no longer answerable.
        QTRY_COMPARE_WITH_TIMEOUT(client->stateCount(), 2, 10000);
        // The count of 2 is the first state plus one push for the expiry.
        QCOMPARE(client->slices().requests->size(), 1);
        // The -1 for a missing entry would fail here, so the entry must still exist, held at 0 and
        // not running below it.
        QCOMPARE(client->state()->deadlines->incomingSecondsLeft.value(1, -1), 0.0);
        const auto reply = client->waitForReply(client->request(IPCRequest::approveJoin(1)));
        QVERIFY(reply && reply->error);
        QCOMPARE(reply->error->code, QStringLiteral("expired"));

        // A few seconds later it drops.
        QTRY_VERIFY_WITH_TIMEOUT(client->slices().requests && client->slices().requests->isEmpty(), 15000);
        QVERIFY(!client->state()->deadlines->incomingSecondsLeft.contains(1));
    }

    void timelineRunsFromTheFirstConnection()
    {
        // Three steps at 300, 600 and 600 ms, on a state that starts unlocked.
        const auto served = serve(node::parseScenario(R"({"state":{"sessionLocked":false},"timeline":[
            {"atMs":300,"state":{"sessionLocked":true}},
            {"atMs":600,"state":{"slices":{"discovered":[{"id":"node-den","name":"Den","groupSize":0,"alone":true}]}}},
            {"atMs":600,"state":{"slices":{"requests":[{"id":3,"requesterID":"r","requesterName":"R","caption":"c","code":"ABCDEF"}]}}}]})"));
        // Nobody has connected yet, so nothing has happened yet.
        QTest::qWait(700);
        const auto client = greeted(*served);
        QVERIFY(client);
        // Had the clock started with the server, the 700 ms above would have carried it past every
        // step.
        QCOMPARE(client->state()->sessionLocked, std::optional<bool>(false));
        QVERIFY(!client->slices().discovered);

        QTRY_COMPARE_WITH_TIMEOUT(client->state()->sessionLocked, std::optional<bool>(true), 10000);
        // The first step has run and the ones at 600 ms haven't, so steps are applied as they fall
        // due and not all at once.
        QVERIFY(!client->slices().discovered);
        // Steps due at the same time arrive in one push; a new request gets its window.
        QTRY_VERIFY_WITH_TIMEOUT(client->slices().discovered, 10000);
        // The first state, the push at 300 ms and one for both steps at 600 ms; separate pushes
        // would make it 4.
        QCOMPARE(client->stateCount(), 3);
        QCOMPARE(client->slices().requests->size(), 1);
        // The step gives no deadline, so the node must set one itself. A missing entry would read
        // as 0 and fail.
        QVERIFY(client->state()->deadlines->incomingSecondsLeft.value(3) > 100);

        // A later client gets the state as it stands; the timeline does not start over.
        const auto second = greeted(*served);
        QVERIFY(second);
        QCOMPARE(second->slices(), client->slices());
        QTest::qWait(700);
        QCOMPARE(second->stateCount(), 1);
        QVERIFY(roundTrip(*second));
    }

    void manyClients()
    {
        const auto served = serve(demo());
        std::vector<std::unique_ptr<TestClient>> clients;
        for (int i = 0; i < 6; ++i) {
            clients.push_back(greeted(*served));
            QVERIFY(clients.back());
        }
        QTRY_COMPARE_WITH_TIMEOUT(served->server->clientCount(), 6, 5000);
        QVERIFY(clients.front()->waitForReply(clients.front()->request(IPCRequest::leaveGroup())));
        // The reply reaches just the sender; the others learn of the change through their pushes,
        // which may land later, so each client is retried on its own. An absent slice counts as an
        // empty list, so it can't be mistaken for the expected single member.
        for (const auto& client : clients)
            QTRY_COMPARE_WITH_TIMEOUT(client->slices().members.value_or(QList<MemberStatus>{}).size(), 1,
                                      5000);
        // Erasing destroys the three clients, which closes their sockets; three of the six are
        // left.
        clients.erase(clients.begin(), clients.begin() + 3);
        QTRY_COMPARE_WITH_TIMEOUT(served->server->clientCount(), 3, 5000);
        QVERIFY(roundTrip(*clients.back()));
    }

    void connectionsBeyondTheCapAreClosed()
    {
        const auto served = serve(demo());
        std::vector<std::unique_ptr<TestClient>> clients;
        for (int i = 0; i < node::NodeServer::maxClients; ++i) {
            clients.push_back(greeted(*served));
            QVERIFY(clients.back());
        }
        QTRY_COMPARE_WITH_TIMEOUT(served->server->clientCount(), node::NodeServer::maxClients, 5000);
        TestClient extra;
        // On a local socket the connection can succeed before the server looks at it, so being
        // refused and being closed soon afterwards both count.
        QVERIFY(!extra.connectTo(served->path(), 2000) || extra.waitForDisconnect());
        QCOMPARE(extra.stateCount(), 0);
        QCOMPARE(served->server->clientCount(), node::NodeServer::maxClients);
        // Room again once one leaves.
        clients.pop_back();
        // pop_back() destroys the last client; the server must give back its place.
        QTRY_COMPARE_WITH_TIMEOUT(served->server->clientCount(), node::NodeServer::maxClients - 1, 5000);
        QVERIFY(greeted(*served));
    }

    // A change goes out as a push of what it changed; everything it leaves out is unchanged.
    void aPushCarriesOnlyWhatChanged_data()
    {
        QTest::addColumn<IPCRequest>("request");
        QTest::addColumn<QSet<QString>>("slices");
        QTest::addColumn<bool>("overview");

        QTest::newRow("discovery off")
            << IPCRequest::setDiscovery(false)
            << QSet<QString>{QStringLiteral("config"), QStringLiteral("configurator")} << false;
        QTest::newRow("pause") << IPCRequest::pauseSharing() << QSet<QString>{} << true;
    }

    void aPushCarriesOnlyWhatChanged()
    {
        QFETCH(IPCRequest, request);
        QFETCH(QSet<QString>, slices);
        QFETCH(bool, overview);
        const auto served = serve(demo());
        const auto client = greeted(*served);
        QVERIFY(client);
        // Taken before the request, to show further down that the command really changed the node.
        const node::PushedState before = served->server->state().pushed();
        const qsizetype seen = client->messages().size();
        const auto reply = client->waitForReply(client->request(request));
        QVERIFY(reply && !reply->error);

        QList<protocol::StatePush> pushes;
        for (qsizetype i = seen; i < client->messages().size(); ++i)
            if (const auto* push = std::get_if<protocol::StatePush>(&client->messages().at(i)))
                pushes.append(*push);
        // One command must give one push. It is already here, since it comes ahead of the reply.
        QCOMPARE(pushes.size(), 1);
        const protocol::StatePush& push = pushes.first();
        QVERIFY(!push.full);
        QCOMPARE(push.slices.present, slices);
        QCOMPARE(push.overview.has_value(), overview);
        // These parts were untouched, and an empty optional tells the client to keep what it has.
        QVERIFY(!push.deadlines && !push.updateNotice && !push.crashReportingConsent && !push.sessionLocked
                && !push.inputAccess);
        // Patched with it, the client holds what the node holds.
        QVERIFY(served->server->state().pushed() != before);
        // The client's state is its first full push with this patch laid over it, so a change
        // missing from the patch would show as a difference.
        QCOMPARE(client->slices(), served->server->state().slices());
        QCOMPARE(*client->state()->overview, served->server->state().overview());
    }

    // A client that stops reading while another floods commands is not sent every state: only
    // the newest waits for it, and it gets that one once it reads again.
    void stalledClientGetsOnlyTheNewestState()
    {
        const auto served = serve(demo());
        const auto stalled = greeted(*served);
        const auto flooder = greeted(*served);
        QVERIFY(stalled && flooder);
        // The client stays connected but takes nothing more, so the pushes for it soon have
        // nowhere to go.
        stalled->pauseReading();
        constexpr int floods = 3000;
        QByteArray burst;
        // Odd values of i turn discovery on and even ones off, so from the second request on each
        // one makes a new state. The last, 3000, turns it off. Ids run from 1001 to 4000, clear of
        // the client's own counter.
        for (int i = 1; i <= floods; ++i)
            burst += protocol::serialize(protocol::Request{
                quint64(1000 + i), protocol::commandFor(IPCRequest::setDiscovery(i % 2 == 1))});
        flooder->sendRaw(burst);
        // The reply to the last id means that all 3000 have been answered. It gets 60 s because of
        // their number.
        QVERIFY(flooder->waitForReply(quint64(1000 + floods), 60000));
        QVERIFY(stalled->connected());

        stalled->resumeReading();
        // Its reply comes after every state written for it before.
        QVERIFY(roundTrip(*stalled));
        QVERIFY(stalled->protocolProblem().isEmpty());
        // The newest state must not be among those left out: both clients end with discovery off.
        QCOMPARE(stalled->slices().config->discovery, false);
        QCOMPARE(flooder->slices().config->discovery, false);
        // The limit, 750, is loose because pushes already in the socket buffers before they filled
        // are still delivered. One push for every change would bring about 3000.
        QVERIFY2(stalled->stateCount() < floods / 4, qPrintable(QString::number(stalled->stateCount())));
    }

    // Something at the path stops the node from listening unless it is a socket that nobody
    // answers on.
    void listenPlace_data()
    {
        QTest::addColumn<QString>("occupant");  // what is at the path before listening
        QTest::addColumn<bool>("listens");

        QTest::newRow("nothing") << "nothing" << true;
        QTest::newRow("stale socket") << "stale socket" << true;
        QTest::newRow("regular file") << "file" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("missing folder") << "missing folder" << false;
        QTest::newRow("live node") << "live node" << false;
    }

    void listenPlace()
    {
        QFETCH(QString, occupant);
        QFETCH(bool, listens);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path = dir.filePath(QStringLiteral("node.sock"));
        // Declared here and not in its branch, so that it keeps listening for the whole test.
        QLocalServer live;
        if (occupant == QLatin1String("stale socket")) {
            QVERIFY(leaveStaleSocket(path));
        } else if (occupant == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        } else if (occupant == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else if (occupant == QLatin1String("missing folder")) {
            path = dir.filePath(QStringLiteral("no/such/node.sock"));
        } else if (occupant == QLatin1String("live node")) {
            QVERIFY(live.listen(path));
        }

        node::NodeServer server(demo());
        QString error;
        QCOMPARE(server.listen(path, &error), listens);
        if (!listens) {
            QVERIFY(!error.isEmpty());
            if (occupant == QLatin1String("file")) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                QCOMPARE(file.readAll(), QByteArray("keep me"));
            }
            // Matters for the missing folder row, whose path runs through `no`: the node must not
            // create the folders itself.
            QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("no"))));
            return;
        }
        TestClient client;
        QVERIFY(client.connectTo(path));
        QVERIFY(client.waitForStateAfter(0));
        // Closed here, not at the end of the test, so that the removal of the socket can be
        // checked.
        server.close();
        QVERIFY(!QFileInfo::exists(path));
        // Nothing but the socket was ever made in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }
};

// Gives the tests a QCoreApplication, whose event loop the sockets on both ends need.
QTEST_GUILESS_MAIN(TestNodeServer)
#include "tst_nodeserver.moc"
