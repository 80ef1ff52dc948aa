/*
 * Shows the store's consent as two bindable properties and passes the user's choice back to the
 * store. Both store signals run follow(), which works out the switch and the restart note
 * together. set() touches neither property: it asks the store and records how that ended, so the
 * switch moves only with the consent the store holds.
 */
#include "kit/Settings/CrashReportingSwitch.h"

#include "kit/Link/NodeStore.h"

namespace kit {

CrashReportingSwitch::CrashReportingSwitch(NodeStore& store, QObject* parent)
    : QObject(parent), store_(&store)
{
    connect(&store, &NodeStore::crashReportingConsentChanged, this, &CrashReportingSwitch::follow);
    // The first state also settles what the process started with.
    connect(&store, &NodeStore::linkChanged, this, &CrashReportingSwitch::follow);
    follow();
}

CrashReportingSwitch::~CrashReportingSwitch() = default;

void CrashReportingSwitch::follow()
{
    if (!store_)
        return;
    const bool on = store_->crashReportingConsent() == CrashReportingConsent::allowed;
    const std::optional<bool> startedWith = store_->startedWithCrashReporting();
    isOn_.setValue(on);
    // While the starting choice is unknown the note stays hidden; started on and now declined
    // shows it.
    showsRestartNote_.setValue(startedWith && *startedWith != on);
}

QCoro::Task<void> CrashReportingSwitch::set(bool on)
{
    if (!store_)
        co_return;
    QPointer<CrashReportingSwitch> self(this);
    std::exception_ptr error;
    try {
        auto storing = store_->setCrashReportingConsent(on ? CrashReportingConsent::allowed
                                                           : CrashReportingConsent::declined);
        co_await storing;
    } catch (...) {
        error = std::current_exception();
    }
    // A success after a success signals nothing; a success after a failure goes on and clears it.
    if (!self || (!error && !failure_))
        co_return;
    failure_ = error;
    Q_EMIT failureChanged();
}

}  // namespace kit
