#include "kit/ReconnectPolicy.h"

#include <algorithm>
#include <cmath>

namespace kit {

std::chrono::milliseconds ReconnectPolicy::delayForAttempt(int attempt) const
{
    const double cap = static_cast<double>(std::max<std::chrono::milliseconds::rep>(maxDelay.count(), 0));
    const double initial = static_cast<double>(std::max<std::chrono::milliseconds::rep>(initialDelay.count(), 0));
    if (initial == 0)
        return std::chrono::milliseconds(0);
    // Computed in floating point so that a long outage never overflows; pow saturates to inf.
    const double delay = initial * std::pow(factor, std::max(attempt, 0));
    if (!(delay < cap))  // also catches NaN
        return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(cap));
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(std::llround(delay)));
}

}  // namespace kit
