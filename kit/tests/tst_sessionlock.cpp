/*
 * Drives SessionLock against a simulated node process, with a fake in place of the administrator's
 * approval. A Fixture starts the node, points the store at its socket and puts the lock over the
 * store; the tests then start toggle() or run() through probe and turn the event loop until the
 * task is done. Results are read from the lock, the store's session state and the fake's record of
 * requests. The test thread and the asking thread share the fake, so a mutex guards its counters
 * and outcome. Where the fake holds its answer, the test has to release it before the asking task
 * can end.
 */
#include "NodeSimProcess.h"
#include "ScenarioBuilder.h"
#include "NodeSimProcess.h"
#include "ScopedEnvironment.h"
#include "TaskProbe.h"
#include "kit/Link/NodeStore.h"
#include "kit/Link/SessionLock.h"

#include <QJsonObject>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <thread>

using kit::ApprovalOutcome;
using kit::IPCFailure;
using kit::NodeLink;
using kit::NodeStore;
using kit::SessionLock;

// Qt Test stores column values by metatype, so the enum has to be declared as one before addColumn
// and QFETCH use it. The macro specialises a Qt template, which is why it stands outside the
// anonymous namespace.
Q_DECLARE_METATYPE(ApprovalOutcome::Kind)

namespace {

// Answers with a set outcome; can hold its answer until released, as a user would.
class FakeApproval : public kit::AdministratorApproval {
public:
    ~FakeApproval() override { release(); }

    // The request is counted before the hook and before the wait, so a test can see asked() reach
    // 1 while the answer is still held back. The outcome is read only after the wait, so a
    // setOutcome() made meanwhile decides the answer.
    ApprovalOutcome requestApproval() override
    {
        {
            // This guard ends with the inner block. Kept through the wait below, it would block
            // asked() on the test thread, which could then never get to release().
            std::lock_guard guard(mutex_);
            ++asked_;
            threads_.push_back(std::this_thread::get_id());
        }
        if (onAsk)
            onAsk();
        if (holds)
            gate_.acquire();
        std::lock_guard guard(mutex_);
        return outcome_;
    }

    void setOutcome(ApprovalOutcome o)
    {
        std::lock_guard guard(mutex_);
        outcome_ = std::move(o);
    }
    int asked() const
    {
        std::lock_guard guard(mutex_);
        return asked_;
    }
    std::vector<std::thread::id> threads() const
    {
        std::lock_guard guard(mutex_);
        return threads_;
    }
    // Each held request takes one permit, so 100 of them let the waiting request through and leave
    // the gate open for later ones in the same test.
    void release() { gate_.release(100); }

    std::atomic<bool> holds{false};
    // Set this before the first request: unlike the outcome it has no lock around it.
    std::function<void()> onAsk;  // runs on the approval's thread

private:
    mutable std::mutex mutex_;
    // Approval is the default, so tests that never call setOutcome() get their unlock granted.
    ApprovalOutcome outcome_{ApprovalOutcome::Kind::approved, {}};
    int asked_ = 0;
    std::vector<std::thread::id> threads_;
    QSemaphore gate_;
};

// The demo scenario, locked or not, with behaviours for the lock's two commands.
QByteArray scenarioJson(bool locked, const QJsonObject& behaviours)
{
    return ScenarioBuilder::demo().state(QStringLiteral("sessionLocked"), locked).requests(behaviours).json();
}

// Builds {"fail": {"code": ..., "detail": ...}}, the value given for one command name in the
// behaviours. The toggle rows expect the same code and detail to come back in the lock's failure.
QJsonObject failWith(const QString& code, const QString& detail)
{
    return {{QStringLiteral("fail"),
             QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("detail"), detail}}}};
}

// A simulated node, a store connected to it and a lock over both.
struct Fixture {
    QTemporaryDir dir;
    // Members are destroyed in reverse order, so the lock goes before the store it refers to, and
    // the store before the environment and the node process. Keep that order when adding fields.
    std::optional<NodeSimProcess> sim;
    std::optional<ScopedEnvironment> socket;
    // Shared with the lock, so a test can still release the answer and read the count after it has
    // destroyed the lock.
    std::shared_ptr<FakeApproval> approval = std::make_shared<FakeApproval>();
    std::unique_ptr<NodeStore> store;
    std::unique_ptr<SessionLock> lock;

    // The node must be serving before its socket path can be put in the environment, and that must
    // happen before the store starts. True means only that the node serves; START_CONNECTED waits
    // for the link.
    bool start(bool locked, const QJsonObject& behaviours = {})
    {
        if (!startServing(sim, scenarioJson(locked, behaviours)))
            return false;
        socket.emplace("TREVALO_NODE_SOCKET", sim->socketPath().toUtf8());
        // Short times make the store reconnect quickly, which the dropped link and restarted node
        // tests wait for.
        store = std::make_unique<NodeStore>(
            kit::ReconnectPolicy{std::chrono::milliseconds(50), 1.0, std::chrono::milliseconds(50)});
        lock = std::make_unique<SessionLock>(*store, approval);
        store->start();
        return true;
    }
};

// A macro, because a failing QVERIFY returns from the function it stands in; inside a helper it
// would leave only the helper and the test would go on. Being variadic, it also puts back together
// a braced QJsonObject argument, whose commas the preprocessor would otherwise take as separators.
#define START_CONNECTED(fixture, ...)                                                                        \
    QVERIFY((fixture).start(__VA_ARGS__));                                                                   \
    QTRY_COMPARE_WITH_TIMEOUT((fixture).store->link(), NodeLink::connected, 15000);                          \
    QTRY_VERIFY_WITH_TIMEOUT((fixture).lock->canToggle(), 15000)

}  // namespace

class TestSessionLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row feeds one pass of toggle(). The approval outcome is set even where no request is
    // expected, so that "asked" tells whether the lock consulted it.
    void toggle_data()
    {
        QTest::addColumn<bool>("startLocked");
        QTest::addColumn<ApprovalOutcome::Kind>("approval");
        QTest::addColumn<QJsonObject>("behaviours");
        QTest::addColumn<bool>("endLocked");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("failureCode");  // empty: no failure
        QTest::addColumn<QString>("failureDetail");

        using K = ApprovalOutcome::Kind;
        const QJsonObject none;
        // The outcome is denied on purpose: if locking asked for approval, the session would stay
        // unlocked and the count would be 1 instead of 0.
        QTest::newRow("lock needs no approval")
            << false << K::denied << none << true << 0 << QString() << QString();
        QTest::newRow("unlock approved")
            << true << K::approved << none << false << 1 << QString() << QString();
        QTest::newRow("unlock denied") << true << K::denied << none << true << 1
                                       << IPCFailure::approvalDeniedCode << QStringLiteral("Not authorized");
        // Differs from the denied row only in the failure code; the detail is the approval's own
        // text in both.
        QTest::newRow("approval unavailable")
            << true << K::unavailable << none << true << 1 << IPCFailure::approvalUnavailableCode
            << QStringLiteral("Not authorized");
        // Approval was given, so the count is 1, but the node has the last word: the session stays
        // locked and the failure carries the node's code and detail.
        QTest::newRow("node refuses the unlock")
            << true << K::approved << QJsonObject{{QStringLiteral("unlockSession"), failWith("x", "y")}}
            << true << 1 << QStringLiteral("x") << QStringLiteral("y");
        QTest::newRow("node refuses the lock")
            << false << K::approved << QJsonObject{{QStringLiteral("lockSession"), failWith("busy", "later")}}
            << false << 0 << QStringLiteral("busy") << QStringLiteral("later");
        // With "times" at 1 only the first unlock request drops the link. The store then
        // reconnects, the node still reports a locked session, and the failure has the unexpected
        // code with no detail.
        QTest::newRow("link drops during the unlock")
            << true << K::approved
            << QJsonObject{{QStringLiteral("unlockSession"),
                            QJsonObject{{QStringLiteral("drop"), true}, {QStringLiteral("times"), 1}}}}
            << true << 1 << IPCFailure::unexpectedCode << QString();
    }

    void toggle()
    {
        QFETCH(bool, startLocked);
        QFETCH(ApprovalOutcome::Kind, approval);
        QFETCH(QJsonObject, behaviours);
        QFETCH(bool, endLocked);
        QFETCH(int, asked);
        QFETCH(QString, failureCode);
        QFETCH(QString, failureDetail);

        Fixture f;
        f.approval->setOutcome({approval, QStringLiteral("Not authorized")});
        START_CONNECTED(f, startLocked, behaviours);
        QCOMPARE(f.lock->isLocked(), startLocked);

        // toggle() has to clear canToggle before it first waits, so the next line checks it
        // without turning the event loop.
        auto done = probe(f.lock->toggle());
        QVERIFY(!f.lock->canToggle());
        QTRY_VERIFY_WITH_TIMEOUT(done->done, 15000);
        // Refusals and lost links are reported through failure(); the task itself must not end
        // with an exception.
        QVERIFY(!done->error);
        // Waits instead of comparing at once, as the new state may arrive from the node after the
        // task is done.
        QTRY_COMPARE_WITH_TIMEOUT(f.lock->isLocked(), endLocked, 15000);
        QCOMPARE(f.approval->asked(), asked);
        if (failureCode.isEmpty())
            QCOMPARE(f.lock->failure(), std::nullopt);
        else
            QCOMPARE(f.lock->failure(), (std::optional<IPCFailure>{IPCFailure{failureCode, failureDetail}}));
        // In the row that drops the link this also waits for the store to reconnect.
        QTRY_VERIFY_WITH_TIMEOUT(f.lock->canToggle(), 15000);
        // Still the node's word after the dust settles.
        QCOMPARE(f.lock->isLocked(), f.store->sessionLocked());

        f.lock->dismissFailure();
        QCOMPARE(f.lock->failure(), std::nullopt);
    }

    void approvalRunsOffTheGuiThreadAndBlocksNothing()
    {
        Fixture f;
        // Must be set before toggle(), or the approval could answer before the test has looked at
        // the state in between.
        f.approval->holds = true;
        START_CONNECTED(f, true);

        QSignalSpy canToggleChanges(f.lock.get(), &SessionLock::canToggleChanged);
        auto first = probe(f.lock->toggle());
        QVERIFY(!f.lock->canToggle());  // synchronously, before anything is awaited
        // One signal for the change to false; the second press below is to start nothing new.
        QCOMPARE(canToggleChanges.size(), 1);
        // The second call ends at once instead of queueing. Had it queued, it would toggle again
        // after the first and the final count of requests could exceed 1.
        auto second = probe(f.lock->toggle());  // a double press
        QVERIFY(second->done);

        QTRY_COMPARE_WITH_TIMEOUT(f.approval->asked(), 1, 15000);
        // The event loop keeps turning while the user is asked.
        bool timerFired = false;
        // A zero timer fires only when control returns to the event loop, so it shows that the
        // held approval does not block this thread.
        QTimer::singleShot(0, [&] { timerFired = true; });
        QTRY_VERIFY(timerFired);
        QVERIFY(!first->done);
        QVERIFY(!f.lock->canToggle());

        f.approval->release();
        QTRY_VERIFY_WITH_TIMEOUT(first->done, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.lock->isLocked(), 15000);
        // No waiting here: once the session reads as unlocked and the task is done, the lock must
        // already accept another toggle.
        QVERIFY(f.lock->canToggle());
        QCOMPARE(f.approval->asked(), 1);
        const auto threads = f.approval->threads();
        QCOMPARE(threads.size(), size_t(1));
        QVERIFY(threads.front() != std::this_thread::get_id());
    }

    // The store is never started, so its link cannot come up, and the socket path names a file
    // that does not exist in a fresh temporary directory. toggle() must then finish with a failure
    // instead of waiting for a connection.
    void notConnected()
    {
        auto approval = std::make_shared<FakeApproval>();
        QTemporaryDir dir;
        ScopedEnvironment socket("TREVALO_NODE_SOCKET", dir.filePath(QStringLiteral("none.sock")).toUtf8());
        NodeStore store(kit::ReconnectPolicy::standard());
        SessionLock lock(store, approval);
        QVERIFY(!lock.canToggle());
        auto done = probe(lock.toggle());
        QTRY_VERIFY(done->done);
        QCOMPARE(lock.failure(), (std::optional<IPCFailure>{IPCFailure{IPCFailure::notConnectedCode, {}}}));
        QCOMPARE(approval->asked(), 0);  // no password for a node that cannot act on it
        QVERIFY(!lock.canToggle());
    }

    void canToggleFollowsTheLink()
    {
        Fixture f;
        START_CONNECTED(f, false);
        // No command is under way, so canToggle has to change because of the link alone, in both
        // directions.
        f.sim->kill();
        QTRY_VERIFY_WITH_TIMEOUT(!f.lock->canToggle(), 15000);
        QVERIFY(f.sim->restart());
        QTRY_VERIFY_WITH_TIMEOUT(f.lock->canToggle(), 15000);
    }

    // A later success does not clear an earlier failure. The second toggle really unlocks, yet the
    // denial with detail "no" remains until dismissFailure().
    void failureStaysUntilDismissed()
    {
        Fixture f;
        f.approval->setOutcome({ApprovalOutcome::Kind::denied, QStringLiteral("no")});
        START_CONNECTED(f, true);
        auto denied = probe(f.lock->toggle());
        QTRY_VERIFY_WITH_TIMEOUT(denied->done, 15000);
        QVERIFY(f.lock->failure());
        f.approval->setOutcome({ApprovalOutcome::Kind::approved, {}});
        auto approved = probe(f.lock->toggle());
        QTRY_VERIFY_WITH_TIMEOUT(approved->done, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.lock->isLocked(), 15000);
        QCOMPARE(f.lock->failure(),
                 (std::optional<IPCFailure>{IPCFailure{IPCFailure::approvalDeniedCode, "no"}}));
        f.lock->dismissFailure();
        QCOMPARE(f.lock->failure(), std::nullopt);
    }

    // "runs" counts calls of the action and "tested" calls of the condition. When the unlock fails
    // both are 0: the condition is not even consulted.
    void run_data()
    {
        QTest::addColumn<bool>("startLocked");
        QTest::addColumn<ApprovalOutcome::Kind>("approval");
        QTest::addColumn<QJsonObject>("behaviours");
        QTest::addColumn<bool>("applicable");
        QTest::addColumn<bool>("inapplicableOnceAsked");  // the approval makes the action moot
        QTest::addColumn<bool>("actionThrows");
        QTest::addColumn<int>("runs");
        QTest::addColumn<int>("tested");
        QTest::addColumn<bool>("endLocked");

        using K = ApprovalOutcome::Kind;
        const QJsonObject none;
        QTest::newRow("unlocked, applicable")
            << false << K::denied << none << true << false << false << 1 << 1 << false;
        QTest::newRow("unlocked, not applicable")
            << false << K::denied << none << false << false << false << 0 << 1 << false;
        QTest::newRow("locked, approved")
            << true << K::approved << none << true << false << false << 1 << 1 << false;
        QTest::newRow("locked, denied")
            << true << K::denied << none << true << false << false << 0 << 0 << true;
        QTest::newRow("locked, no approval possible")
            << true << K::unavailable << none << true << false << false << 0 << 0 << true;
        QTest::newRow("locked, node refuses the unlock")
            << true << K::approved << QJsonObject{{QStringLiteral("unlockSession"), failWith("x", "y")}}
            << true << false << false << 0 << 0 << true;
        // The hook turns the condition false while approval is being asked. A condition tested
        // beforehand would let the action run, so the expected 0 runs and 1 test show it is tested
        // after the unlock. The session stays unlocked although nothing ran.
        QTest::newRow("tested after the unlock")
            << true << K::approved << none << true << true << false << 0 << 1 << false;
        QTest::newRow("action throws")
            << false << K::denied << none << true << false << true << 1 << 1 << false;
    }

    void run()
    {
        QFETCH(bool, startLocked);
        QFETCH(ApprovalOutcome::Kind, approval);
        QFETCH(QJsonObject, behaviours);
        QFETCH(bool, applicable);
        QFETCH(bool, inapplicableOnceAsked);
        QFETCH(bool, actionThrows);
        QFETCH(int, runs);
        QFETCH(int, tested);
        QFETCH(bool, endLocked);

        Fixture f;
        f.approval->setOutcome({approval, QStringLiteral("Not authorized")});
        // Atomic because the hook writes it on the approval's thread while the condition reads it.
        std::atomic<bool> stillApplies{applicable};
        if (inapplicableOnceAsked)
            f.approval->onAsk = [&] { stillApplies = false; };
        START_CONNECTED(f, startLocked, behaviours);

        int ran = 0;
        int asked = 0;
        // Starts as true so that only an action that ran with the session open can turn it false.
        bool lockedWhenRun = true;
        auto done = probe(f.lock->run(
            [&] {
                ++asked;
                return stillApplies.load();
            },
            [&]() -> QCoro::Task<void> {
                ++ran;
                lockedWhenRun = f.lock->isLocked();
                // The co_return below makes this lambda a coroutine, so the exception is kept in
                // its task and reaches run() when the task is awaited.
                if (actionThrows)
                    throw std::runtime_error("the page's own failure");
                co_return;
            }));
        QTRY_VERIFY_WITH_TIMEOUT(done->done, 15000);
        QVERIFY(!done->error);  // run never throws
        QCOMPARE(ran, runs);
        QCOMPARE(asked, tested);
        if (ran)
            QVERIFY(!f.store->sessionLocked() || !lockedWhenRun);
        QTRY_COMPARE_WITH_TIMEOUT(f.lock->isLocked(), endLocked, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(f.lock->canToggle(), 15000);
    }

    // The 300 ms delay keeps the lock command under way when run() is called, while the session
    // may still read as unlocked. Going by that state, run() would act without approval; waiting
    // for the toggle, it finds the session locked, asks once, unlocks and then acts.
    void runWaitsForAToggleUnderWay()
    {
        Fixture f;
        START_CONNECTED(
            f, false,
            QJsonObject{{QStringLiteral("lockSession"), QJsonObject{{QStringLiteral("delayMs"), 300}}}});
        auto locking = probe(f.lock->toggle());
        int ran = 0;
        auto running = probe(f.lock->run([] { return true; },
                                         [&]() -> QCoro::Task<void> {
                                             ++ran;
                                             co_return;
                                         }));
        QTRY_VERIFY_WITH_TIMEOUT(locking->done, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(running->done, 15000);
        // The lock went on, so the action needed an unlock first.
        QCOMPARE(f.approval->asked(), 1);
        QCOMPARE(ran, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!f.lock->isLocked(), 15000);
    }

    // A run that waits for someone else's toggle must still end when the lock goes away.
    void runWaitingForAToggleEndsWhenTheLockGoes()
    {
        Fixture f;
        f.approval->holds = true;
        START_CONNECTED(f, true);
        auto toggling = probe(f.lock->toggle());
        // Makes sure the toggle is the one being held, so the run started next has to wait for it.
        QTRY_COMPARE_WITH_TIMEOUT(f.approval->asked(), 1, 15000);
        int ran = 0;
        auto running = probe(f.lock->run([] { return true; },
                                         [&]() -> QCoro::Task<void> {
                                             ++ran;
                                             co_return;
                                         }));
        QVERIFY(!running->done);
        // The lock goes first and the answer comes after, so both tasks resume with no lock left
        // to use.
        f.lock.reset();
        f.approval->release();
        QTRY_VERIFY_WITH_TIMEOUT(toggling->done, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(running->done, 15000);
        QVERIFY(!running->error);
        QCOMPARE(ran, 0);
        // The single request is the toggle's; the waiting run must end without making its own.
        QCOMPARE(f.approval->asked(), 1);
    }

    // Here the run itself is waiting for approval, not for another toggle. The approval is granted
    // after the lock is gone, and it must lead neither to an unlock nor to the action.
    void lockDestroyedWhileAsking()
    {
        Fixture f;
        f.approval->holds = true;
        START_CONNECTED(f, true);
        int ran = 0;
        auto running = probe(f.lock->run([] { return true; },
                                         [&]() -> QCoro::Task<void> {
                                             ++ran;
                                             co_return;
                                         }));
        QTRY_COMPARE_WITH_TIMEOUT(f.approval->asked(), 1, 15000);
        f.lock.reset();
        f.approval->release();
        QTRY_VERIFY_WITH_TIMEOUT(running->done, 15000);
        QCOMPARE(ran, 0);
        QVERIFY(f.store->sessionLocked());  // nothing was unlocked on behalf of a lock that is gone
    }
};

// Creates a QCoreApplication, which provides the event loop without needing a display. The moc
// include has to follow because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSessionLock)
#include "tst_sessionlock.moc"
