/*
 * Awaits a task in a detached coroutine and records its end in a shared probe. The coroutine holds
 * its own reference, so the caller may drop the probe early.
 */
#include "TaskProbe.h"

namespace kit::testing {

namespace {

QCoro::Task<void> watch(QCoro::Task<void> task, std::shared_ptr<TaskProbe> out, std::function<void()> onDone)
{
    try {
        co_await std::move(task);
    } catch (...) {
        out->error = std::current_exception();
    }
    if (onDone)
        onDone();
    out->done = true;
}

}  // namespace

std::shared_ptr<TaskProbe> probe(QCoro::Task<void> task, std::function<void()> onDone)
{
    auto out = std::make_shared<TaskProbe>();
    watch(std::move(task), out, std::move(onDone));
    return out;
}

}  // namespace kit::testing
