// What the shipped demo scenarios let a user see without doing anything: a join request that
// arrives while the Group page is open, and this computer's own join accepted after a while.
#include "NodeSimProcess.h"
#include "ScopedEnvironment.h"
#include "kit/Link/NodeStore.h"

#include <QTest>

using kit::JoinStatus;
using kit::NodeLink;
using kit::NodeStore;

namespace {

struct Connected {
    explicit Connected(const char* scenario)
        : sim(QStringLiteral(TREVALO_SCENARIOS_DIR "/") + QString::fromLatin1(scenario))
    {
    }
    bool start()
    {
        if (!sim.start())
            return false;
        socket.emplace("TREVALO_NODE_SOCKET", sim.socketPath().toUtf8());
        store = std::make_unique<NodeStore>(kit::ReconnectPolicy::standard());
        store->start();
        return QTest::qWaitFor([this] { return store->link() == NodeLink::connected; }, 15000);
    }
    qsizetype requestCount() const
    {
        return store->slices().requests.value_or(QList<kit::JoinRequestStatus>{}).size();
    }

    NodeSimProcess sim;
    std::optional<ScopedEnvironment> socket;
    std::unique_ptr<NodeStore> store;
};

}  // namespace

class TestDemoScenarios : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aRequestArrivesAfterAFewSeconds()
    {
        Connected demo("demo.json");
        QVERIFY(demo.start());
        QCOMPARE(demo.requestCount(), 1);
        QTest::qWait(2000);
        QCOMPARE(demo.requestCount(), 1);  // not at once: it arrives while the page is open
        QTRY_COMPARE_WITH_TIMEOUT(demo.requestCount(), 2, 10000);
        const kit::JoinRequestStatus arrived = demo.store->slices().requests->at(1);
        QCOMPARE(arrived.requesterName, QStringLiteral("Shed Workstation"));
        // The first one is still pending with its own deadline.
        QCOMPARE(demo.store->slices().requests->at(0).id, quint64(1));
    }

    void theWaitingJoinIsAccepted()
    {
        Connected join("join-waiting.json");
        QVERIFY(join.start());
        const auto joinKind = [&] {
            const auto& configurator = join.store->slices().configurator;
            return configurator && configurator->join ? std::optional(configurator->join->kind)
                                                      : std::nullopt;
        };
        QCOMPARE(joinKind(), std::optional(JoinStatus::Kind::waiting));
        QTest::qWait(2000);
        QCOMPARE(joinKind(), std::optional(JoinStatus::Kind::waiting));
        QTRY_COMPARE_WITH_TIMEOUT(joinKind(), std::optional(JoinStatus::Kind::accepted), 12000);
        QCOMPARE(join.store->slices().members->size(), 4);
        QCOMPARE(join.store->slices().configurator->join->target, QStringLiteral("node-office"));
    }
};

QTEST_GUILESS_MAIN(TestDemoScenarios)
#include "tst_demoscenarios.moc"
