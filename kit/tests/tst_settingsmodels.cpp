// The Settings page's own models: the crossing-speed editor and the crash-reporting switch,
// against the simulated node (which records what it was sent) and with a store set by hand.
#include "NodeSimProcess.h"
#include "ScenarioBuilder.h"
#include "ScopedEnvironment.h"
#include "TaskProbe.h"

#include "kit/Settings/CrashReportingSwitch.h"
#include "kit/Settings/CrossingSpeedEditor.h"
#include "kit/Link/NodeStore.h"
#include "kit/Link/Protocol.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace kit;
using namespace std::chrono_literals;

namespace {

// Short times let the store find a restarted node well inside the 10 second waits.
const ReconnectPolicy quickRetry{20ms, 2.0, 200ms};

// Leaves "times" out; tests that want the next request to succeed insert it with the value 1.
QJsonObject failing(const char* code)
{
    return QJsonObject{
        {QStringLiteral("fail"), QJsonObject{{QStringLiteral("code"), QString::fromLatin1(code)}}}};
}

QJsonObject delayed(int ms) { return QJsonObject{{QStringLiteral("delayMs"), ms}}; }

QByteArray demoWithConsent(const char* consent)
{
    return ScenarioBuilder::demo()
        .state(QStringLiteral("crashReportingConsent"), QString::fromLatin1(consent))
        .json();
}

// Without a speed the settings stay unset, as in a store that has heard nothing yet. With one, the
// optional must first be given a value, and the other settings keep their defaults.
NodeSlices withSpeed(std::optional<double> speed)
{
    NodeSlices slices;
    if (speed) {
        slices.settings = NodeSettings{};
        slices.settings->zarpSpeed = *speed;
    }
    return slices;
}

}  // namespace

// Tests use the store in one of two ways: serve() connects it to a simulated node, idle() leaves
// it unstarted so the test can set its values by hand. Both fill the members below, and cleanup()
// empties them after each test or data row.
class TestSettingsModels : public QObject {
    Q_OBJECT

private:
    // Returns a bool for the caller to wrap in QVERIFY, since a failed check in here would not end
    // the test. On success the link is up, so tests can send commands straight away.
    bool serve(const QByteArray& scenarioJson)
    {
        if (!startServing(sim_, scenarioJson))
            return false;
        env_.emplace("TREVALO_NODE_SOCKET", sim_->socketPath().toLocal8Bit());
        store_ = std::make_unique<NodeStore>(quickRetry);
        store_->start();
        return QTest::qWaitFor([this] { return store_->link() == NodeLink::connected; }, 10000);
    }

    // A store that reaches no node: the test sets its values.
    void idle()
    {
        // The store is never started, so nothing from a node overwrites the slices a test sets.
        env_.emplace("TREVALO_NODE_SOCKET", QByteArray("/nonexistent/trevalo-test.sock"));
        store_ = std::make_unique<NodeStore>(quickRetry);
    }

    // Reads the node's record, so it may be called only after serve(); after idle() alone there is
    // no sim_ to dereference.
    QList<QJsonObject> speedsSent() const { return sim_->argsOf(protocol::commands::setZarpSettings); }

    std::optional<NodeSimProcess> sim_;
    std::optional<ScopedEnvironment> env_;
    std::unique_ptr<NodeStore> store_;

private Q_SLOTS:
    // The store goes first, while the environment and the node it was connected to still exist.
    // Editors and switches are locals of the tests, so they are already gone when the store they
    // refer to is destroyed.
    void cleanup()
    {
        store_.reset();
        env_.reset();
        sim_.reset();
    }

    // With no settings the value is 0, both before the first report and after the settings vanish
    // again. In between it follows each report, with 9000 shown as 3000, the top of the range.
    void speedFollowsTheReportedSettings()
    {
        idle();
        CrossingSpeedEditor editor(*store_);
        QCOMPARE(editor.value(), 0.0);
        store_->bindableSlices().setValue(withSpeed(1200));
        QCOMPARE(editor.value(), 1200.0);
        // A speed outside the range from elsewhere still puts the slider at an end.
        store_->bindableSlices().setValue(withSpeed(9000));
        QCOMPARE(editor.value(), 3000.0);
        store_->bindableSlices().setValue(withSpeed(std::nullopt));
        QCOMPARE(editor.value(), 0.0);
    }

    // Each drag starts from a reported 1500, so a result of 1500 means the drag was ignored.
    // Finite values are clamped to 0 to 3000: -20 gives 0 and 3000.1 gives 3000.
    void dragsAreClampedAndNonNumbersIgnored_data()
    {
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("value");
        QTest::newRow("inside") << 700.5 << 700.5;
        QTest::newRow("below") << -20.0 << 0.0;
        QTest::newRow("above") << 3000.1 << 3000.0;
        QTest::newRow("not a number") << std::nan("") << 1500.0;
        // Clamping alone would turn infinity into 3000, and a NaN would pass through it because
        // its comparisons are false. Both must therefore be turned away before the range is
        // applied.
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1500.0;
        QTest::newRow("minus infinite") << -std::numeric_limits<double>::infinity() << 1500.0;
    }

    void dragsAreClampedAndNonNumbersIgnored()
    {
        QFETCH(double, to);
        QFETCH(double, value);
        idle();
        store_->bindableSlices().setValue(withSpeed(1500));
        CrossingSpeedEditor editor(*store_);
        editor.drag(to);
        QCOMPARE(editor.value(), value);
    }

    // An unreleased drag takes precedence over the store: the reported 2500 must not pull the
    // slider away from 400 under the user's hand.
    void pushesDoNotMoveADrag()
    {
        idle();
        store_->bindableSlices().setValue(withSpeed(1500));
        CrossingSpeedEditor editor(*store_);
        editor.drag(400);
        store_->bindableSlices().setValue(withSpeed(2500));
        QCOMPARE(editor.value(), 400.0);
    }

    void releaseCommitsOnlyTheSpeed()
    {
        QVERIFY(serve(ScenarioBuilder::demo().json()));
        CrossingSpeedEditor editor(*store_);
        QCOMPARE(editor.value(), 1500.0);
        editor.drag(800);
        // Only the last position counts: 800 is never sent.
        editor.drag(650);
        auto release = probe(editor.release());
        QTRY_VERIFY_WITH_TIMEOUT(release->done, 10000);
        QVERIFY(!release->error);
        // Comparing the whole list checks two things at once: a single command was sent, and it
        // held zarpSpeed and no other setting. The node must then still have its own cornerDrift.
        QCOMPARE(speedsSent(), (QList<QJsonObject>{{{QStringLiteral("zarpSpeed"), 650}}}));
        QCOMPARE(store_->slices().settings->zarpSpeed, 650.0);
        QCOMPARE(editor.value(), 650.0);
        QVERIFY(!editor.failure());
        // After the commit the editor follows the node again.
        QCOMPARE(store_->slices().settings->cornerDrift, true);
    }

    // Three releases surround one drag, and only the middle one has something to send. The first
    // has no drag behind it, and the last finds its drag already committed, yet both tasks must
    // finish.
    void releaseWithoutADragSendsNothing()
    {
        QVERIFY(serve(ScenarioBuilder::demo().json()));
        CrossingSpeedEditor editor(*store_);
        auto first = probe(editor.release());
        QTRY_VERIFY_WITH_TIMEOUT(first->done, 10000);
        editor.drag(900);
        auto commit = probe(editor.release());
        QTRY_VERIFY_WITH_TIMEOUT(commit->done, 10000);
        // A second release of the same drag sends it no second time.
        auto again = probe(editor.release());
        QTRY_VERIFY_WITH_TIMEOUT(again->done, 10000);
        // Round trip a command, so anything sent has reached the node's journal.
        auto lock = probe(store_->lockSession());
        QTRY_VERIFY_WITH_TIMEOUT(lock->done, 10000);
        QCOMPARE(speedsSent().size(), 1);
    }

    // The failure must outlast everything except a successful commit. The node refuses the first
    // command only, so the same editor can go through refusal, an empty release, a new drag and a
    // success.
    void failedCommitStaysUntilOneSucceeds()
    {
        QJsonObject behaviour = failing("busy");
        behaviour.insert(QStringLiteral("times"), 1);
        QVERIFY(serve(
            ScenarioBuilder::demo().requests({{protocol::commands::setZarpSettings, behaviour}}).json()));
        CrossingSpeedEditor editor(*store_);
        QSignalSpy failures(&editor, &CrossingSpeedEditor::failureChanged);
        editor.drag(100);
        auto failed = probe(editor.release());
        QTRY_VERIFY_WITH_TIMEOUT(failed->done, 10000);
        QVERIFY(!failed->error);  // release never throws
        QCOMPARE(errorAs<NodeCommandError>(editor.failure())->failure.code, QStringLiteral("busy"));
        // The slider goes back to what the node holds.
        QCOMPARE(editor.value(), 1500.0);
        QCOMPARE(failures.count(), 1);

        // Nothing is pending after the failed commit, so this release has nothing to commit and
        // must not count as the success that clears the failure.
        auto nothing = probe(editor.release());
        QTRY_VERIFY_WITH_TIMEOUT(nothing->done, 10000);
        QVERIFY(editor.failure());

        editor.drag(200);
        // Starting a new drag does not clear the failure either.
        QVERIFY(editor.failure());
        auto succeeded = probe(editor.release());
        QTRY_VERIFY_WITH_TIMEOUT(succeeded->done, 10000);
        QVERIFY(!editor.failure());
        // One signal for the failure appearing and one for it clearing; the steps in between must
        // emit none.
        QCOMPARE(failures.count(), 2);
        QCOMPARE(editor.value(), 200.0);
    }

    // The first command takes 300 ms, so the drag to 2000 comes while 1000 is still being
    // committed. When that commit ends it must neither move the slider to 1000 nor discard the new
    // drag, which the second release then sends.
    void aDragDuringACommitKeepsItsValue()
    {
        QJsonObject behaviour = delayed(300);
        behaviour.insert(QStringLiteral("times"), 1);
        QVERIFY(serve(
            ScenarioBuilder::demo().requests({{protocol::commands::setZarpSettings, behaviour}}).json()));
        CrossingSpeedEditor editor(*store_);
        editor.drag(1000);
        auto first = probe(editor.release());
        editor.drag(2000);
        QTRY_VERIFY_WITH_TIMEOUT(first->done, 10000);
        QCOMPARE(editor.value(), 2000.0);
        auto second = probe(editor.release());
        QTRY_VERIFY_WITH_TIMEOUT(second->done, 10000);
        QCOMPARE(editor.value(), 2000.0);
        QCOMPARE(speedsSent().size(), 2);
    }

    // The reply arrives about 200 ms after the editor is gone. The task must still finish, without
    // an error and without using the editor; the store lives on until cleanup().
    void editorDestroyedDuringACommit()
    {
        QVERIFY(serve(
            ScenarioBuilder::demo().requests({{protocol::commands::setZarpSettings, delayed(200)}}).json()));
        auto editor = std::make_unique<CrossingSpeedEditor>(*store_);
        editor->drag(100);
        auto release = probe(editor->release());
        editor.reset();
        QTRY_VERIFY_WITH_TIMEOUT(release->done, 10000);
        QVERIFY(!release->error);
    }

    // The restart note depends on the difference between the current consent and the one the
    // process started with, not on whether something was changed. Started as allowed, it shows
    // after switching off and disappears after switching on again.
    void switchStoresTheConsent()
    {
        QVERIFY(serve(ScenarioBuilder::demo().json()));
        CrashReportingSwitch crashSwitch(*store_);
        QVERIFY(crashSwitch.isOn());
        QVERIFY(!crashSwitch.showsRestartNote());
        auto off = probe(crashSwitch.set(false));
        QTRY_VERIFY_WITH_TIMEOUT(off->done, 10000);
        QVERIFY(!off->error);
        QCOMPARE(store_->crashReportingConsent(), std::optional(CrashReportingConsent::declined));
        QVERIFY(!crashSwitch.isOn());
        // The process started with reporting allowed.
        QVERIFY(crashSwitch.showsRestartNote());
        auto on = probe(crashSwitch.set(true));
        QTRY_VERIFY_WITH_TIMEOUT(on->done, 10000);
        QVERIFY(crashSwitch.isOn());
        QVERIFY(!crashSwitch.showsRestartNote());
        // The switch sends words, not booleans, and one command for each change, in order.
        const QList<QJsonObject> sent = sim_->argsOf(protocol::commands::setCrashReportingConsent);
        QCOMPARE(sent, (QList<QJsonObject>{{{QStringLiteral("consent"), QStringLiteral("declined")}},
                                           {{QStringLiteral("consent"), QStringLiteral("allowed")}}}));
    }

    // The starting consent is taken from the first state received and then kept. It stays false
    // when the restarted node reports "allowed", so the switch turns on and the note appears
    // without a call to set().
    void restartNoteComparesWithTheFirstState()
    {
        QVERIFY(serve(demoWithConsent("declined")));
        CrashReportingSwitch crashSwitch(*store_);
        QCOMPARE(store_->startedWithCrashReporting(), std::optional(false));
        QVERIFY(!crashSwitch.isOn());
        QVERIFY(!crashSwitch.showsRestartNote());
        // A node that comes back with another consent does not change what the process started with.
        sim_->setScenario(sim_->writeScenario(demoWithConsent("allowed")));
        // The new scenario has to be in place before the restart for the node to come back with
        // it.
        QVERIFY(sim_->restart());
        QTRY_VERIFY_WITH_TIMEOUT(crashSwitch.isOn(), 10000);
        QCOMPARE(store_->startedWithCrashReporting(), std::optional(false));
        QVERIFY(crashSwitch.showsRestartNote());
    }

    // Two kinds of absence are told apart: before any state arrives the starting value is unknown
    // (nullopt), while a state without a consent entry counts as started without reporting
    // (false).
    void noConsentYetCountsAsStartedWithout()
    {
        const QByteArray scenario =
            ScenarioBuilder::demo()
                .editState([](QJsonObject& state) { state.remove(QStringLiteral("crashReportingConsent")); })
                .json();
        idle();
        QCOMPARE(store_->startedWithCrashReporting(), std::nullopt);
        // Replaces the idle store and its environment with a connected pair, so the values checked
        // below come from a new store.
        QVERIFY(serve(scenario));
        CrashReportingSwitch crashSwitch(*store_);
        QCOMPARE(store_->startedWithCrashReporting(), std::optional(false));
        auto on = probe(crashSwitch.set(true));
        QTRY_VERIFY_WITH_TIMEOUT(on->done, 10000);
        QVERIFY(crashSwitch.isOn());
        QVERIFY(crashSwitch.showsRestartNote());
    }

    // A refused change leaves the switch on, as the node still holds the old consent. Repeating
    // the same change must send it again, and its success clears the failure, which makes two
    // signals in all.
    void failedChangeIsKeptUntilOneSucceeds()
    {
        QJsonObject behaviour = failing("internal");
        behaviour.insert(QStringLiteral("times"), 1);
        QVERIFY(serve(ScenarioBuilder::demo()
                          .requests({{protocol::commands::setCrashReportingConsent, behaviour}})
                          .json()));
        CrashReportingSwitch crashSwitch(*store_);
        QSignalSpy failures(&crashSwitch, &CrashReportingSwitch::failureChanged);
        auto failed = probe(crashSwitch.set(false));
        QTRY_VERIFY_WITH_TIMEOUT(failed->done, 10000);
        QVERIFY(!failed->error);
        QCOMPARE(errorAs<NodeCommandError>(crashSwitch.failure())->failure.code, QStringLiteral("internal"));
        QVERIFY(crashSwitch.isOn());
        auto stored = probe(crashSwitch.set(false));
        QTRY_VERIFY_WITH_TIMEOUT(stored->done, 10000);
        QVERIFY(!crashSwitch.failure());
        QVERIFY(!crashSwitch.isOn());
        QCOMPARE(failures.count(), 2);
    }

    // With no node to answer, the failure is a SettingsCommandError of kind notConnected, not a
    // NodeCommandError carrying a node's code. The switch must stay off instead of showing a
    // consent that was never stored.
    void changeWhileNotConnected()
    {
        idle();
        CrashReportingSwitch crashSwitch(*store_);
        auto set = probe(crashSwitch.set(true));
        QTRY_VERIFY_WITH_TIMEOUT(set->done, 10000);
        QCOMPARE(errorAs<SettingsCommandError>(crashSwitch.failure())->kind,
                 SettingsCommandError::Kind::notConnected);
        QVERIFY(!crashSwitch.isOn());
    }

    // The 200 ms delay keeps the command under way while the switch is destroyed. Its task must
    // still run to the end without an error.
    void switchDestroyedDuringAChange()
    {
        QVERIFY(serve(ScenarioBuilder::demo()
                          .requests({{protocol::commands::setCrashReportingConsent, delayed(200)}})
                          .json()));
        auto crashSwitch = std::make_unique<CrashReportingSwitch>(*store_);
        auto set = probe(crashSwitch->set(false));
        crashSwitch.reset();
        QTRY_VERIFY_WITH_TIMEOUT(set->done, 10000);
        QVERIFY(!set->error);
    }
};

// The store's connection, the timed waits and the coroutines need an event loop but no display, so
// a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestSettingsModels)
#include "tst_settingsmodels.moc"
