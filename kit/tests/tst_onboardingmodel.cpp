#include "NodeSimProcess.h"
#include "ScenarioBuilder.h"
#include "NodeSimProcess.h"
#include "ScopedEnvironment.h"
#include "kit/NodeStore.h"
#include "kit/OnboardingModel.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>

using kit::NodeLink;
using kit::NodeStore;
using kit::OnboardingModel;
using kit::ServiceState;

Q_DECLARE_METATYPE(ServiceState)

namespace {

class FakeRegistration : public kit::ServiceRegistration {
public:
    std::atomic<ServiceState> state{ServiceState::notRegistered};
    std::atomic<bool> cannotTell{false};
    std::atomic<int> asked{0};
    std::atomic<bool> askedOnGuiThread{false};
    std::thread::id guiThread = std::this_thread::get_id();

    void registerService() override {}
    void unregisterService() override {}
    ServiceState status() override {
        if (std::this_thread::get_id() == guiThread)
            askedOnGuiThread = true;
        ++asked;
        if (cannotTell)
            throw kit::RegistrationError(QStringLiteral("systemd is not available"));
        return state;
    }
    void openLoginItems() override {}
};

enum class Node { none, ready, notReady };

// The demo scenario with its configurator ready or still being set up.
QByteArray scenarioJson(bool ready) {
    return ScenarioBuilder::demo()
        .editState([&](QJsonObject& state) {
            QJsonObject slices = state.value(QStringLiteral("slices")).toObject();
            QJsonObject configurator = slices.value(QStringLiteral("configurator")).toObject();
            configurator.insert(QStringLiteral("ready"), ready);
            slices.insert(QStringLiteral("configurator"), configurator);
            state.insert(QStringLiteral("slices"), slices);
        })
        .json();
}

struct Fixture {
    QTemporaryDir dir;
    std::optional<NodeSimProcess> sim;
    std::optional<ScopedEnvironment> socket;
    std::shared_ptr<FakeRegistration> registration = std::make_shared<FakeRegistration>();
    int accessibilityOpened = 0;
    std::unique_ptr<NodeStore> store;
    std::unique_ptr<OnboardingModel> model;

    bool start(Node node, std::chrono::milliseconds grace) {
        QString socketPath = dir.filePath(QStringLiteral("none.sock"));
        if (node != Node::none) {
            if (!startServing(sim, scenarioJson(node == Node::ready)))
                return false;
            socketPath = sim->socketPath();
        }
        socket.emplace("TREVALO_NODE_SOCKET", socketPath.toUtf8());
        store = std::make_unique<NodeStore>(kit::ReconnectPolicy{std::chrono::milliseconds(50), 1.0,
                                                                 std::chrono::milliseconds(50)});
        kit::OnboardingSystem system;
        system.registration = registration;
        system.openAccessibilitySettings = [this] { ++accessibilityOpened; };
        model = std::make_unique<OnboardingModel>(*store, system, grace);
        store->start();
        return true;
    }
};

// Lets queued answers (status on its worker, store pushes) arrive, then reads the model.
void settle() {
    QTest::qWait(150);
}

}  // namespace

Q_DECLARE_METATYPE(Node)

class TestOnboardingModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decides_data() {
        QTest::addColumn<Node>("node");
        QTest::addColumn<ServiceState>("service");
        QTest::addColumn<bool>("cannotTell");
        QTest::addColumn<bool>("presented");
        QTest::addColumn<bool>("banner");

        QTest::newRow("nothing installed") << Node::none << ServiceState::notRegistered << false << true << true;
        QTest::newRow("service registered, node down") << Node::none << ServiceState::registered << false << false
                                                       << true;
        QTest::newRow("service running, node not answering") << Node::none << ServiceState::running << false
                                                             << false << true;
        QTest::newRow("no systemd, no node") << Node::none << ServiceState::running << true << true << true;
        QTest::newRow("demo node") << Node::ready << ServiceState::notRegistered << false << false << false;
        QTest::newRow("node still being set up") << Node::notReady << ServiceState::running << false << true
                                                 << false;
    }

    void decides() {
        QFETCH(Node, node);
        QFETCH(ServiceState, service);
        QFETCH(bool, cannotTell);
        QFETCH(bool, presented);
        QFETCH(bool, banner);

        Fixture f;
        f.registration->state = service;
        f.registration->cannotTell = cannotTell;
        QVERIFY(f.start(node, std::chrono::milliseconds(300)));
        if (node != Node::none)
            QTRY_COMPARE_WITH_TIMEOUT(f.store->link(), NodeLink::connected, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(f.registration->asked >= 1, 15000);
        QTest::qWait(400);  // past the grace
        QTRY_COMPARE_WITH_TIMEOUT(f.model->showsUnreachableBanner(), banner, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(f.model->presented(), presented, 15000);
        settle();  // and it stays so
        QCOMPARE(f.model->presented(), presented);
        QCOMPARE(f.model->showsUnreachableBanner(), banner);
        QVERIFY(!f.registration->askedOnGuiThread);
    }

    void nothingShowsDuringTheGrace() {
        Fixture f;
        QVERIFY(f.start(Node::none, std::chrono::minutes(10)));
        QTRY_VERIFY_WITH_TIMEOUT(f.registration->asked >= 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(f.store->link() == NodeLink::waitingToRetry, 15000);
        settle();
        QVERIFY(!f.model->presented());
        QVERIFY(!f.model->showsUnreachableBanner());
    }

    void losingTheNodeAfterTheGrace() {
        Fixture f;
        f.registration->state = ServiceState::running;
        QVERIFY(f.start(Node::ready, std::chrono::milliseconds(0)));
        QTRY_COMPARE_WITH_TIMEOUT(f.store->link(), NodeLink::connected, 15000);
        settle();
        QVERIFY(!f.model->showsUnreachableBanner());
        QVERIFY(!f.model->presented());

        // The service was removed behind our back and its node is gone.
        f.registration->state = ServiceState::notRegistered;
        f.sim->kill();
        QTRY_VERIFY_WITH_TIMEOUT(f.model->showsUnreachableBanner(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(f.model->presented(), 15000);

        QVERIFY(f.sim->restart());
        QTRY_COMPARE_WITH_TIMEOUT(f.store->link(), NodeLink::connected, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.model->showsUnreachableBanner(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.model->presented(), 15000);
    }

    void updateAsksTheServiceAgain() {
        Fixture f;
        f.registration->state = ServiceState::registered;
        QVERIFY(f.start(Node::none, std::chrono::milliseconds(0)));
        QTRY_VERIFY_WITH_TIMEOUT(f.model->showsUnreachableBanner(), 15000);
        settle();
        QVERIFY(!f.model->presented());

        f.registration->state = ServiceState::notRegistered;
        const int before = f.registration->asked;
        f.model->update();
        QTRY_VERIFY_WITH_TIMEOUT(f.registration->asked > before, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(f.model->presented(), 15000);
        f.registration->state = ServiceState::running;
        f.model->update();
        f.model->update();  // a second call while the first is still asking
        QTRY_VERIFY_WITH_TIMEOUT(!f.model->presented(), 15000);
        QVERIFY(!f.registration->askedOnGuiThread);
    }

    void hooks() {
        Fixture f;
        QVERIFY(f.start(Node::none, std::chrono::minutes(10)));
        QCOMPARE(f.model->system().registration.get(), f.registration.get());
        f.model->fixPermissions();
        f.model->fixPermissions();
        QCOMPARE(f.accessibilityOpened, 2);

        // A system without the hook: nothing to open, nothing breaks.
        OnboardingModel bare(*f.store, kit::OnboardingSystem{}, std::chrono::milliseconds(0));
        bare.fixPermissions();
        QTRY_VERIFY_WITH_TIMEOUT(bare.presented(), 15000);  // nothing registered, no node
    }

    void destroyedWhileAsking() {
        Fixture f;
        QVERIFY(f.start(Node::none, std::chrono::milliseconds(0)));
        f.model->update();
        f.model.reset();  // the worker answers to nobody
        QTRY_VERIFY_WITH_TIMEOUT(f.registration->asked >= 1, 15000);
        settle();
    }
};

QTEST_GUILESS_MAIN(TestOnboardingModel)
#include "tst_onboardingmodel.moc"
