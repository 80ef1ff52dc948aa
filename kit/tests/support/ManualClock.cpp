/*
 * Runs scheduled callbacks in virtual time. The list holds entries weakly, so the Call handed to
 * the caller keeps one alive and dropping it cancels the callback. Advancing rescans the list
 * after each callback, so a callback may schedule or cancel others.
 */
#include "ManualClock.h"

#include <algorithm>

namespace kit::testing {

Clock::Call ManualClock::callAt(Instant at, std::function<void()> fn)
{
    auto entry = std::make_shared<Entry>(Entry{at, std::move(fn)});
    entries_.append(entry);
    return entry;
}

void ManualClock::advance(std::chrono::milliseconds by)
{
    const Instant target = now_ + by;
    for (;;) {
        entries_.removeIf([](const std::weak_ptr<Entry>& e) { return e.expired(); });
        std::shared_ptr<Entry> next;
        qsizetype index = -1;
        for (qsizetype i = 0; i < entries_.size(); ++i) {
            auto e = entries_[i].lock();
            if (e && e->at <= target && (!next || e->at < next->at)) {
                next = e;
                index = i;
            }
        }
        if (!next)
            break;
        entries_.removeAt(index);
        // A call whose time has already passed runs at the present time, so the clock does not go
        // back.
        now_ = std::max(now_, next->at);
        next->fn();
    }
    now_ = target;
}

int ManualClock::pendingCalls() const
{
    return int(std::count_if(entries_.begin(), entries_.end(),
                             [](const std::weak_ptr<Entry>& e) { return !e.expired(); }));
}

}  // namespace kit::testing
