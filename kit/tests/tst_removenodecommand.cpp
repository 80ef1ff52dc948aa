/*
 * Runs the command that removes this computer's node, with fakes for the administrator's approval
 * and the service registration and a separate process playing the node. Each row of run_data()
 * sets up one course of events, and run() checks the exit code, the reported lines and how often
 * the fakes were called. The rows pin an order: approval first, then the request to the node, and
 * unregistering the service only after the node has agreed. A step that fails ends the command
 * with its own exit code. Two more tests cover a report callback that throws and one that is
 * empty.
 */
#include "NodeSimProcess.h"
#include "ScenarioBuilder.h"
#include "NodeSimProcess.h"
#include "kit/Link/RemoveNodeCommand.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <stdexcept>
#include <thread>

using kit::ApprovalOutcome;
using kit::RemoveNodeCommand;

Q_DECLARE_METATYPE(ApprovalOutcome::Kind)

namespace {

// Answers with the preset outcome, or throws if told to. The call is counted before the throw, so
// run() can expect exactly one request in the throwing row too.
class FakeApproval : public kit::AdministratorApproval {
public:
    ApprovalOutcome outcome{ApprovalOutcome::Kind::approved, {}};
    bool throws = false;
    // Raised on the worker thread that run() starts and read on the test's own thread.
    std::atomic<int> asked{0};
    ApprovalOutcome requestApproval() override
    {
        ++asked;
        if (throws)
            throw std::runtime_error("the approval broke");
        return outcome;
    }
};

// Counts the attempts to unregister, not the successes: the counter goes up before the throw,
// which is why the failing row also expects 1.
class FakeRegistration : public kit::ServiceRegistration {
public:
    std::optional<QString> failure;  // unregistering throws this detail
    std::atomic<int> unregistered{0};
    void registerService() override {}
    void unregisterService() override
    {
        ++unregistered;
        if (failure)
            throw kit::RegistrationError(*failure);
    }
    kit::ServiceState status() override { return kit::ServiceState::running; }
    void openLoginItems() override {}
};

// With absent, run() starts no process and uses a socket path at which nobody listens.
enum class Node { running, absent };

}  // namespace

// Placed after the unnamed namespace is closed, because the macro must be used at global scope.
Q_DECLARE_METATYPE(Node)

class TestRemoveNodeCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void run_data()
    {
        QTest::addColumn<ApprovalOutcome::Kind>("approval");
        QTest::addColumn<bool>("approvalThrows");
        QTest::addColumn<Node>("node");
        QTest::addColumn<QJsonObject>("removeBehaviour");
        QTest::addColumn<QString>("unregisterFailure");  // empty: unregistering works
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("lines");  // "%ep" stands for the endpoint
        QTest::addColumn<int>("unregistered");

        using K = ApprovalOutcome::Kind;
        // An empty object means no special behaviour: run() then gives the simulator no script for
        // the request.
        const QJsonObject normal;
        const QJsonObject refuse{
            {QStringLiteral("fail"),
             QJsonObject{{QStringLiteral("code"), QStringLiteral("busy")},
                         {QStringLiteral("detail"), QStringLiteral("a join is under way")}}}};
        const QJsonObject drop{{QStringLiteral("drop"), true}};
        // A node that tries to paint a success line over its refusal.
        const QJsonObject forge{
            {QStringLiteral("fail"),
             QJsonObject{{QStringLiteral("code"), QStringLiteral("busy\x1b[2K")},
                         {QStringLiteral("detail"),
                          QStringLiteral("no\r\n\x1b[32mThis computer's node was removed.\x07\u0085")}}}};

        QTest::newRow("removed and unregistered")
            << K::approved << false << Node::running << normal << QString() << 0
            << QStringList{QStringLiteral("This computer's node was removed."),
                           QStringLiteral("The background service was unregistered.")}
            << 1;
        QTest::newRow("denied") << K::denied << false << Node::running << normal << QString() << 3
                                << QStringList{QStringLiteral("Removal was not approved: Not authorized.")}
                                << 0;
        QTest::newRow("approval unavailable")
            << K::unavailable << false << Node::running << normal << QString() << 3
            << QStringList{QStringLiteral("Administrator approval is not available: Not authorized.")} << 0;
        QTest::newRow("approval throws")
            << K::approved << true << Node::running << normal << QString() << 3
            << QStringList{QStringLiteral("Administrator approval is not available: the approval broke")}
            << 0;
        // With no node running, exit code 3 instead of 2 proves that approval is settled before
        // any connection is tried.
        QTest::newRow("approval comes before the node")
            << K::denied << false << Node::absent << normal << QString() << 3
            << QStringList{QStringLiteral("Removal was not approved: Not authorized.")} << 0;
        // A line ending in ": " is only a prefix to run(), which then asks for some reason after
        // it.
        QTest::newRow("no node") << K::approved << false << Node::absent << normal << QString() << 2
                                 << QStringList{QStringLiteral("Cannot reach the Trevalo node at %ep: ")}
                                 << 0;
        QTest::newRow("node refuses")
            << K::approved << false << Node::running << refuse << QString() << 5
            << QStringList{QStringLiteral("The node refused the removal: busy: a join is under way")} << 0;
        // Control characters from the node are shown as \x and two hex digits: escape becomes
        // \x1B, carriage return \x0D, line feed \x0A, and U+0085 becomes \x85. The refusal thus
        // stays one line and cannot recolour or erase what the terminal shows.
        QTest::newRow("node text with control characters")
            << K::approved << false << Node::running << forge << QString() << 5
            << QStringList{QStringLiteral(
                   "The node refused the removal: busy\\x1B[2K: no\\x0D\\x0A\\x1B[32mThis "
                   "computer's node was removed.\\x07\\x85")}
            << 0;
        // No answer came, so this is neither a refusal (5) nor an unreachable node (2). The
        // service stays registered, since the removal was never confirmed.
        QTest::newRow("link drops before the answer")
            << K::approved << false << Node::running << drop << QString() << 1
            << QStringList{QStringLiteral("The removal failed unexpectedly: ")} << 0;
        // By now the node is already removed, so the one line reported has to say both what worked
        // and what didn't.
        QTest::newRow("unregistering fails")
            << K::approved << false << Node::running << normal << QStringLiteral("Access denied") << 6
            << QStringList{QStringLiteral("The node was removed, but the service could not be unregistered: "
                                          "Access denied")}
            << 1;
    }

    void run()
    {
        QFETCH(ApprovalOutcome::Kind, approval);
        QFETCH(bool, approvalThrows);
        QFETCH(Node, node);
        QFETCH(QJsonObject, removeBehaviour);
        QFETCH(QString, unregisterFailure);
        QFETCH(int, exitCode);
        QFETCH(QStringList, lines);
        QFETCH(int, unregistered);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString endpoint = dir.filePath(QStringLiteral("node.sock"));  // nothing listens there
        // Optional, so that a process exists only in the rows that need one. It lives until the
        // end of run() and thus outlasts the worker.
        std::optional<NodeSimProcess> sim;
        if (node == Node::running) {
            QVERIFY(startServing(
                sim, ScenarioBuilder::demo()
                         .requests(removeBehaviour.isEmpty()
                                       ? QJsonObject{}
                                       : QJsonObject{{QStringLiteral("removeNode"), removeBehaviour}})
                         .json()));
            endpoint = sim->socketPath();
        }

        FakeApproval fakeApproval;
        fakeApproval.outcome = {approval, QStringLiteral("Not authorized.")};
        fakeApproval.throws = approvalThrows;
        FakeRegistration registration;
        if (!unregisterFailure.isEmpty())
            registration.failure = unregisterFailure;

        // On a plain thread without an event loop, as the app's command mode runs it.
        QStringList reported;
        // Starts as true and is only ever combined with "and", so a single report from another
        // thread makes it false for good.
        bool reportedOffThread = true;
        // No row expects 255, so a code that was never assigned cannot pass for a result.
        RemoveNodeCommand::ExitCode code = 255;
        std::thread worker([&] {
            const auto self = std::this_thread::get_id();
            code = RemoveNodeCommand::run(endpoint, registration, fakeApproval, [&](const QString& line) {
                reported.append(line);
                reportedOffThread = reportedOffThread && std::this_thread::get_id() == self;
            });
        });
        // The worker writes to these locals by reference without a lock. Nothing may read them
        // before the join.
        worker.join();

        QCOMPARE(int(code), exitCode);
        QCOMPARE(fakeApproval.asked.load(), 1);
        QCOMPARE(registration.unregistered.load(), unregistered);
        QVERIFY(reportedOffThread);
        // Must come before the loop, which uses the same index for both lists.
        QCOMPARE(reported.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // replace() changes the string in place, so it works on a copy of the expected line.
            const QString expected = QString(lines[i]).replace(QStringLiteral("%ep"), endpoint);
            if (expected.endsWith(QStringLiteral(": "))) {
                // The reason comes from the system or the link; it must be there, its wording is theirs.
                QVERIFY2(reported[i].startsWith(expected) && reported[i].size() > expected.size(),
                         qPrintable(reported[i]));
            } else {
                QCOMPARE(reported[i], expected);
            }
        }
    }

    // Reporting is a side matter: although the callback throws on the first line, the second is
    // still reported, the service is still unregistered and the exit code stays 0.
    void throwingReportSinkChangesNothing()
    {
        NodeSimProcess sim(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json"));
        QVERIFY2(sim.start(), sim.errorOutput().constData());
        FakeApproval approval;
        FakeRegistration registration;
        int calls = 0;
        const auto code =
            RemoveNodeCommand::run(sim.socketPath(), registration, approval, [&](const QString&) {
                ++calls;
                throw std::runtime_error("stderr is closed");
            });
        QCOMPARE(int(code), 0);
        QCOMPARE(calls, 2);
        QCOMPARE(registration.unregistered.load(), 1);
    }

    // The denial is chosen because it has a line to report, so the empty callback really is put to
    // the test. It also ends the command before the made-up socket path matters.
    void emptyReportSinkIsAllowed()
    {
        FakeApproval approval;
        approval.outcome = {ApprovalOutcome::Kind::denied, QStringLiteral("no")};
        FakeRegistration registration;
        QCOMPARE(
            int(RemoveNodeCommand::run(QStringLiteral("/nonexistent/node.sock"), registration, approval, {})),
            3);
    }
};

QTEST_GUILESS_MAIN(TestRemoveNodeCommand)
#include "tst_removenodecommand.moc"
