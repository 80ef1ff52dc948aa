#include "Tasks.h"

#include <QPointer>

namespace {

QCoro::Task<void> awaitGuarded(QPointer<QObject> context, QCoro::Task<void> task,
                               std::function<void(std::exception_ptr)> done)
{
    std::exception_ptr failure;
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (context && done)
        done(failure);
}

}  // namespace

void runTask(QObject* context, QCoro::Task<void> task, std::function<void(std::exception_ptr)> done)
{
    // The guard's own frame keeps running after this returns; nobody awaits it.
    awaitGuarded(QPointer<QObject>(context), std::move(task), std::move(done));
}
