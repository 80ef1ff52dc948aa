#pragma once

#include "kit/Link/Clock.h"

#include <QList>

namespace kit::testing {

// A clock that moves only when the test says so; due calls run in time order.
class ManualClock : public Clock {
public:
    Instant now() const override { return now_; }
    Call callAt(Instant at, std::function<void()> fn) override;
    void advance(std::chrono::milliseconds by);
    int pendingCalls() const;

private:
    struct Entry {
        Instant at;
        std::function<void()> fn;
    };
    Instant now_{std::chrono::hours(1)};
    QList<std::weak_ptr<Entry>> entries_;
};

}  // namespace kit::testing

using kit::testing::ManualClock;
