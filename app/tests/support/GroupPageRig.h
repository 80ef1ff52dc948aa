#pragma once

// Fixtures of the Group page tests: a lock whose approval the test controls, a stand-in node
// that records every request exactly, and the page shown in a window.

#include "AppEnvironment.h"
#include "FakePeer.h"
#include "ScopedEnvironment.h"
#include "kit/Platform/AdministratorApproval.h"
#include "kit/Link/NodeStore.h"
#include "kit/Link/SessionLock.h"

#include <QAccessible>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class GroupTab;

namespace apptest {

// An administrator approval that approves, refuses, or holds the unlock until the test
// answers it.
class ApprovalDouble : public kit::AdministratorApproval {
public:
    enum class Mode { approve, refuse, hold };
    explicit ApprovalDouble(Mode mode = Mode::approve) : mode_(mode) {}
    ~ApprovalDouble() override { answer(false); }

    kit::ApprovalOutcome requestApproval() override;
    // A held request is waiting for an answer.
    bool isAsking() const;
    // Answers the held request (and every later one in hold mode until it is set again).
    void answer(bool approved);
    int asked() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable answered_;
    Mode mode_;
    bool asking_ = false;
    std::optional<bool> answer_;
    int asked_ = 0;
};

// A stand-in node serving a scenario's state that answers every request with success and
// records it; an unlock also unlocks the session it reports.
class RecordingNode {
public:
    // `scenario`: a scenario file's object (ScenarioBuilder::object()); only its state is served.
    explicit RecordingNode(const QJsonObject& scenario);

    bool listen();
    QString socketPath() const { return peer_.socketPath(); }
    // The commands received, as "name {args}" (compact JSON), the hello left out.
    QStringList commands() const;
    // Sends a partial push (the body without "type" and "full").
    void push(const QJsonObject& body);
    // Answers the next request of `command` with this failure instead.
    void failNext(const QString& command, const kit::IPCFailure& failure)
    {
        failures_.insert(command, failure);
    }
    FakePeer& peer() { return peer_; }

private:
    FakePeer peer_;
    QHash<QString, kit::IPCFailure> failures_;
};

// The models of one page test, with the lock's approval in the test's hands.
struct PageModels {
    explicit PageModels(const QString& socketPath, ApprovalDouble::Mode mode = ApprovalDouble::Mode::approve);
    ~PageModels();
    bool connect();

    std::unique_ptr<ScopedEnvironment> socket;
    std::unique_ptr<kit::NodeStore> store;
    std::shared_ptr<ApprovalDouble> approval;
    std::unique_ptr<kit::SessionLock> lock;
    AppEnvironment env;
};

// The page in a window of its own, shown.
struct ShownPage {
    ShownPage(const AppEnvironment& env, QSize size = {720, 900});
    QWidget window;
    QPointer<GroupTab> page;
};

// This computer ("Studio Desk") and one member a computer for each id, named by it in capitals.
QList<kit::MemberStatus> membersNamedBy(const QStringList& ids);

// A member row as the accessibility tree presents it (the row paints its parts itself).
struct AccessibleRow {
    explicit AccessibleRow(QWidget* row);
    // The texts it reads, in order.
    QStringList texts() const;
    // The child with this name (a text or a button), or none.
    QAccessibleInterface* part(const QString& name) const;
    // The button with this name, or none.
    QAccessibleInterface* button(const QString& name) const;
    // Clicks the button where the tree says it is drawn.
    void click(const QString& name) const;
    // The part's place in the row.
    QRect rectOf(const QString& name) const;

    QWidget* row;
    QAccessibleInterface* interface;
};

}  // namespace apptest
