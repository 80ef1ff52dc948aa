// The blocking client runs where there is no event loop (the removal command), so every case
// here drives it from a plain thread while the test's own thread serves the other end.
#include "FakePeer.h"
#include "NodeSimProcess.h"
#include "ScenarioBuilder.h"
#include "NodeSimProcess.h"

#include "kit/Link/BlockingNodeClient.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <atomic>
#include <functional>
#include <thread>

using namespace kit;
using namespace std::chrono_literals;

namespace {

// What one client session ended with, as text a table row can name.
struct Session {
    QString outcome;  // "ok", "ipc:<code>", "connect:<kind>", "send:<kind>"
    // Filled when the client throws its own Failure; empty after a success or a refusal by the
    // node.
    QString reason;
    // Filled from a refusal that came back as a reply, not from an exception.
    QString detail;
};

// A value outside the three kinds gives an empty string, which would leave an outcome ending at
// its colon and matching no row.
QString kindName(NodeCommandError::Kind kind)
{
    switch (kind) {
    case NodeCommandError::Kind::notConnected:
        return QStringLiteral("notConnected");
    case NodeCommandError::Kind::ipc:
        return QStringLiteral("ipc");
    case NodeCommandError::Kind::unexpected:
        return QStringLiteral("unexpected");
    }
    return {};
}

// Connects and sends `command` on a thread of its own, without an event loop, while this
// thread keeps its event loop running for a fake peer.
Session runSession(const QString& socketPath, const protocol::Command& command,
                   std::chrono::milliseconds connectTimeout = 5s, std::chrono::milliseconds sendTimeout = 5s)
{
    Session session;
    // Atomic because the worker sets it while this thread polls it.
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        BlockingNodeClient client(socketPath);
        // Changes to "send:" once connecting has returned, so the same kind of error reads
        // differently depending on the call that threw it.
        QString stage = QStringLiteral("connect:");
        try {
            client.connectToNode(connectTimeout);
            stage = QStringLiteral("send:");
            const auto failure = client.send(command, sendTimeout);
            // A refusal by the node is a returned value, not an exception: code "busy" becomes
            // "ipc:busy", and no value means the command was accepted.
            session.outcome = failure ? QStringLiteral("ipc:") + failure->code : QStringLiteral("ok");
            if (failure)
                session.detail = failure->detail;
        } catch (const BlockingNodeClient::Failure& e) {
            session.outcome = stage + kindName(e.kind);
            session.reason = e.reason;
        } catch (const NodeCommandError& e) {
            // The added words match no expected outcome, so an error that arrives without a reason
            // fails its case.
            session.outcome = stage + kindName(e.kind) + QStringLiteral(" (no reason)");
        } catch (...) {
            // An exception leaving the thread function would end the whole test program through
            // std::terminate; here it becomes an outcome that no row expects.
            session.outcome = QStringLiteral("foreign");
        }
        // Set last, after the session has been filled in on whichever path was taken.
        finished = true;
    });
    // Waiting this way keeps handling events, which a fake peer on this thread needs in order to
    // accept and answer. Joining straight away would leave it silent, and the client would run
    // into its timeouts.
    if (!QTest::qWaitFor([&] { return finished.load(); }, 30000))
        session.outcome = QStringLiteral("hung");
    // The worker refers to locals of this function, so it has to end before they go away;
    // destroying a thread that is still joinable would also terminate the program.
    worker.join();
    return session;
}

// Stands in wherever the case is about the connection or the reply and not about the command
// itself.
const protocol::Command pauseCommand{QStringLiteral("pauseSharing"), {}};

// What the scripted peer does once a request arrives; the line handler in againstAScriptedPeer
// turns each value into an action.
enum class PeerAnswer { okAfterPushes, failure, nothing, garbage, otherId, close, hello };

}  // namespace

// Lets QTest carry the enum as a column type. It specialises a Qt template, so it stands outside
// the namespace.
Q_DECLARE_METATYPE(PeerAnswer)

class BlockingClientTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Outcomes starting with "ipc:" mean that the node answered and refused, those starting with
    // "send:" that the client got no usable answer. An empty behaviour object changes nothing in
    // the demo scenario's requests.
    void againstTheNode_data()
    {
        QTest::addColumn<QByteArray>("behaviour");  // JSON object of request behaviours
        QTest::addColumn<QString>("commandName");
        QTest::addColumn<int>("sendTimeoutMs");
        QTest::addColumn<QString>("expected");

        QTest::newRow("handled") << QByteArray("{}") << "pauseSharing" << 5000 << "ok";
        QTest::newRow("removal handled") << QByteArray("{}") << "removeNode" << 5000 << "ok";
        QTest::newRow("refused by the scenario")
            << QByteArray(R"({"removeNode":{"fail":{"code":"busy","detail":"try later"}}})") << "removeNode"
            << 5000 << "ipc:busy";
        QTest::newRow("refused by the node's rules")
            << QByteArray("{}") << "setListenAddress" << 5000 << "ipc:invalid_listen_address";
        QTest::newRow("dropped") << QByteArray(R"({"removeNode":{"drop":true}})") << "removeNode" << 5000
                                 << "send:unexpected";
        // The reply is due after 3000 ms but the client waits 300, so it has to give up by itself.
        QTest::newRow("too slow") << QByteArray(R"({"removeNode":{"delayMs":3000}})") << "removeNode" << 300
                                  << "send:unexpected";
    }

    void againstTheNode()
    {
        QFETCH(QByteArray, behaviour);
        QFETCH(QString, commandName);
        QFETCH(int, sendTimeoutMs);
        QFETCH(QString, expected);

        NodeSimProcess sim(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json"));
        // The row's behaviours are written into a scenario of their own, which replaces the demo
        // file before the simulator starts.
        sim.setScenario(sim.writeScenario(
            ScenarioBuilder::demo().requests(QJsonDocument::fromJson(behaviour).object()).json()));
        QVERIFY2(sim.start(), sim.errorOutput().constData());
        // The node refuses a listen address that is not host:port.
        const protocol::Command command{
            commandName, commandName == QLatin1String("setListenAddress")
                             ? QJsonObject{{QStringLiteral("address"), QStringLiteral("nonsense")}}
                             : QJsonObject{}};
        // The row shortens the wait for the reply alone. Connecting keeps its 5 seconds, so a slow
        // start of the simulator is not mistaken for a slow answer.
        const Session session =
            runSession(sim.socketPath(), command, 5s, std::chrono::milliseconds(sendTimeoutMs));
        QCOMPARE(session.outcome, expected);
        if (expected == QLatin1String("ipc:busy"))
            QCOMPARE(session.detail, QStringLiteral("try later"));
        // When the client itself gives up, it must also say why.
        if (expected.startsWith(QLatin1String("send:")))
            QVERIFY(!session.reason.isEmpty());
    }

    void noSocket()
    {
        QTemporaryDir dir;
        // The directory is new and empty, so nothing can exist at this path.
        const QString path = dir.filePath(QStringLiteral("absent.sock"));
        const Session session = runSession(path, pauseCommand);
        QCOMPARE(session.outcome, QStringLiteral("connect:notConnected"));
        // The reason has to name the socket path that was tried.
        QVERIFY2(session.reason.contains(path), qPrintable(session.reason));
    }

    void fileThatIsNotASocket()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plain-file"));
        QFile file(path);
        // Opened and closed just to create the file: the path exists, but nothing can be listening
        // on it.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const Session session = runSession(path, pauseCommand, 1s);
        QCOMPARE(session.outcome, QStringLiteral("connect:notConnected"));
        QVERIFY(!session.reason.isEmpty());
    }

    void sendBeforeConnecting()
    {
        std::optional<QString> outcome;
        // No peer is involved, so the thread is joined at once without handling events. The
        // comparison waits until after the join because a failing QCOMPARE inside the lambda would
        // return from the lambda and not from the test.
        std::thread([&] {
            BlockingNodeClient client(QStringLiteral("/nonexistent/node.sock"));
            try {
                client.send(pauseCommand, 1s);
                outcome = QStringLiteral("sent");
            } catch (const NodeCommandError& e) {
                outcome = kindName(e.kind);
            }
        }).join();
        QCOMPARE(outcome, std::optional(QStringLiteral("notConnected")));
    }

    // Rows with a bad greeting must already fail while connecting, so their answer is never
    // reached. Rows with the good greeting get past that and differ in what follows the request.
    void againstAScriptedPeer_data()
    {
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<PeerAnswer>("answer");
        QTest::addColumn<QString>("expected");

        const QByteArray good = FakePeer::defaultGreeting();
        QTest::newRow("pushes before the reply are skipped") << good << PeerAnswer::okAfterPushes << "ok";
        QTest::newRow("failure reply") << good << PeerAnswer::failure << "ipc:not_in_group";
        QTest::newRow("no hello") << QByteArray() << PeerAnswer::nothing << "connect:notConnected";
        QTest::newRow("other protocol")
            << FakePeer::helloLine(2) << PeerAnswer::nothing << "connect:notConnected";
        QTest::newRow("state before hello")
            << FakePeer::stateLine(protocol::StatePush{}) << PeerAnswer::nothing << "connect:notConnected";
        QTest::newRow("garbage greeting")
            << QByteArray("{{{\n") << PeerAnswer::nothing << "connect:notConnected";
        QTest::newRow("garbage instead of a reply") << good << PeerAnswer::garbage << "send:unexpected";
        QTest::newRow("reply for another request") << good << PeerAnswer::otherId << "send:unexpected";
        QTest::newRow("hello instead of a reply") << good << PeerAnswer::hello << "send:unexpected";
        QTest::newRow("closed instead of a reply") << good << PeerAnswer::close << "send:unexpected";
        QTest::newRow("no reply at all") << good << PeerAnswer::nothing << "send:unexpected";
    }

    void againstAScriptedPeer()
    {
        QFETCH(QByteArray, greeting);
        QFETCH(PeerAnswer, answer);
        QFETCH(QString, expected);

        FakePeer peer;
        peer.setGreeting(greeting);
        // The greeting is set before listening, so it is in place when the client connects.
        QVERIFY(peer.listen());
        peer.setLineHandler([&peer, answer](const QByteArray& line) {
            const auto message = protocol::parse(line);
            // Lines that do not parse as a request are ignored and get no answer.
            const auto* request = std::get_if<protocol::Request>(&message);
            if (!request)
                return;
            protocol::StatePush push;
            push.sessionLocked = true;
            switch (answer) {
            case PeerAnswer::okAfterPushes:
                // Two pushes and the reply leave in a single write, so the client has to separate
                // the lines and read on until the reply turns up.
                peer.send(FakePeer::stateLine(push) + FakePeer::stateLine(push)
                          + FakePeer::replyLine(request->id));
                break;
            case PeerAnswer::failure:
                peer.send(
                    FakePeer::replyLine(request->id, IPCFailure{QStringLiteral("not_in_group"), QString()}));
                break;
            case PeerAnswer::garbage:
                peer.send("not json at all\n");
                break;
            case PeerAnswer::otherId:
                // A well-formed success, but with an id the client did not send; it must not count
                // as the answer.
                peer.send(FakePeer::replyLine(request->id + 1));
                break;
            case PeerAnswer::hello:
                peer.send(FakePeer::helloLine());
                break;
            case PeerAnswer::close:
                peer.closeClient();
                break;
            case PeerAnswer::nothing:
                break;
            }
        });
        // Half a second for each stage keeps the rows with a silent peer short.
        const Session session = runSession(peer.socketPath(), pauseCommand, 500ms, 500ms);
        QCOMPARE(session.outcome, expected);
    }
};

// Provides the QCoreApplication whose events are handled while runSession waits.
QTEST_GUILESS_MAIN(BlockingClientTest)
#include "tst_blockingclient.moc"
