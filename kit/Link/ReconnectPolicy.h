#pragma once

#include <chrono>

namespace kit {

// How the store retries after a failed or dropped connection: exponential backoff with a cap.
struct ReconnectPolicy {
    std::chrono::milliseconds initialDelay{200};
    double factor = 2.0;
    std::chrono::milliseconds maxDelay{5000};

    std::chrono::milliseconds delayForAttempt(int attempt) const;  // attempt 0 = first retry
    static ReconnectPolicy standard() { return ReconnectPolicy{}; }
};

}  // namespace kit
