/*
 * Wraps a plain callback as a coroutine task for the session lock, holding both the context and
 * the lock through pointers that turn null on deletion.
 */
#include "SessionLock/ProtectedAction.h"

#include "Tasks.h"
#include "kit/Link/SessionLock.h"

#include <QPointer>

namespace {

QCoro::Task<void> runThroughLock(QPointer<QObject> context, QPointer<kit::SessionLock> lock,
                                 std::function<bool()> isApplicable, std::function<void()> action)
{
    if (!lock)
        co_return;
    auto test = [context, isApplicable = std::move(isApplicable)] { return context && isApplicable(); };
    // The context is checked again here, because it may be deleted between the applicability test
    // and the run.
    auto run = [context, action = std::move(action)]() -> QCoro::Task<void> {
        if (context)
            action();
        co_return;
    };
    QCoro::Task<void> task = lock->run(std::move(test), std::move(run));
    co_await task;
}

}  // namespace

void runProtected(QObject* context, kit::SessionLock& lock, std::function<bool()> isApplicable,
                  std::function<void()> action)
{
    runTask(context, runThroughLock(QPointer<QObject>(context), QPointer<kit::SessionLock>(&lock),
                                    std::move(isApplicable), std::move(action)));
}
