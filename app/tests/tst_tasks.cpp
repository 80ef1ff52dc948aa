/*
 * Tests runTask and runProtected for how often they call back, with what result, and what they do
 * when the context object dies first. The tests poll until the expected call arrives, then keep
 * the event loop running a little longer so that a second, unwanted call would be caught.
 * sleepThen supplies a task that finishes or throws after a delay, and the protected cases run
 * against an AppRig whose session starts locked or unlocked.
 */
#include "AppTestRig.h"
#include "SessionLock/ProtectedAction.h"
#include "Tasks.h"

#include <QPointer>
#include <QTest>
#include <QTimer>
#include <qcoro/qcorotimer.h>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// The timer and both by-value parameters live in the coroutine frame, so they outlast the caller's
// expression. The throw comes after the suspension, so it surfaces from the event loop and not in
// the code that started the task.
QCoro::Task<void> sleepThen(std::chrono::milliseconds wait, bool fail)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(wait);
    co_await timer;
    if (fail)
        throw std::runtime_error("the command failed");
}

// Held by shared_ptr in the callback, so a late call still writes to live memory. A null error
// means the task succeeded.
struct Outcome {
    int calls = 0;
    std::exception_ptr error;
};

}  // namespace

class TasksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void doneGetsTheOutcome_data();
    void doneGetsTheOutcome();
    void contextDestroyedMidTaskGetsNoCallback();
    void protectedActionRunsOnceWhenApplicable_data();
    void protectedActionRunsOnceWhenApplicable();
    void protectedActionSkippedWhenContextGoesDuringUnlock();
};

void TasksTest::doneGetsTheOutcome_data()
{
    QTest::addColumn<bool>("fail");
    QTest::addColumn<int>("waitMs");
    // Even a wait of 0 needs one turn of the event loop before the timer fires.
    QTest::newRow("succeeds at once") << false << 0;
    QTest::newRow("succeeds later") << false << 30;
    QTest::newRow("throws later") << true << 30;
}

void TasksTest::doneGetsTheOutcome()
{
    QFETCH(bool, fail);
    QFETCH(int, waitMs);
    QObject context;
    auto outcome = std::make_shared<Outcome>();
    runTask(&context, sleepThen(std::chrono::milliseconds(waitMs), fail), [outcome](std::exception_ptr e) {
        ++outcome->calls;
        outcome->error = e;
    });
    QTRY_COMPARE(outcome->calls, 1);
    QCOMPARE(bool(outcome->error), fail);
    QTest::qWait(20);
    QCOMPARE(outcome->calls, 1);
}

void TasksTest::contextDestroyedMidTaskGetsNoCallback()
{
    for (bool fail : {false, true}) {
        auto context = std::make_unique<QObject>();
        auto outcome = std::make_shared<Outcome>();
        runTask(context.get(), sleepThen(30ms, fail), [outcome](std::exception_ptr) { ++outcome->calls; });
        // The task is still suspended on its 30 ms timer here. The 80 ms wait lets it finish, by
        // return or by exception, with no context left to report to.
        context.reset();
        QTest::qWait(80);
        QCOMPARE(outcome->calls, 0);
    }
}

// An approval is asked for only when the session is locked, and the action runs only when the test
// says it still applies. The two are independent, so all four pairs are listed.
void TasksTest::protectedActionRunsOnceWhenApplicable_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("applicable");
    QTest::addColumn<int>("runs");
    QTest::addColumn<int>("approvals");
    QTest::newRow("unlocked, applicable") << false << true << 1 << 0;
    QTest::newRow("unlocked, no longer applicable") << false << false << 0 << 0;
    QTest::newRow("locked, applicable after the unlock") << true << true << 1 << 1;
    QTest::newRow("locked, not applicable after the unlock") << true << false << 0 << 1;
}

void TasksTest::protectedActionRunsOnceWhenApplicable()
{
    QFETCH(bool, locked);
    QFETCH(bool, applicable);
    QFETCH(int, runs);
    QFETCH(int, approvals);
    apptest::AppRig rig;
    QVERIFY(rig.serve(ScenarioBuilder::demo().state(QStringLiteral("sessionLocked"), locked).json()));
    QTRY_COMPARE(rig.store->sessionLocked(), locked);

    QObject page;
    int ran = 0;
    int asked = 0;
    runProtected(
        &page, *rig.lock,
        [&] {
            ++asked;
            return applicable;
        },
        [&] { ++ran; });
    // The applicability test must be asked exactly once. The action is counted after a further
    // wait, so a late or repeated run shows up.
    QTRY_COMPARE(asked, 1);
    QTest::qWait(50);
    QCOMPARE(ran, runs);
    QCOMPARE(rig.approval->asked.load(), approvals);
    // The unlock stands even when the action turned out not to apply.
    if (locked)
        QVERIFY(!rig.store->sessionLocked());
}

void TasksTest::protectedActionSkippedWhenContextGoesDuringUnlock()
{
    apptest::AppRig rig;
    QVERIFY(rig.serve(ScenarioBuilder::demo().state(QStringLiteral("sessionLocked"), true).json()));
    QTRY_VERIFY(rig.store->sessionLocked());

    auto page = std::make_unique<QObject>();
    int asked = 0;
    int ran = 0;
    runProtected(
        page.get(), *rig.lock,
        [&] {
            ++asked;
            return true;
        },
        [&] { ++ran; });
    // Destroys the context right after the request, while the unlock is still under way. The
    // unlock itself must still complete.
    page.reset();
    QTRY_VERIFY(!rig.store->sessionLocked());
    QTest::qWait(50);
    // The test is not even asked once the page has gone.
    QCOMPARE(asked, 0);
    QCOMPARE(ran, 0);
}

QTEST_MAIN(TasksTest)
#include "tst_tasks.moc"
