#pragma once

#include "kit/Link/JoinDeadlines.h"

#include <functional>
#include <memory>

namespace kit {

// Time for models that wait: the monotonic clock in the app, a hand-driven one in tests.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
    // Calls `fn` once on the main thread at `at` or soon after; dropping the handle first cancels.
    using Call = std::shared_ptr<void>;
    [[nodiscard]] virtual Call callAt(Instant at, std::function<void()> fn) = 0;
};

// The process's monotonic clock, with Qt timers.
Clock& systemClock();

}  // namespace kit
