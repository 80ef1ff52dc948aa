/*
 * Reads time from the steady clock and runs a delayed call on a single-shot Qt timer owned by the
 * returned shared handle.
 */
#include "kit/Link/Clock.h"

#include <QTimer>
#include <algorithm>
#include <limits>

namespace kit {

namespace {

class SystemClock : public Clock {
public:
    Instant now() const override { return MonotonicClock::now(); }

    Call callAt(Instant at, std::function<void()> fn) override
    {
        // The call may drop its own handle; the timer must outlive its timeout signal.
        auto timer = std::shared_ptr<QTimer>(new QTimer, [](QTimer* t) {
            t->stop();
            t->deleteLater();
        });
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QTimer* raw = timer.get();
        QObject::connect(raw, &QTimer::timeout, raw, std::move(fn));
        // Rounding up keeps the timer from being set short of `at`: 1.2 ms left becomes 2 ms. An
        // `at` in the past gives a negative wait, clamped to 0.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(at - now()).count();
        raw->start(int(std::clamp<qint64>(wait, 0, std::numeric_limits<int>::max())));
        return timer;
    }
};

}  // namespace

Clock& systemClock()
{
    static SystemClock clock;
    return clock;
}

}  // namespace kit
