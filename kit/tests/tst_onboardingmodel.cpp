// The onboarding model against the simulated node, with doubles for the service unit, the
// mover's folders and the relaunch.
#include "NodeSimProcess.h"
#include "ScenarioBuilder.h"
#include "ScopedEnvironment.h"
#include "TaskProbe.h"
#include "kit/Link/NodeStore.h"
#include "kit/Onboarding/OnboardingModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <mutex>
#include <semaphore>
#include <thread>

using kit::AccessibilityRow;
using kit::AppLocation;
using kit::CrashDataRow;
using kit::CrashReportingConsent;
using kit::MoveToApplicationsError;
using kit::NodeLink;
using kit::NodeStore;
using kit::OnboardingChecklist;
using kit::OnboardingFailure;
using kit::OnboardingModel;
using kit::ServiceRow;
using kit::ServiceState;

// Test data columns travel as QVariant, so QTest::addColumn and QFETCH need these types known to
// the meta-type system. The macro specialises a Qt template and so has to stand at global scope,
// ahead of the anonymous namespace.
Q_DECLARE_METATYPE(ServiceState)
Q_DECLARE_METATYPE(ServiceRow)
Q_DECLARE_METATYPE(AccessibilityRow)
Q_DECLARE_METATYPE(CrashDataRow)

namespace {

// Stands in for the service unit: its state is a value the test sets, and the calls are counted.
// The model calls it from a worker thread while the test reads and writes it on its own, hence the
// atomics. onRegister and registerFails are plain members and may only be changed while no
// registration runs.
class FakeRegistration : public kit::ServiceRegistration {
public:
    std::atomic<ServiceState> state{ServiceState::notRegistered};
    // Makes status() throw whatever `state` holds, as on a system where the unit cannot be
    // queried.
    std::atomic<bool> cannotTell{false};
    // Counted before the answer is given, so `asked >= 1` only proves that a query has begun.
    // Tests still have to settle() or poll before they expect the model to hold the result.
    std::atomic<int> asked{0};
    std::atomic<int> registered{0};
    // Latched once status() runs on the constructing thread; the tests check that it stays false,
    // because a slow query there would block the interface.
    std::atomic<bool> askedOnGuiThread{false};
    // Taken when the double is constructed, which the fixture does on the thread that runs the
    // test.
    std::thread::id guiThread = std::this_thread::get_id();

    // Set before the model may call: what registering does besides (runs on the worker).
    std::function<void()> onRegister;
    QString registerFails;  // non-empty: registering throws this detail

    void registerService() override
    {
        // Refused attempts count too, since the counter goes up before the throw. installFails
        // relies on this: one refusal and one success give 2.
        ++registered;
        if (!registerFails.isEmpty())
            throw kit::RegistrationError(registerFails);
        // Set before onRegister, so a status query made while the node is being started already
        // finds the unit registered. A refused registration leaves the state as it was.
        state = ServiceState::registered;
        if (onRegister)
            onRegister();
    }
    void unregisterService() override { state = ServiceState::notRegistered; }
    ServiceState status() override
    {
        if (std::this_thread::get_id() == guiThread)
            askedOnGuiThread = true;
        // Also counted when the query then throws, so a test can wait for a failed query just as
        // for an answered one.
        ++asked;
        if (cannotTell)
            throw kit::RegistrationError(QStringLiteral("systemd is not available"));
        return state;
    }
    void openLoginItems() override {}
};

// The real mover, held at a gate until the test opens it, so that a second press surely comes
// while the first move runs.
class GatedMover : public kit::ApplicationsMover {
public:
    explicit GatedMover(AppLocation folder) : real_(std::move(folder)) {}
    QString move(const QString& executablePath) override
    {
        // Raised before the wait at the gate: once the test sees 1, the move is held and has not
        // copied anything yet.
        ++calls;
        gate.acquire();
        return real_.move(executablePath);
    }
    std::atomic<int> calls{0};
    // Starts closed. One release lets one move through, so a test that starts a move has to
    // release it or the thread running the move stays blocked.
    std::binary_semaphore gate{0};

private:
    kit::FileApplicationsMover real_;
};

// What the simulated node offers: no listener at all, a configurator that is ready, or one still
// being set up.
enum class Node { none, ready, notReady };

// The demo scenario with its configurator ready or still being set up.
QByteArray scenarioJson(bool ready)
{
    return ScenarioBuilder::demo()
        .editState([&](QJsonObject& state) {
            // QJsonObject values are copies, so the changed configurator has to be put back into
            // `slices`, and `slices` back into `state`. Without these two inserts the edit would
            // be lost.
            QJsonObject slices = state.value(QStringLiteral("slices")).toObject();
            QJsonObject configurator = slices.value(QStringLiteral("configurator")).toObject();
            configurator.insert(QStringLiteral("ready"), ready);
            slices.insert(QStringLiteral("configurator"), configurator);
            state.insert(QStringLiteral("slices"), slices);
        })
        .json();
}

// A computer being set up: the node reports `access` (null: nothing) and holds `consent`.
ScenarioBuilder settingUp(const QJsonValue& access, const QJsonValue& consent)
{
    ScenarioBuilder builder = ScenarioBuilder::demo();
    builder.state(QStringLiteral("inputAccess"), access)
        .state(QStringLiteral("crashReportingConsent"), consent);
    return builder;
}

// The same with one timeline step that changes the input access at `atMs`.
ScenarioBuilder settingUpThen(const QJsonValue& access, int atMs, const QString& then)
{
    // Consent starts as null, so the crash-data step is still open when the access changes.
    ScenarioBuilder builder = settingUp(access, QJsonValue::Null);
    builder.editRoot([&](QJsonObject& root) {
        // insert() replaces a timeline already in the scenario, so this step is the only one. With
        // "missing", 1000 and "granted", the node first reports missing and then granted at 1000
        // ms.
        root.insert(QStringLiteral("timeline"),
                    QJsonArray{QJsonObject{
                        {QStringLiteral("atMs"), atMs},
                        {QStringLiteral("state"), QJsonObject{{QStringLiteral("inputAccess"), then}}}}});
    });
    return builder;
}

// Holds everything one test needs. Members are destroyed in reverse order, so the model goes
// before the store it refers to, and both go before the doubles, the simulated node and the
// temporary folder. The system hooks capture `this`, so a fixture must not be moved once it is
// built.
struct Fixture {
    QTemporaryDir dir;
    std::optional<NodeSimProcess> sim;
    std::optional<ScopedEnvironment> socket;
    std::shared_ptr<FakeRegistration> registration = std::make_shared<FakeRegistration>();
    std::shared_ptr<kit::ApplicationsMover> mover;
    // Read each time the model asks for the location, so a test can change it and call refresh()
    // to simulate a moved application.
    QString executable;  // where the application "runs from"; empty: unknown
    QList<QUrl> relaunched;
    // The answer of the relaunch double; false plays a copy that does not start.
    bool relaunchStarts = true;
    int accessibilityOpened = 0;
    std::unique_ptr<NodeStore> store;
    std::unique_ptr<OnboardingModel> model;

    // Node::none becomes an empty scenario, which startWith() takes to mean that nobody listens.
    bool start(Node node, std::chrono::milliseconds grace)
    {
        if (node == Node::none)
            return startWith({}, grace);
        return startWith(scenarioJson(node == Node::ready), grace);
    }

    // Serves `scenario` (none: nobody listens) and builds the store and the model.
    bool startWith(const QByteArray& scenario, std::chrono::milliseconds grace)
    {
        // A path inside the fresh temporary folder at which no socket is ever created, so
        // connection attempts fail at once instead of reaching a real node on the machine.
        QString socketPath = dir.filePath(QStringLiteral("none.sock"));
        if (!scenario.isEmpty()) {
            if (!startServing(sim, scenario))
                return false;
            socketPath = sim->socketPath();
        }
        build(socketPath, grace);
        return true;
    }

    // The node comes up only when the service is registered (as systemd would start it).
    bool startOnRegister(const QByteArray& scenario, std::chrono::milliseconds grace)
    {
        // The simulator exists but is not started: its socket path is already needed for the
        // store, which fails to connect until the unit is registered.
        sim.emplace(QString());
        sim->setScenario(sim->writeScenario(scenario));
        // Called from registerService() on the worker, while the simulator belongs to the test's
        // thread, so the start is handed over there. The blocking connection makes registering
        // return only after the start has been carried out. It needs the test to be running its
        // event loop, and it would deadlock if registerService() ran on the test's own thread.
        registration->onRegister = [this] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [this] { sim->start(); }, Qt::BlockingQueuedConnection);
        };
        build(sim->socketPath(), grace);
        return true;
    }

    void build(const QString& socketPath, std::chrono::milliseconds grace)
    {
        // Also allows building a second time on the same fixture.
        model.reset();  // users of the store go before it
        store.reset();
        // The store is not given the path directly; it gets it through this variable, which
        // therefore has to be set before the store is created and started.
        socket.emplace("TREVALO_NODE_SOCKET", socketPath.toUtf8());
        // Short, constant delays of 50 ms, so that a node started or restarted during a test is
        // found quickly.
        store = std::make_unique<NodeStore>(
            kit::ReconnectPolicy{std::chrono::milliseconds(50), 1.0, std::chrono::milliseconds(50)});
        kit::OnboardingSystem system;
        system.bundleURL = [this] { return executable.isEmpty() ? QUrl() : QUrl::fromLocalFile(executable); };
        // Shared with the fixture, so a test can still read the counters after the model is gone,
        // and a query still running on the worker keeps a live object.
        system.registration = registration;
        system.mover = mover;
        system.openAccessibilitySettings = [this] {
            ++accessibilityOpened;
            return true;
        };
        // Records the URL instead of starting a program, then reports what the test chose.
        system.relaunch = [this](const QUrl& url) {
            relaunched.append(url);
            return relaunchStarts;
        };
        // The model is built before the store starts, so it is in place for the first change of
        // the link.
        model = std::make_unique<OnboardingModel>(*store, system, grace);
        store->start();
    }

    // Runs the event loop while it waits, so queued calls such as the simulator's start in
    // startOnRegister() are carried out. It returns false after 15 s.
    bool connected()
    {
        return QTest::qWaitFor([this] { return store->link() == NodeLink::connected; }, 15000);
    }
};

// Lets queued answers (status on its worker, store pushes) arrive, then reads the model.
void settle() { QTest::qWait(150); }

OnboardingChecklist checklist(bool needsMove, ServiceRow service, AccessibilityRow access, CrashDataRow crash)
{
    return OnboardingChecklist{needsMove, service, access, crash};
}

// A file that cannot be opened reads as empty, which makes a comparison with expected content
// fail.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Has to follow the namespace: the macro needs global scope and the complete enum.
Q_DECLARE_METATYPE(Node)

class TestOnboardingModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // `presented` and `banner` are the values expected once a grace of 300 ms has passed. No row
    // expects both: the flow stands for something left to set up, the banner for an installed
    // service that does not answer.
    void decides_data()
    {
        QTest::addColumn<Node>("node");
        QTest::addColumn<ServiceState>("service");
        QTest::addColumn<bool>("cannotTell");
        QTest::addColumn<bool>("presented");
        QTest::addColumn<bool>("banner");

        // The checklist's service row tells what is missing: no banner above it.
        QTest::newRow("nothing installed")
            << Node::none << ServiceState::notRegistered << false << true << false;
        // An installed unit without an answering node calls for the banner, not for the flow:
        // there is no step the user could do.
        QTest::newRow("service registered, node down")
            << Node::none << ServiceState::registered << false << false << true;
        QTest::newRow("service running, node not answering")
            << Node::none << ServiceState::running << false << false << true;
        // status() throws before it would return `running`, so this state never reaches the model.
        // A unit that cannot be queried is treated like one that is not installed.
        QTest::newRow("no systemd, no node") << Node::none << ServiceState::running << true << true << false;
        // A ready node that answers is enough: neither flow nor banner appears although no unit is
        // registered.
        QTest::newRow("demo node") << Node::ready << ServiceState::notRegistered << false << false << false;
        QTest::newRow("node still being set up")
            << Node::notReady << ServiceState::running << false << true << false;
    }

    void decides()
    {
        QFETCH(Node, node);
        QFETCH(ServiceState, service);
        QFETCH(bool, cannotTell);
        QFETCH(bool, presented);
        QFETCH(bool, banner);

        Fixture f;
        // Set before start(), since the first query can come as soon as the model exists.
        f.registration->state = service;
        f.registration->cannotTell = cannotTell;
        QVERIFY(f.start(node, std::chrono::milliseconds(300)));
        if (node != Node::none)
            QTRY_COMPARE_WITH_TIMEOUT(f.store->link(), NodeLink::connected, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(f.registration->asked >= 1, 15000);
        // The grace is 300 ms, so 400 ms puts the checks behind its end.
        QTest::qWait(400);  // past the grace
        QTRY_COMPARE_WITH_TIMEOUT(f.model->showsUnreachableBanner(), banner, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(f.model->presented(), presented, 15000);
        // The polling checks above accept a value the moment it is right; waiting and comparing
        // again catches a value that was right only in passing.
        settle();  // and it stays so
        QCOMPARE(f.model->presented(), presented);
        QCOMPARE(f.model->showsUnreachableBanner(), banner);
        QVERIFY(!f.registration->askedOnGuiThread);
    }

    // The grace covers a registered service that is not reachable yet; with none registered
    // the flow shows as soon as the first attempt has failed.
    void duringTheGrace_data()
    {
        QTest::addColumn<ServiceState>("service");
        QTest::addColumn<bool>("presented");
        QTest::newRow("registered, coming up") << ServiceState::registered << false;
        QTest::newRow("not registered") << ServiceState::notRegistered << true;
    }
    void duringTheGrace()
    {
        QFETCH(ServiceState, service);
        QFETCH(bool, presented);
        Fixture f;
        f.registration->state = service;
        // Ten minutes outlast the test, so whatever is seen here happens within the grace.
        QVERIFY(f.start(Node::none, std::chrono::minutes(10)));
        QSignalSpy bannerChanges(f.model.get(), &OnboardingModel::showsUnreachableBannerChanged);
        QTRY_VERIFY_WITH_TIMEOUT(f.registration->asked >= 1, 15000);
        // Waiting to retry means the first attempt has failed, the moment from which an
        // unregistered service shows the flow.
        QTRY_VERIFY_WITH_TIMEOUT(f.store->link() == NodeLink::waitingToRetry, 15000);
        // In the row that expects false this passes immediately; the settle() and the second
        // comparison are what test it.
        QTRY_COMPARE_WITH_TIMEOUT(f.model->presented(), presented, 15000);
        settle();
        QCOMPARE(f.model->presented(), presented);
        QCOMPARE(f.model->checklist().service, presented ? ServiceRow::notInstalled : ServiceRow::starting);
        QVERIFY(!f.model->showsUnreachableBanner());
        // Counting signals also catches a banner that flashed up and vanished between two checks.
        QCOMPARE(bannerChanges.count(), 0);
    }

    void losingTheNodeAfterTheGrace()
    {
        Fixture f;
        f.registration->state = ServiceState::running;
        // With a grace of zero, a lost link is outside the grace at once, so only the unit's state
        // decides between banner and flow.
        QVERIFY(f.start(Node::ready, std::chrono::milliseconds(0)));
        QTRY_COMPARE_WITH_TIMEOUT(f.store->link(), NodeLink::connected, 15000);
        settle();
        QVERIFY(!f.model->showsUnreachableBanner());
        QVERIFY(!f.model->presented());

        // The service was removed (as an uninstall does) and its node is gone: the flow
        // comes back with the service step, and no banner shows on the way, not even while
        // the unit's state is still being read.
        QSignalSpy bannerChanges(f.model.get(), &OnboardingModel::showsUnreachableBannerChanged);
        // Changed before the node is killed, so the query that follows the loss reads the new
        // state. Until it answers, the model knows only the old `running`, which on its own would
        // call for the banner.
        f.registration->state = ServiceState::notRegistered;
        f.sim->kill();
        QTRY_VERIFY_WITH_TIMEOUT(f.model->presented(), 15000);
        settle();
        QCOMPARE(f.model->checklist().service, ServiceRow::notInstalled);
        QVERIFY(!f.model->showsUnreachableBanner());
        QCOMPARE(bannerChanges.count(), 0);

        // It comes back with every step done: nothing is left to do, so the flow goes.
        QVERIFY(f.sim->restart());
        // The registration double still says notRegistered; the answering node alone ends the
        // flow.
        QTRY_COMPARE_WITH_TIMEOUT(f.store->link(), NodeLink::connected, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.model->showsUnreachableBanner(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.model->presented(), 15000);
    }

    void losingTheNodeOfARegisteredService()
    {
        Fixture f;
        f.registration->state = ServiceState::running;
        QVERIFY(f.start(Node::ready, std::chrono::milliseconds(0)));
        QVERIFY(f.connected());
        settle();
        // Taken before the kill, to tell the query caused by the loss from the earlier ones.
        const int asked = f.registration->asked;
        f.sim->kill();
        QTRY_VERIFY_WITH_TIMEOUT(f.model->showsUnreachableBanner(), 15000);
        // A banner raised from the remembered state would appear without a new query and fail
        // here.
        QVERIFY(f.registration->asked > asked);  // shown once the unit was read again
        settle();
        QVERIFY(!f.model->presented());
    }

    void updateAsksTheServiceAgain()
    {
        Fixture f;
        f.registration->state = ServiceState::registered;
        // Nobody listens and the grace is zero, so the registered unit leads straight to the
        // banner.
        QVERIFY(f.start(Node::none, std::chrono::milliseconds(0)));
        QTRY_VERIFY_WITH_TIMEOUT(f.model->showsUnreachableBanner(), 15000);
        settle();
        QVERIFY(!f.model->presented());
        QCOMPARE(f.model->checklist().service, ServiceRow::starting);

        f.registration->state = ServiceState::notRegistered;
        // Read after the state was changed and before update(), so a higher count means a query
        // that began later and saw notRegistered.
        const int before = f.registration->asked;
        f.model->update();
        QTRY_VERIFY_WITH_TIMEOUT(f.registration->asked > before, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(f.model->presented(), 15000);
        QCOMPARE(f.model->checklist().service, ServiceRow::notInstalled);
        // Unit installed and node absent is the same situation that kept the flow hidden at the
        // start of this test. Now the flow has been shown, and it has to stay.
        f.registration->state = ServiceState::running;
        f.model->update();
        f.model->update();  // a second call while the first is still asking
        QTRY_COMPARE_WITH_TIMEOUT(f.model->checklist().service, ServiceRow::starting, 15000);
        // Once shown, the flow stays while a step is not done.
        settle();
        QVERIFY(f.model->presented());
        QVERIFY(!f.registration->askedOnGuiThread);
    }

    void hooks()
    {
        Fixture f;
        QVERIFY(f.start(Node::none, std::chrono::minutes(10)));
        QCOMPARE(f.model->system().registration.get(), f.registration.get());
        f.model->fixPermissions();
        // Each call opens the settings again: the user may have closed them without granting
        // anything.
        f.model->fixPermissions();
        QCOMPARE(f.accessibilityOpened, 2);

        // A system without the hook: nothing to open, nothing breaks.
        OnboardingModel bare(*f.store, kit::OnboardingSystem{}, std::chrono::milliseconds(0));
        bare.fixPermissions();
        QTRY_VERIFY_WITH_TIMEOUT(bare.presented(), 15000);  // nothing registered, no node
        QCOMPARE(bare.location().kind, AppLocation::Kind::unknown);
        // Without a mover the action ends as a move failure shown to the user, not as a call
        // through a null pointer.
        bare.moveToApplications();
        QTRY_VERIFY_WITH_TIMEOUT(bare.failure(), 15000);
        QCOMPARE(bare.failure()->kind, OnboardingFailure::Kind::move);
    }

    void destroyedWhileAsking()
    {
        Fixture f;
        QVERIFY(f.start(Node::none, std::chrono::milliseconds(0)));
        // Leaves a query under way when the model is destroyed in the next line.
        f.model->update();
        f.model.reset();  // the worker answers to nobody
        // The query still reaches the double, and settle() lets its answer come back. The test
        // passes if nothing uses the destroyed model.
        QTRY_VERIFY_WITH_TIMEOUT(f.registration->asked >= 1, 15000);
        settle();
    }

    // What the connected node reports becomes the steps; a step not done shows the flow.
    void checklistFromTheNode_data()
    {
        // A null value means the node reports no access or holds no consent. The crash-data row
        // follows from both: done with a stored consent, otherwise choosing once access is
        // granted, otherwise locked.
        QTest::addColumn<QJsonValue>("access");
        QTest::addColumn<QJsonValue>("consent");
        QTest::addColumn<AccessibilityRow>("accessRow");
        QTest::addColumn<CrashDataRow>("crashRow");
        QTest::addColumn<bool>("presented");

        const QJsonValue none = QJsonValue::Null;
        const QJsonValue allowed = QStringLiteral("allowed");
        QTest::newRow("set up") << QJsonValue(QStringLiteral("granted")) << allowed
                                << AccessibilityRow::granted << CrashDataRow::done << false;
        // A node that reports no input access counts as granted, so the step does not hold up the
        // flow.
        QTest::newRow("no report, consent")
            << none << allowed << AccessibilityRow::granted << CrashDataRow::done << false;
        QTest::newRow("granted, no consent") << QJsonValue(QStringLiteral("granted")) << none
                                             << AccessibilityRow::granted << CrashDataRow::choosing << true;
        // A stored consent makes the crash-data step done even though access is still pending; the
        // lock applies only without one.
        QTest::newRow("checking") << QJsonValue(QStringLiteral("pending")) << allowed
                                  << AccessibilityRow::pending << CrashDataRow::done << true;
        QTest::newRow("missing, no consent") << QJsonValue(QStringLiteral("missing")) << none
                                             << AccessibilityRow::missing << CrashDataRow::locked << true;
        QTest::newRow("paused, no consent") << QJsonValue(QStringLiteral("paused")) << none
                                            << AccessibilityRow::paused << CrashDataRow::locked << true;
        // Done means that a choice was made, not that reporting was allowed.
        QTest::newRow("declined is a stored consent")
            << QJsonValue(QStringLiteral("granted")) << QJsonValue(QStringLiteral("declined"))
            << AccessibilityRow::granted << CrashDataRow::done << false;
    }

    void checklistFromTheNode()
    {
        QFETCH(QJsonValue, access);
        QFETCH(QJsonValue, consent);
        QFETCH(AccessibilityRow, accessRow);
        QFETCH(CrashDataRow, crashRow);
        QFETCH(bool, presented);

        Fixture f;
        QVERIFY(f.startWith(settingUp(access, consent).json(), std::chrono::minutes(10)));
        QVERIFY(f.connected());
        settle();
        // The service row is done because the node is connected; the registration double says
        // notRegistered throughout.
        QCOMPARE(f.model->checklist(), checklist(false, ServiceRow::done, accessRow, crashRow));
        // Readiness depends on access here, not on the consent. With access granted and no consent
        // the checklist is ready while the flow still shows, and this is where Continue can be
        // used.
        QCOMPARE(f.model->checklist().isReady(), accessRow == AccessibilityRow::granted);
        QCOMPARE(f.model->presented(), presented);
        QCOMPARE(f.model->crashDataChoice(), consent == QJsonValue(QStringLiteral("allowed")));
        QVERIFY(!f.model->failure());
    }

    // First run: nothing installed; Install registers the unit, the node comes up, the steps
    // follow its reports, the choice is stored, Continue ends the flow.
    void firstRun()
    {
        Fixture f;
        // The node does not run yet; install() starts it. From then on it reports missing, and
        // granted at 1000 ms, which gives the test time to see both stages.
        QVERIFY(f.startOnRegister(
            settingUpThen(QStringLiteral("missing"), 1000, QStringLiteral("granted")).json(),
            std::chrono::seconds(10)));
        QSignalSpy checklistSpy(f.model.get(), &OnboardingModel::checklistChanged);
        QTRY_VERIFY_WITH_TIMEOUT(f.registration->asked >= 1, 15000);
        settle();
        // Without a node the access is unknown and shown as pending, and the crash-data step is
        // locked behind it.
        QCOMPARE(f.model->checklist(),
                 checklist(false, ServiceRow::notInstalled, AccessibilityRow::pending, CrashDataRow::locked));

        f.model->install();
        f.model->install();  // a second press while the first runs does nothing
        // Checked without running the event loop: the row changes inside install() itself, so the
        // button is gone before the worker has done anything.
        QCOMPARE(f.model->checklist().service, ServiceRow::starting);
        // This wait also lets the blocked registration go on, because the simulator is started on
        // this thread.
        QVERIFY(f.connected());
        QCOMPARE(f.registration->registered.load(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(
            f.model->checklist(),
            checklist(false, ServiceRow::done, AccessibilityRow::missing, CrashDataRow::locked), 15000);
        QVERIFY(f.model->presented());
        QTRY_COMPARE_WITH_TIMEOUT(
            f.model->checklist(),
            checklist(false, ServiceRow::done, AccessibilityRow::granted, CrashDataRow::choosing), 15000);
        QVERIFY(!f.model->failure());

        // Each choice goes to the node; the step stays open for another.
        QSignalSpy choiceSpy(f.model.get(), &OnboardingModel::crashDataChoiceChanged);
        f.model->setCrashDataChoice(true);
        QTRY_COMPARE_WITH_TIMEOUT(f.store->crashReportingConsent(),
                                  std::optional(CrashReportingConsent::allowed), 15000);
        QVERIFY(f.model->crashDataChoice());
        QVERIFY(choiceSpy.count() >= 1);
        // A choice stored during this flow keeps the step open, whereas a consent found at the
        // start makes it done. Otherwise the step would close after the first click and the user
        // could not change the choice.
        QCOMPARE(f.model->checklist().crashData, CrashDataRow::choosing);
        f.model->setCrashDataChoice(false);
        QTRY_COMPARE_WITH_TIMEOUT(f.store->crashReportingConsent(),
                                  std::optional(CrashReportingConsent::declined), 15000);
        QCOMPARE(f.model->checklist().crashData, CrashDataRow::choosing);
        QVERIFY(f.model->presented());

        // probe() runs the task and keeps its outcome, so the test can poll for its end and look
        // for an error.
        auto leaving = probe(f.model->continueToTabs());
        QTRY_VERIFY_WITH_TIMEOUT(leaving->done, 15000);
        QVERIFY(!leaving->error);
        QVERIFY(!f.model->presented());
        QCOMPARE(f.model->checklist().crashData, CrashDataRow::done);
        QVERIFY(!f.model->failure());
        // The install wait is over: no late failure.
        settle();
        QVERIFY(!f.model->failure());
    }

    void continueStoresTheChoiceShown()
    {
        Fixture f;
        // The 300 ms delay keeps the first Continue waiting for the node while the second one is
        // tried.
        QVERIFY(f.startWith(settingUp(QStringLiteral("granted"), QJsonValue::Null)
                                .answerAfter(QStringLiteral("setCrashReportingConsent"), 300)
                                .json(),
                            std::chrono::minutes(10)));
        QVERIFY(f.connected());
        settle();
        QVERIFY(f.model->presented());
        QCOMPARE(f.model->checklist().crashData, CrashDataRow::choosing);

        auto first = probe(f.model->continueToTabs());
        auto second = probe(f.model->continueToTabs());  // while the first runs: nothing
        // Checked before the event loop runs: the second call ends at once instead of queueing
        // behind the first.
        QVERIFY(second->done);
        QVERIFY(!first->done);
        // The flow stays until the node has confirmed the choice, so a failure could still be
        // shown in it.
        QVERIFY(f.model->presented());
        QTRY_VERIFY_WITH_TIMEOUT(first->done, 15000);
        // The user touched nothing, so the choice shown was false, and Continue stores exactly
        // this as declined.
        QCOMPARE(f.store->crashReportingConsent(), std::optional(CrashReportingConsent::declined));
        QVERIFY(!f.model->presented());
    }

    void continueNeedsTheChecklistReady()
    {
        Fixture f;
        QVERIFY(f.startWith(settingUp(QStringLiteral("missing"), QJsonValue::Null).json(),
                            std::chrono::minutes(10)));
        QVERIFY(f.connected());
        settle();
        QVERIFY(f.model->presented());
        // Access is missing, so the checklist is not ready: the task ends normally but neither
        // stores a choice nor closes the flow.
        auto leaving = probe(f.model->continueToTabs());
        QTRY_VERIFY_WITH_TIMEOUT(leaving->done, 15000);
        settle();
        QVERIFY(f.model->presented());
        QVERIFY(!f.store->crashReportingConsent());  // nothing stored for a flow that stays
    }

    void failedChoices_data()
    {
        // `behaviour` is how the simulated node treats the consent request. With "times" 1 it
        // applies to the first request only; without it, to later ones as well.
        QTest::addColumn<QJsonObject>("behaviour");
        QTest::addColumn<QString>("detail");
        // The percent sign and %1 show that the node's text is displayed as it is; running it
        // through another QString::arg() would change it.
        QTest::newRow("refused") << QJsonObject{{QStringLiteral("fail"),
                                                 QJsonObject{{QStringLiteral("code"), QStringLiteral("busy")},
                                                             {QStringLiteral("detail"),
                                                              QStringLiteral("100% %1 full")}}}}
                                 << QStringLiteral("100% %1 full");
        // With no detail to show, the error code takes its place.
        QTest::newRow("refused without detail")
            << QJsonObject{{QStringLiteral("fail"),
                            QJsonObject{{QStringLiteral("code"), QStringLiteral("busy")}}}}
            << QStringLiteral("busy");
        // The link comes back after the drop and the next request is answered, so Continue
        // succeeds in this row.
        QTest::newRow("link dropped")
            << QJsonObject{{QStringLiteral("drop"), true}, {QStringLiteral("times"), 1}}
            << QStringLiteral("an unexpected error occurred");
        // Past the command deadline. The node answers in order: behind a choice it never
        // answers, Continue's is not answered either.
        QTest::newRow("never answered")
            << QJsonObject{{QStringLiteral("delayMs"), 600000}, {QStringLiteral("times"), 1}}
            << QStringLiteral("an unexpected error occurred");
        // 900 ms is past the 300 ms deadline set in the test, yet the node does store the choice
        // in the end.
        QTest::newRow("answered late")
            << QJsonObject{{QStringLiteral("delayMs"), 900}, {QStringLiteral("times"), 1}}
            << QStringLiteral("an unexpected error occurred");
    }

    // A choice the node does not store, or not in time, is the crash-data failure. Continue
    // then stays too while the node still refuses or holds back; once the node answers again,
    // Continue stores the choice and leaves.
    void failedChoices()
    {
        QFETCH(QJsonObject, behaviour);
        QFETCH(QString, detail);
        Fixture f;
        QVERIFY(f.startWith(settingUp(QStringLiteral("granted"), QJsonValue::Null)
                                .request(QStringLiteral("setCrashReportingConsent"), behaviour)
                                .json(),
                            std::chrono::minutes(10)));
        // Shortened so that the delays of 900 and 600000 ms both end as an overrun command without
        // a long wait.
        f.store->setCommandDeadline(std::chrono::milliseconds(300));
        QVERIFY(f.connected());
        f.model->setCrashDataChoice(true);
        QTRY_VERIFY_WITH_TIMEOUT(f.model->failure(), 15000);
        QCOMPARE(*f.model->failure(), OnboardingFailure::crashData(detail));
        // The choice falls back to what the node holds, so the switch does not show a consent that
        // was not confirmed.
        QVERIFY(!f.model->crashDataChoice());
        // In the dropped row the link has to be up again before Continue is tried.
        QVERIFY(f.connected());

        const bool answeredLate = QTest::currentDataTag() == QByteArrayLiteral("answered late");
        if (answeredLate) {
            // The node stores it after all; the failure stays until the next action.
            QTRY_COMPARE_WITH_TIMEOUT(f.store->crashReportingConsent(),
                                      std::optional(CrashReportingConsent::allowed), 5000);
            QCOMPARE(*f.model->failure(), OnboardingFailure::crashData(detail));
        }
        // True for both refused rows, which have no "times", and for the row never answered, where
        // Continue waits behind the first request. The dropped row and the late one have used up
        // their single disturbance, so there Continue gets through.
        const bool stillHeldBack = !behaviour.contains(QStringLiteral("times"))
                                   || QTest::currentDataTag() == QByteArrayLiteral("never answered");
        auto leaving = probe(f.model->continueToTabs());
        // Checked before the event loop runs: the old failure goes when the action starts, not
        // when it ends.
        QVERIFY(!f.model->failure());  // a new action clears the last failure
        QTRY_VERIFY_WITH_TIMEOUT(leaving->done, 15000);
        if (stillHeldBack) {
            QCOMPARE(*f.model->failure(), OnboardingFailure::crashData(detail));
            QVERIFY(f.model->presented());
        } else {
            QVERIFY(!f.model->failure());
            QVERIFY(f.store->crashReportingConsent());
            QTRY_VERIFY(!f.model->presented());
        }
    }

    void installFails_data()
    {
        QTest::addColumn<QString>("registerFails");
        QTest::addColumn<QString>("detail");
        QTest::newRow("no systemd") << QStringLiteral("systemd is not available")
                                    << QStringLiteral("systemd is not available");
        QTest::newRow("masked unit")
            << QStringLiteral("Failed to enable unit: Unit file trevalo-node.service is masked.")
            << QStringLiteral("Failed to enable unit: Unit file trevalo-node.service is masked.");
        // An empty registerFails lets the registration succeed with nobody listening. The grace of
        // 400 ms appears in the text as 1 s, not as 0 s.
        QTest::newRow("never answers")
            << QString() << QStringLiteral("the service was registered but did not answer within 1 s");
    }

    // A refused registration, or one whose service never connects within the grace, is an
    // install failure, and Install is offered again.
    void installFails()
    {
        QFETCH(QString, registerFails);
        QFETCH(QString, detail);
        Fixture f;
        f.registration->registerFails = registerFails;
        // The refused rows get a grace that outlasts the test, so their failure can only come from
        // the registration. The other row needs a short grace, because its end is the failure.
        const auto grace =
            registerFails.isEmpty() ? std::chrono::milliseconds(400) : std::chrono::minutes(10);
        QVERIFY(f.start(Node::none, grace));
        QTRY_VERIFY_WITH_TIMEOUT(f.registration->asked >= 1, 15000);
        settle();
        // Every row shown from Install on: a registration that went through keeps the row
        // starting until the service answers or the grace ends, with no Install offered between.
        QList<ServiceRow> shown;
        // Connected after settle(), so the list starts with Install and not with the first reading
        // of the unit.
        const auto watching = connect(f.model.get(), &OnboardingModel::checklistChanged, this,
                                      [&] { shown.append(f.model->checklist().service); });
        f.model->install();
        QCOMPARE(f.model->checklist().service, ServiceRow::starting);
        QTRY_VERIFY_WITH_TIMEOUT(f.model->failure(), 15000);
        // The slot writes to a local list by reference, and the second Install below must not add
        // to it.
        disconnect(watching);
        QCOMPARE(*f.model->failure(), OnboardingFailure::install(detail));
        QVERIFY(!shown.isEmpty());
        // The last entry is the return to notInstalled that comes with the failure. Any earlier
        // one would mean that Install was offered while the attempt was still running.
        shown.removeLast();
        QVERIFY2(!shown.contains(ServiceRow::notInstalled), "Install was offered again before the failure");
        // This also holds for the unit that registered but did not answer: its state is
        // registered, yet Install has to be offered for another try.
        QCOMPARE(f.model->checklist().service, ServiceRow::notInstalled);

        // The failure has arrived, so the worker no longer reads the text and it can be changed
        // from here.
        f.registration->registerFails.clear();
        f.model->install();
        QVERIFY(!f.model->failure());
        QCOMPARE(f.model->checklist().service, ServiceRow::starting);
        QTRY_COMPARE_WITH_TIMEOUT(f.registration->registered.load(), 2, 15000);
    }

    // After Continue a step undone later does not bring the flow back; the unit seen
    // registered and then gone (an uninstall) does, with the node still answering.
    void unitDisappearing()
    {
        Fixture f;
        f.registration->state = ServiceState::running;
        // 1500 ms leaves time to choose and press Continue while access is still granted; after
        // that the checklist would not be ready.
        QVERIFY(f.startWith(settingUpThen(QStringLiteral("granted"), 1500, QStringLiteral("paused")).json(),
                            std::chrono::minutes(10)));
        QVERIFY(f.connected());
        QTRY_VERIFY_WITH_TIMEOUT(f.registration->asked >= 1, 15000);
        QVERIFY(f.model->presented());
        f.model->setCrashDataChoice(true);
        QTRY_VERIFY_WITH_TIMEOUT(f.model->crashDataChoice(), 15000);
        auto leaving = probe(f.model->continueToTabs());
        QTRY_VERIFY_WITH_TIMEOUT(leaving->done, 15000);
        QVERIFY(!f.model->presented());

        // The checklist keeps following the node after the flow is closed; only the flow itself
        // stays away.
        QTRY_COMPARE_WITH_TIMEOUT(f.model->checklist().accessibility, AccessibilityRow::paused, 15000);
        settle();
        QVERIFY(!f.model->presented());

        // The model has seen the unit running, so notRegistered now means it was removed. A unit
        // that was absent from the start does not bring up the flow while the node answers, as the
        // checklist tests show.
        f.registration->state = ServiceState::notRegistered;
        const int asked = f.registration->asked;
        f.model->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(f.registration->asked > asked, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(f.model->presented(), 15000);
        // The node is still connected and its last report still counts, so the flow came back
        // because of the unit.
        QCOMPARE(f.model->checklist().accessibility, AccessibilityRow::paused);
    }

    void location_data()
    {
        // location() creates none of these folders.
        QTest::addColumn<QString>("folder");  // under the temp folder ("@temp"), or absolute
        QTest::addColumn<bool>("needsMove");
        QTest::newRow("temporary") << QStringLiteral("@temp/download") << true;
        QTest::newRow("removable") << QStringLiteral("/media/stick") << true;
        QTest::newRow("elsewhere") << QStringLiteral("/opt/trevalo/bin") << false;
        QTest::newRow("unknown") << QString() << false;
    }

    void location()
    {
        QFETCH(QString, folder);
        QFETCH(bool, needsMove);
        Fixture f;
        folder.replace(QStringLiteral("@temp"), f.dir.path());
        // An empty folder leaves the executable empty, which the fixture reports as an empty URL:
        // the location is then unknown and asks for no move.
        f.executable = folder.isEmpty() ? QString() : folder + QStringLiteral("/trevalo");
        QVERIFY(f.start(Node::ready, std::chrono::minutes(10)));
        QVERIFY(f.connected());
        settle();
        QCOMPARE(f.model->location().needsMove(), needsMove);
        // The path is the folder that holds the executable, without the file name.
        QCOMPARE(f.model->location().path, folder);
        QCOMPARE(f.model->checklist().needsMove, needsMove);
        // The ready demo node leaves no other step open, so the needed move alone decides whether
        // the flow shows.
        QCOMPARE(f.model->presented(), needsMove);
        QCOMPARE(f.model->checklist().isReady(), !needsMove);
        QCOMPARE(f.model->checklist().crashData, CrashDataRow::done);

        // Read again on refresh: the application was moved meanwhile.
        f.executable = QStringLiteral("/opt/trevalo/bin/trevalo");
        f.model->refresh();
        // Compared without waiting: refresh() reads the location directly, unlike the unit, which
        // is asked on a worker.
        QCOMPARE(f.model->location().kind, AppLocation::Kind::elsewhere);
        QVERIFY(!f.model->presented());
    }

    void move_data()
    {
        QTest::addColumn<bool>("occupied");
        QTest::addColumn<bool>("starts");
        QTest::newRow("moved and relaunched") << false << true;
        QTest::newRow("the copy does not start") << false << false;
        // Here `starts` has no effect, since an occupied target ends the move before the relaunch.
        QTest::newRow("occupied") << true << true;
    }

    // A copy into a temporary Applications folder, and the relaunch double told its path.
    void move()
    {
        QFETCH(bool, occupied);
        QFETCH(bool, starts);
        Fixture f;
        const QString download = f.dir.filePath(QStringLiteral("download"));
        const QString apps = f.dir.filePath(QStringLiteral("home/Applications"));
        QVERIFY(QDir().mkpath(download));
        QVERIFY(QDir().mkpath(apps));
        f.executable = download + QStringLiteral("/trevalo");
        QFile exe(f.executable);
        QVERIFY(exe.open(QIODevice::WriteOnly));
        exe.write("#!/bin/sh\n");
        exe.close();
        // The copy is later checked for being executable, which only means something if the source
        // was.
        QVERIFY(exe.setPermissions(exe.permissions() | QFile::ExeOwner));
        // The file is closed and written out when `other` leaves this block, before the move looks
        // at the folder.
        if (occupied) {
            QFile other(apps + QStringLiteral("/trevalo"));
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("older");
        }
        auto mover = std::make_shared<GatedMover>(AppLocation{AppLocation::Kind::applicationsFolder, apps});
        f.mover = mover;
        f.relaunchStarts = starts;
        QVERIFY(f.start(Node::none, std::chrono::minutes(10)));
        // True right after building, with no event loop run in between: the location is known at
        // once and a needed move shows the flow without waiting for the link or the unit.
        QVERIFY(f.model->presented());
        QVERIFY(f.model->checklist().needsMove);
        QCOMPARE(f.model->location().path, download);

        f.model->moveToApplications();
        // Once the count is 1 the first move stands at the gate, so the next press surely falls
        // into a running move.
        QTRY_COMPARE_WITH_TIMEOUT(mover->calls.load(), 1, 15000);
        f.model->moveToApplications();  // while the first copies: nothing
        // Gives a wrongly accepted second press time to reach the mover before its calls are
        // counted.
        settle();
        mover->gate.release();
        QCOMPARE(mover->calls.load(), 1);
        const QString copy = apps + QStringLiteral("/trevalo");
        if (occupied) {
            QTRY_VERIFY_WITH_TIMEOUT(f.model->failure(), 15000);
            // The failure names the occupied target, so the user can see which file is in the way.
            QCOMPARE(*f.model->failure(), OnboardingFailure::move(MoveToApplicationsError(
                                              MoveToApplicationsError::Kind::occupied, copy)));
            QVERIFY(f.relaunched.isEmpty());
            // The file already there keeps its content; the move must not overwrite it.
            QCOMPARE(readFile(copy), QByteArray("older"));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(f.relaunched.size(), 1, 15000);
            QCOMPARE(f.relaunched.first(), QUrl::fromLocalFile(copy));
            QVERIFY(QFileInfo(copy).isExecutable());
            // A second relaunch would have to show up within this wait.
            settle();
            QCOMPARE(f.relaunched.size(), 1);
            if (starts) {
                QVERIFY(!f.model->failure());
            } else {
                QVERIFY(f.model->failure());
                // A copy that was made but did not start is reported as a failed move, and its
                // detail names the copy so that the user can start it by hand.
                QCOMPARE(f.model->failure()->kind, OnboardingFailure::Kind::move);
                QCOMPARE(f.model->failure()->moveError.kind, MoveToApplicationsError::Kind::failed);
                QVERIFY(f.model->failure()->moveError.detail.contains(copy));
            }
        }
        QVERIFY(QFileInfo::exists(f.executable));  // the running copy stays
        QVERIFY(f.model->checklist().needsMove);   // until the copy runs
    }

    // The model goes while its actions wait: they end without touching it.
    void destroyedDuringActions()
    {
        Fixture f;
        QVERIFY(f.startWith(settingUp(QStringLiteral("granted"), QJsonValue::Null)
                                .answerAfter(QStringLiteral("setCrashReportingConsent"), 300)
                                .json(),
                            std::chrono::minutes(10)));
        QVERIFY(f.connected());
        // Keeps the registration busy on the worker for 200 ms, so that it is still running when
        // the model is destroyed.
        f.registration->onRegister = [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); };
        f.model->install();
        f.model->setCrashDataChoice(true);
        // Three actions are now open at once: the registration, the choice, and Continue, with
        // consent requests answered only after 300 ms.
        auto leaving = probe(f.model->continueToTabs());
        f.model.reset();
        // Destroying the model must not leave the task hanging: whoever awaits it gets a normal
        // end and no error.
        QTRY_VERIFY_WITH_TIMEOUT(leaving->done, 15000);
        QVERIFY(!leaving->error);
        // Longer than the 200 ms registration and the 300 ms answer, so both come back while no
        // model exists but the store and the doubles still do.
        QTest::qWait(400);
    }
};

// A QCoreApplication is enough, as nothing here draws; the tests can run without a display.
QTEST_GUILESS_MAIN(TestOnboardingModel)
#include "tst_onboardingmodel.moc"
