#pragma once

#include "kit/Platform/AdministratorApproval.h"
#include "kit/Link/Errors.h"

#include <QObject>
#include <QProperty>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace kit {

class NodeStore;

// The session lock that protected actions run through. The lock state lives in the node;
// unlocking first asks the administrator approval. Main thread only.
class SessionLock : public QObject {
    Q_OBJECT

public:
    SessionLock(NodeStore& store, std::shared_ptr<AdministratorApproval> approval, QObject* parent = nullptr);
    ~SessionLock() override;

    bool isLocked() const { return isLocked_.value(); }
    QBindable<bool> bindableIsLocked() { return &isLocked_; }
    // False from the moment a toggle starts until it has settled, and while not connected.
    bool canToggle() const { return canToggle_.value(); }
    QBindable<bool> bindableCanToggle() { return &canToggle_; }
    std::optional<IPCFailure> failure() const { return failure_.value(); }
    QBindable<std::optional<IPCFailure>> bindableFailure() { return &failure_; }

    void dismissFailure();
    // Locks or unlocks; never throws: a failure lands in failure().
    QCoro::Task<void> toggle();
    // Unlocks first when locked; then runs `action` at most once, only if `isApplicable()`
    // still holds. Never throws.
    QCoro::Task<void> run(std::function<bool()> isApplicable, std::function<QCoro::Task<void>()> action);

Q_SIGNALS:
    void isLockedChanged();
    void canToggleChanged();
    void failureChanged();
    // A lock or unlock has finished, whatever its outcome.
    void toggleSettled();

private:
    // Locks (unlock false) or unlocks; true when the node did it.
    QCoro::Task<bool> change(bool unlock);

    struct Impl;
    std::unique_ptr<Impl> d;
    friend struct Impl;

    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(SessionLock, bool, isLocked_, false, &SessionLock::isLockedChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(SessionLock, bool, canToggle_, false, &SessionLock::canToggleChanged)
    Q_OBJECT_BINDABLE_PROPERTY(SessionLock, std::optional<IPCFailure>, failure_, &SessionLock::failureChanged)
};

}  // namespace kit
