#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace kit::testing {

// Watches a task started from a test: whether it has finished and what it threw.
// Lets a test wait with QTRY_* (and a time-out) instead of blocking on the task.
struct TaskProbe {
    bool done = false;
    std::exception_ptr error;
};

// Starts watching `task`; `onDone` (optional) runs when it finishes, before `done` is set.
std::shared_ptr<TaskProbe> probe(QCoro::Task<void> task, std::function<void()> onDone = {});

// The error as E, or none when it is absent or of another type.
template <typename E>
std::optional<E> errorAs(const std::exception_ptr& error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace kit::testing

using kit::testing::errorAs;
using kit::testing::probe;
using kit::testing::TaskProbe;
