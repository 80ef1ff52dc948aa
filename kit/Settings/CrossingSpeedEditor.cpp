/*
 * Picks the slider's value from two sources: the dragged speed while held_ is set, otherwise the
 * store's reported one. drag() fills held_ and marks it unsent, release() sends it once and then
 * lets go of it, and follow() republishes the value.
 */
#include "kit/Settings/CrossingSpeedEditor.h"

#include "kit/Link/NodeStore.h"

#include <algorithm>
#include <cmath>

namespace kit {

CrossingSpeedEditor::CrossingSpeedEditor(NodeStore& store, QObject* parent) : QObject(parent), store_(&store)
{
    connect(&store, &NodeStore::slicesChanged, this, &CrossingSpeedEditor::follow);
    follow();
}

CrossingSpeedEditor::~CrossingSpeedEditor() = default;

double CrossingSpeedEditor::reported() const
{
    if (!store_)
        return minimum;
    const auto settings = store_->slices().settings;
    return settings ? std::clamp(settings->zarpSpeed, minimum, maximum) : minimum;
}

void CrossingSpeedEditor::follow() { value_.setValue(held_ ? *held_ : reported()); }

void CrossingSpeedEditor::drag(double to)
{
    // Must come before the clamp, which would let a NaN through; infinities are dropped as well.
    if (!std::isfinite(to))
        return;
    held_ = std::clamp(to, minimum, maximum);
    unsent_ = true;
    ++drags_;
    follow();
}

QCoro::Task<void> CrossingSpeedEditor::release()
{
    if (!unsent_ || !held_ || !store_)
        co_return;
    unsent_ = false;
    const double speed = *held_;
    // Say drag 1 to 500 is released and drag 2 to 800 arrives during the await: the numbers
    // differ, so held_ keeps 800 for the next release.
    const quint64 drag = drags_;
    QPointer<CrossingSpeedEditor> self(this);
    std::exception_ptr error;
    ZarpSettingsChange change;
    change.zarpSpeed = speed;
    try {
        auto commit = store_->setZarpSettings(change);
        co_await commit;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    // A drag that came meanwhile keeps holding its own value.
    if (drags_ == drag)
        held_.reset();
    // Read before failure_ is replaced, so that clearing an old failure is signalled too.
    const bool failureChanges = error || failure_;
    failure_ = error;
    follow();
    if (failureChanges)
        Q_EMIT failureChanged();
}

}  // namespace kit
