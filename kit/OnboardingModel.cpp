/*
 * Turns the node's link, its configurator slice, the service's registration state and a start-up
 * timer into two bindable flags, one for the flow and one for the banner. Signals from the store,
 * the timer and the query watcher all end in evaluate(), which recomputes both flags from current
 * state. The registration state arrives later from a worker thread, so evaluations in between use
 * the last answer.
 */
#include "kit/OnboardingModel.h"

#include "kit/NodeStore.h"
#include "kit/WorkerThread.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QTimer>

namespace kit {

namespace {

// Asking systemd blocks for a moment, so it never happens on the GUI thread. A registration
// that cannot tell counts as not registered: onboarding then offers the install, whose own
// failure explains what is wrong.
QFuture<ServiceState> queryOffThread(std::shared_ptr<ServiceRegistration> registration) {
    // The task holds its own shared pointer, so the registration outlives a model destroyed during
    // the query.
    return runOnWorkerThread([registration = std::move(registration)] {
        try {
            if (registration)
                return registration->status();
        } catch (...) {
        }
        return ServiceState::notRegistered;
    });
}

}  // namespace

struct OnboardingModel::Impl {
    Impl(NodeStore& s, OnboardingSystem sys) : store(s), system(std::move(sys)) {}

    NodeStore& store;
    OnboardingSystem system;
    QTimer grace;
    bool graceOver = false;
    std::optional<ServiceState> service;  // none until the first answer
    bool queryAgain = false;
    QFutureWatcher<ServiceState> watcher;

    void queryService() {
        if (watcher.isRunning()) {
            // Calls made during a running query collapse into one more: three calls still cause a
            // single rerun, started when the watcher finishes.
            queryAgain = true;
            return;
        }
        watcher.setFuture(queryOffThread(system.registration));
    }

    void evaluate(OnboardingModel& model) const {
        const bool connected = store.link() == NodeLink::connected;
        const bool unreachable = graceOver && !connected;
        const NodeSlices slices = store.slices();
        const bool configuratorWaiting = connected && slices.configurator && !slices.configurator->ready;
        model.showsUnreachableBanner_.setValue(unreachable);
        // With the grace over and the link down, a registered service gives the banner alone,
        // while notRegistered adds the flow. An empty `service` equals neither, so the flow waits
        // for the first answer.
        model.presented_.setValue((unreachable && service == ServiceState::notRegistered) || configuratorWaiting);
    }
};

OnboardingModel::OnboardingModel(NodeStore& store, OnboardingSystem system, std::chrono::milliseconds startupGrace,
                                 QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>(store, std::move(system))) {
    // Connected before the first queryService() below, so no finish is missed.
    connect(&d->watcher, &QFutureWatcher<ServiceState>::finished, this, [this] {
        // A future that ended without a result leaves the previous state in place.
        if (d->watcher.future().resultCount() > 0)
            d->service = d->watcher.result();
        if (d->queryAgain) {
            d->queryAgain = false;
            d->queryService();
        }
        d->evaluate(*this);
    });
    connect(&store, &NodeStore::linkChanged, this, [this] {
        // Losing the node is when it matters whether the service is still registered.
        if (d->store.link() != NodeLink::connected)
            d->queryService();
        d->evaluate(*this);
    });
    connect(&store, &NodeStore::slicesChanged, this, [this] { d->evaluate(*this); });

    d->grace.setSingleShot(true);
    connect(&d->grace, &QTimer::timeout, this, [this] {
        d->graceOver = true;
        d->evaluate(*this);
    });
    // A negative grace counts as zero, and even then it ends from the event loop, after
    // construction.
    d->grace.start(std::max(startupGrace, std::chrono::milliseconds(0)));
    d->queryService();
    d->evaluate(*this);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
OnboardingModel::~OnboardingModel() = default;

const OnboardingSystem& OnboardingModel::system() const {
    return d->system;
}

void OnboardingModel::update() {
    d->queryService();
    d->evaluate(*this);
}

void OnboardingModel::fixPermissions() {
    if (d->system.openAccessibilitySettings)
        d->system.openAccessibilitySettings();
}

}  // namespace kit
