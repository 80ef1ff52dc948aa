#include "kit/Link/ReconnectPolicy.h"

#include <algorithm>
#include <cmath>

namespace kit {

std::chrono::milliseconds ReconnectPolicy::delayForAttempt(int attempt) const
{
    using std::chrono::milliseconds;
    const milliseconds capDelay = std::max(maxDelay, milliseconds(0));
    const double cap = static_cast<double>(capDelay.count());
    const double initial = static_cast<double>(std::max<milliseconds::rep>(initialDelay.count(), 0));
    if (initial == 0)
        return milliseconds(0);
    // A negative factor would give negative waits, which a timer refuses: the store would
    // never retry. Such a factor (or one that is not a number) means a steady retry.
    const double growth = factor >= 0 ? factor : 1.0;
    // Computed in floating point so that a long outage never overflows; pow saturates to inf.
    const double delay = initial * std::pow(growth, std::max(attempt, 0));
    // The cap is handed back as it is: converting it through a double may not fit back.
    if (!(delay < cap))  // also catches NaN
        return capDelay;
    return milliseconds(static_cast<milliseconds::rep>(std::llround(delay)));
}

}  // namespace kit
