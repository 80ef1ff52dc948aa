#include "kit/Link/SessionLock.h"

#include "kit/Link/NodeStore.h"
#include "kit/Link/WorkerThread.h"

#include <QFuture>
#include <QPointer>

#include <coroutine>
#include <qcoro/qcorofuture.h>

namespace kit {

namespace {

// The approval blocks until the user answers, so it runs on a thread of its own; the
// GUI thread awaits the future.
QFuture<ApprovalOutcome> askOffThread(std::shared_ptr<AdministratorApproval> approval)
{
    return runOnWorkerThread([approval = std::move(approval)]() -> ApprovalOutcome {
        try {
            if (approval)
                return approval->requestApproval();
            return {ApprovalOutcome::Kind::unavailable, QStringLiteral("No approval is set up")};
        } catch (const std::exception& e) {
            return {ApprovalOutcome::Kind::unavailable, QString::fromLocal8Bit(e.what())};
        } catch (...) {
            return {ApprovalOutcome::Kind::unavailable, QStringLiteral("The approval failed")};
        }
    });
}

IPCFailure failureOf(const NodeCommandError& e)
{
    switch (e.kind) {
    case NodeCommandError::Kind::ipc:
        return e.failure;
    case NodeCommandError::Kind::notConnected:
        return {IPCFailure::notConnectedCode, {}};
    case NodeCommandError::Kind::unexpected:
        break;
    }
    return {IPCFailure::unexpectedCode, {}};
}

// The node's part of a lock change; none when it worked.
QCoro::Task<std::optional<IPCFailure>> changeInNode(QPointer<NodeStore> store, bool unlock)
{
    try {
        if (!store)
            co_return IPCFailure{IPCFailure::unexpectedCode, {}};
        // Awaited as named objects: temporaries inside a co_await expression are not reliable
        // with this compiler (they can be destroyed twice).
        auto command = unlock ? store->unlockSession() : store->lockSession();
        co_await command;
        co_return std::nullopt;
    } catch (const NodeCommandError& e) {
        co_return failureOf(e);
    } catch (...) {
        co_return IPCFailure{IPCFailure::unexpectedCode, {}};
    }
}

// Resumes once the lock has settled a change, or once the lock is gone (it then never
// settles it: a change stops at once when its lock is destroyed).
class SettledOrGone {
public:
    explicit SettledOrGone(SessionLock* lock) : lock_(lock) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        const auto resume = [this, handle] {
            QObject::disconnect(settled_);
            QObject::disconnect(gone_);
            handle.resume();
        };
        settled_ = QObject::connect(lock_, &SessionLock::toggleSettled, resume);
        gone_ = QObject::connect(lock_, &QObject::destroyed, resume);
    }
    void await_resume() const noexcept {}

private:
    SessionLock* lock_;
    QMetaObject::Connection settled_;
    QMetaObject::Connection gone_;
};

}  // namespace

struct SessionLock::Impl {
    NodeStore& store;
    std::shared_ptr<AdministratorApproval> approval;
    bool changing = false;

    void refresh(SessionLock& lock) const
    {
        lock.isLocked_.setValue(store.sessionLocked());
        lock.canToggle_.setValue(store.link() == NodeLink::connected && !changing);
    }
};

SessionLock::SessionLock(NodeStore& store, std::shared_ptr<AdministratorApproval> approval, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>(Impl{store, std::move(approval)}))
{
    connect(&store, &NodeStore::sessionLockedChanged, this, [this] { d->refresh(*this); });
    connect(&store, &NodeStore::linkChanged, this, [this] { d->refresh(*this); });
    d->refresh(*this);
}

SessionLock::~SessionLock() = default;

void SessionLock::dismissFailure() { failure_.setValue(std::nullopt); }

QCoro::Task<bool> SessionLock::change(bool unlock)
{
    // Marked before the first suspension, so a second press sees canToggle false at once.
    d->changing = true;
    d->refresh(*this);
    QPointer<SessionLock> self(this);
    QPointer<NodeStore> store(&d->store);

    std::optional<IPCFailure> failure;
    if (d->store.link() != NodeLink::connected) {
        // No point asking for a password the node could not act on.
        failure = IPCFailure{IPCFailure::notConnectedCode, {}};
    } else {
        bool approved = true;
        if (unlock) {
            auto asking = askOffThread(d->approval);
            const ApprovalOutcome outcome = co_await asking;
            if (!self)
                co_return false;
            switch (outcome.kind) {
            case ApprovalOutcome::Kind::approved:
                break;
            case ApprovalOutcome::Kind::denied:
                approved = false;
                failure = IPCFailure{IPCFailure::approvalDeniedCode, outcome.detail};
                break;
            case ApprovalOutcome::Kind::unavailable:
                approved = false;
                failure = IPCFailure{IPCFailure::approvalUnavailableCode, outcome.detail};
                break;
            }
        }
        if (approved) {
            auto changing = changeInNode(store, unlock);
            failure = co_await changing;
            if (!self)
                co_return false;
        }
    }

    d->changing = false;
    if (failure)
        failure_.setValue(failure);
    d->refresh(*this);
    Q_EMIT toggleSettled();
    co_return !failure;
}

QCoro::Task<void> SessionLock::toggle()
{
    if (d->changing)
        co_return;  // one change at a time: never two prompts
    try {
        auto changing = change(d->store.sessionLocked());
        co_await changing;
    } catch (...) {
    }
}

QCoro::Task<void> SessionLock::run(std::function<bool()> isApplicable,
                                   std::function<QCoro::Task<void>()> action)
{
    QPointer<SessionLock> self(this);
    try {
        // A change under way decides first whether an unlock is still needed.
        while (d->changing) {
            SettledOrGone settled(this);
            co_await settled;
            if (!self)
                co_return;
        }
        if (d->store.sessionLocked()) {
            auto unlocking = change(true);
            const bool unlocked = co_await unlocking;
            if (!self || !unlocked)
                co_return;
        }
        if (!isApplicable || !isApplicable() || !action)
            co_return;
        auto acting = action();
        co_await acting;
    } catch (...) {
        // The page reports its own failures; the lock only guards.
    }
}

}  // namespace kit
