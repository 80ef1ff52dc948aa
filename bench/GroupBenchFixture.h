#pragma once

// What the Group benchmarks share: a large group's members and join requests as the node sends
// them, and the app's store and lock connected to a node's socket.

#include "AppEnvironment.h"
#include "kit/Link/NodeEndpoint.h"
#include "kit/Link/NodeStore.h"
#include "kit/Link/SessionLock.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace benchgroup {

class Approves : public kit::AdministratorApproval {
public:
    kit::ApprovalOutcome requestApproval() override { return {kit::ApprovalOutcome::Kind::approved, {}}; }
};

// This computer (named `thisName`) and `count - 1` others; `offline` is one more member shown
// offline.
inline QJsonArray memberList(int count, int offline = -1,
                             const QString& thisName = QStringLiteral("This computer"))
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"id", QStringLiteral("node-%1").arg(i)},
                                {"name", i == 0 ? thisName : QStringLiteral("Computer %1").arg(i)},
                                {"detail", QStringLiteral("10.0.%1.%2:24817").arg(i / 250).arg(i % 250)},
                                {"online", i == 0 || (i % 7 != 0 && i != offline)},
                                {"inputAvailable", i == 0 || i % 5 != 0},
                                {"isThisMac", i == 0},
                                {"model", i == 0 ? "Desktop" : "Laptop"},
                                {"os", i == 0 ? "Debian 12" : "Fedora 39"}});
    return list;
}

inline QJsonArray requestList(int count)
{
    QJsonArray list;
    for (int i = 1; i <= count; ++i)
        list.append(QJsonObject{{"id", i},
                                {"requesterID", QStringLiteral("node-r%1").arg(i)},
                                {"requesterName", QStringLiteral("Requester %1").arg(i)},
                                {"caption", QStringLiteral("r%1.local 10.1.0.%1").arg(i)},
                                {"code", "K7Q2MX"}});
    return list;
}

// The app's side: a store connected to the node listening at `socketPath`, its session lock
// (which approves every unlock) and the environment handed to pages.
struct ConnectedApp {
    explicit ConnectedApp(const QString& socketPath)
    {
        qputenv(kit::NodeEndpoint::environmentVariable.toUtf8().constData(), socketPath.toUtf8());
        store = std::make_unique<kit::NodeStore>(kit::ReconnectPolicy{});
        lock = std::make_unique<kit::SessionLock>(*store, std::make_shared<Approves>());
        env.store = store.get();
        env.lock = lock.get();
    }

    // Starts the store and waits until it is connected and `ready` holds.
    template <typename Ready>
    void connect(Ready ready)
    {
        store->start();
        while (store->link() != kit::NodeLink::connected || !ready())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }

    std::unique_ptr<kit::NodeStore> store;
    std::unique_ptr<kit::SessionLock> lock;
    AppEnvironment env;
};

}  // namespace benchgroup
