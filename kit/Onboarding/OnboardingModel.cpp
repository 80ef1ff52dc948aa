#include "kit/Onboarding/OnboardingModel.h"

#include "kit/Link/NodeEndpoint.h"
#include "kit/Link/NodeStore.h"
#include "kit/Link/WorkerThread.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

namespace kit {

namespace {

// Asking systemd blocks for a moment, so it never happens on the GUI thread. A registration
// that cannot tell counts as not registered: onboarding then offers the install, whose own
// failure explains what is wrong.
QFuture<ServiceState> queryOffThread(std::shared_ptr<ServiceRegistration> registration)
{
    return runOnWorkerThread([registration = std::move(registration)] {
        try {
            if (registration)
                return registration->status();
        } catch (...) {
        }
        return ServiceState::notRegistered;
    });
}

// What a blocking action on a worker thread ended with: the failure's detail, or none.
using WorkerOutcome = std::optional<QString>;

QString unexpectedDetail() { return QStringLiteral("an unexpected error occurred"); }

QString commandDetail(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const NodeCommandError& e) {
        switch (e.kind) {
        case NodeCommandError::Kind::notConnected:
            return QStringLiteral("the background service is not connected");
        case NodeCommandError::Kind::ipc:
            return e.failure.detail.isEmpty() ? e.failure.code : e.failure.detail;
        case NodeCommandError::Kind::unexpected:
            break;
        }
    } catch (const SettingsCommandError& e) {
        if (e.kind == SettingsCommandError::Kind::notConnected)
            return QStringLiteral("the background service is not connected");
    } catch (...) {
    }
    return unexpectedDetail();
}

struct MoveOutcome {
    std::optional<QString> copy;  // the new executable
    std::optional<MoveToApplicationsError> error;
};

}  // namespace

struct OnboardingModel::Impl {
    Impl(OnboardingModel& m, NodeStore& s, OnboardingSystem sys, std::chrono::milliseconds g)
        : model(m), store(s), system(std::move(sys)), startupGrace(std::max(g, std::chrono::milliseconds(0)))
    {
    }

    OnboardingModel& model;
    NodeStore& store;
    OnboardingSystem system;
    std::chrono::milliseconds startupGrace;

    QTimer grace;
    bool graceOver = false;

    std::optional<ServiceState> service;  // none until the first answer
    bool unitSeenRegistered = false;
    bool unitDisappeared = false;  // seen registered, then not: opens a session
    bool queryAgain = false;
    // The node just went: until the unit's state is read again it is not known whether the
    // service is still there (a banner) or was removed (the flow).
    bool askingAfterDrop = false;
    bool wasConnected = false;
    QFutureWatcher<ServiceState> watcher;

    bool installing = false;
    QTimer startWait;          // an install's start, bounded by the start-up grace
    bool startFailed = false;  // the last install never connected: offer Install again
    bool moving = false;
    bool continuing = false;

    bool sessionOpen = false;
    bool sessionEnded = false;      // a session ended in this run: connecting alone opens no other
    bool choseThisSession = false;  // the user chose crash data in this session

    bool connected() const { return store.link() == NodeLink::connected; }

    QString executablePath() const
    {
        if (!system.bundleURL)
            return {};
        const QUrl url = system.bundleURL();
        return url.isLocalFile() ? url.toLocalFile() : QString();
    }

    void readLocation() { model.location_.setValue(AppLocation::of(executablePath())); }

    void queryService()
    {
        if (watcher.isRunning()) {
            queryAgain = true;
            return;
        }
        watcher.setFuture(queryOffThread(system.registration));
    }

    void serviceAnswered(ServiceState state)
    {
        if (state == ServiceState::notRegistered) {
            if (unitSeenRegistered)
                unitDisappeared = true;
            unitSeenRegistered = false;
        } else {
            unitSeenRegistered = true;
        }
        service = state;
    }

    ServiceRow serviceRow() const
    {
        if (connected())
            return store.socketPath() == NodeEndpoint::legacyMachineSocketPath ? ServiceRow::doneLegacySocket
                                                                               : ServiceRow::done;
        // From Install until the service answers or the grace ends; the unit's state, asked
        // off the thread, may not yet say registered.
        if (installing || startWait.isActive())
            return ServiceRow::starting;
        if (startFailed)
            return ServiceRow::notInstalled;
        if (service == ServiceState::registered || service == ServiceState::running)
            return ServiceRow::starting;
        return ServiceRow::notInstalled;
    }

    AccessibilityRow accessibilityRow() const
    {
        if (!connected())
            return AccessibilityRow::pending;
        const std::optional<InputAccess> access = store.inputAccess();
        if (!access)
            return AccessibilityRow::granted;  // a node that reports nothing needs nothing
        switch (*access) {
        case InputAccess::pending:
            return AccessibilityRow::pending;
        case InputAccess::granted:
            return AccessibilityRow::granted;
        case InputAccess::missing:
            return AccessibilityRow::missing;
        case InputAccess::paused:
            return AccessibilityRow::paused;
        }
        return AccessibilityRow::pending;
    }

    OnboardingChecklist currentChecklist() const
    {
        OnboardingChecklist c;
        c.needsMove = model.location_.value().needsMove();
        c.service = serviceRow();
        c.accessibility = accessibilityRow();
        const bool othersDone =
            !c.needsMove && c.serviceDone() && c.accessibility == AccessibilityRow::granted;
        if (store.crashReportingConsent() && !choseThisSession)
            c.crashData = CrashDataRow::done;
        else
            c.crashData = othersDone ? CrashDataRow::choosing : CrashDataRow::locked;
        return c;
    }

    static bool allDone(const OnboardingChecklist& c)
    {
        return !c.needsMove && c.serviceDone() && c.accessibility == AccessibilityRow::granted
               && c.crashData == CrashDataRow::done;
    }

    void endSession()
    {
        sessionOpen = false;
        sessionEnded = true;
        choseThisSession = false;
        unitDisappeared = false;
    }

    void evaluate()
    {
        const bool isConnected = connected();
        const bool unreachable = graceOver && !isConnected;
        const NodeSlices slices = store.slices();
        const bool configuratorWaiting = isConnected && slices.configurator && !slices.configurator->ready;
        // The grace is for a registered service that is still coming up; with none registered
        // there is nothing to wait for once the first attempt has failed.
        const bool attemptFailed = store.link() == NodeLink::waitingToRetry;
        const bool serviceMissing =
            !isConnected && (graceOver || attemptFailed) && service == ServiceState::notRegistered;

        OnboardingChecklist c = currentChecklist();
        const bool trigger = c.needsMove || configuratorWaiting || serviceMissing;
        const bool firstConnection = isConnected && !sessionEnded && !allDone(c);
        if (trigger || firstConnection || unitDisappeared)
            sessionOpen = true;
        unitDisappeared = false;
        if (sessionOpen && !trigger && allDone(c))
            endSession();
        // Ending the session may reopen the crash-data step as done.
        c = currentChecklist();

        const bool shown = trigger || sessionOpen;
        model.checklist_.setValue(c);
        // While the flow shows the service step, that row already tells; a banner would only
        // push the checklist down under the pointer.
        model.showsUnreachableBanner_.setValue(unreachable && !askingAfterDrop
                                               && !(shown && !c.serviceDone()));
        model.presented_.setValue(shown);
    }

    void fail(OnboardingFailure failure) { model.failure_.setValue(std::move(failure)); }
    void clearFailure() { model.failure_.setValue(std::nullopt); }

    // The actions' tasks; each checks that the model still lives after every wait.
    static QCoro::Task<void> runInstall(QPointer<OnboardingModel> model, Impl* d)
    {
        auto registering = runOnWorkerThread([registration = d->system.registration]() -> WorkerOutcome {
            if (!registration)
                return QStringLiteral("no service registration is known");
            try {
                registration->registerService();
                return std::nullopt;
            } catch (const RegistrationError& e) {
                return e.detail;
            } catch (...) {
                return unexpectedDetail();
            }
        });
        const WorkerOutcome outcome = co_await registering;
        if (!model)
            co_return;
        d->installing = false;
        if (outcome) {
            d->fail(OnboardingFailure::install(*outcome));
        } else if (!d->connected()) {
            d->startWait.start(d->startupGrace);
        }
        d->queryService();
        d->evaluate();
    }

    static QCoro::Task<void> runMove(QPointer<OnboardingModel> model, Impl* d)
    {
        const QString source = d->executablePath();
        auto copying = runOnWorkerThread([mover = d->system.mover, source]() -> MoveOutcome {
            using Kind = MoveToApplicationsError::Kind;
            if (!mover)
                return {std::nullopt,
                        MoveToApplicationsError(Kind::failed, QStringLiteral("No mover is known"))};
            if (source.isEmpty())
                return {std::nullopt,
                        MoveToApplicationsError(Kind::failed,
                                                QStringLiteral("The application's location is not known"))};
            try {
                return {mover->move(source), std::nullopt};
            } catch (const MoveToApplicationsError& e) {
                return {std::nullopt, e};
            } catch (...) {
                return {std::nullopt, MoveToApplicationsError(Kind::failed, unexpectedDetail())};
            }
        });
        const MoveOutcome outcome = co_await copying;
        if (!model)
            co_return;
        d->moving = false;
        if (outcome.error) {
            d->fail(OnboardingFailure::move(*outcome.error));
            co_return;
        }
        // The copy takes over; this one quits only once it has started.
        const bool started = d->system.relaunch && d->system.relaunch(QUrl::fromLocalFile(*outcome.copy));
        if (!model)
            co_return;
        if (!started) {
            d->fail(OnboardingFailure::move(MoveToApplicationsError(
                MoveToApplicationsError::Kind::failed,
                QStringLiteral("The copy at %1 could not be started").arg(*outcome.copy))));
        }
    }

    static QCoro::Task<void> storeConsent(QPointer<OnboardingModel> model, Impl* d, bool allowed)
    {
        try {
            auto storing = d->store.setCrashReportingConsent(allowed ? CrashReportingConsent::allowed
                                                                     : CrashReportingConsent::declined);
            co_await storing;
        } catch (...) {
            if (model)
                d->fail(OnboardingFailure::crashData(commandDetail(std::current_exception())));
        }
    }
};

OnboardingModel::OnboardingModel(NodeStore& store, OnboardingSystem system,
                                 std::chrono::milliseconds startupGrace, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>(*this, store, std::move(system), startupGrace))
{
    connect(&d->watcher, &QFutureWatcher<ServiceState>::finished, this, [this] {
        if (d->watcher.future().resultCount() > 0)
            d->serviceAnswered(d->watcher.result());
        if (d->queryAgain) {
            d->queryAgain = false;
            d->queryService();
        } else {
            d->askingAfterDrop = false;
        }
        d->evaluate();
    });
    connect(&store, &NodeStore::linkChanged, this, [this] {
        const bool dropped = d->wasConnected && !d->connected();
        d->wasConnected = d->connected();
        if (d->connected()) {
            d->startWait.stop();
            d->startFailed = false;
        } else {
            // Losing the node is when it matters whether the service is still registered.
            if (dropped)
                d->askingAfterDrop = true;
            d->queryService();
        }
        d->evaluate();
    });
    connect(&store, &NodeStore::slicesChanged, this, [this] { d->evaluate(); });
    connect(&store, &NodeStore::inputAccessChanged, this, [this] { d->evaluate(); });
    connect(&store, &NodeStore::crashReportingConsentChanged, this, [this] {
        d->evaluate();
        Q_EMIT crashDataChoiceChanged();
    });

    d->grace.setSingleShot(true);
    connect(&d->grace, &QTimer::timeout, this, [this] {
        d->graceOver = true;
        d->evaluate();
    });
    d->startWait.setSingleShot(true);
    connect(&d->startWait, &QTimer::timeout, this, [this] {
        if (d->connected())
            return;
        d->startFailed = true;
        d->fail(OnboardingFailure::install(
            QStringLiteral("the service was registered but did not answer within %1 s")
                .arg(std::chrono::ceil<std::chrono::seconds>(d->startupGrace).count())));
        d->evaluate();
    });
    d->grace.start(d->startupGrace);
    d->readLocation();
    d->queryService();
    d->evaluate();
}

OnboardingModel::~OnboardingModel() = default;

const OnboardingSystem& OnboardingModel::system() const { return d->system; }

bool OnboardingModel::crashDataChoice() const
{
    return d->store.crashReportingConsent() == CrashReportingConsent::allowed;
}

void OnboardingModel::setCrashDataChoice(bool allowed)
{
    d->clearFailure();
    d->choseThisSession = true;
    d->evaluate();
    Impl::storeConsent(QPointer<OnboardingModel>(this), d.get(), allowed);
}

void OnboardingModel::install()
{
    if (d->installing)
        return;
    d->installing = true;
    d->startFailed = false;
    d->startWait.stop();
    d->clearFailure();
    d->evaluate();
    Impl::runInstall(QPointer<OnboardingModel>(this), d.get());
}

void OnboardingModel::moveToApplications()
{
    if (d->moving)
        return;
    d->moving = true;
    d->clearFailure();
    Impl::runMove(QPointer<OnboardingModel>(this), d.get());
}

QCoro::Task<void> OnboardingModel::continueToTabs()
{
    if (d->continuing || !d->currentChecklist().isReady())
        co_return;
    const QPointer<OnboardingModel> self(this);
    Impl* const impl = d.get();
    impl->continuing = true;
    impl->clearFailure();
    // Leaving with the switch untouched is a choice too: the one it showed.
    if (!impl->store.crashReportingConsent()) {
        try {
            auto storing = impl->store.setCrashReportingConsent(CrashReportingConsent::declined);
            co_await storing;
        } catch (...) {
            if (self) {
                impl->continuing = false;
                impl->fail(OnboardingFailure::crashData(commandDetail(std::current_exception())));
            }
            co_return;
        }
        if (!self)
            co_return;
    } else {
        // End from the event loop, never inside the caller's handler: the page that called
        // goes with the flow it ends.
        auto nextTurn = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await nextTurn;
        if (!self)
            co_return;
    }
    impl->continuing = false;
    if (!impl->currentChecklist().isReady())
        co_return;
    impl->endSession();
    impl->evaluate();
}

void OnboardingModel::refresh()
{
    d->readLocation();
    d->queryService();
    d->evaluate();
}

void OnboardingModel::update()
{
    d->queryService();
    d->evaluate();
}

void OnboardingModel::fixPermissions()
{
    if (d->system.openAccessibilitySettings)
        d->system.openAccessibilitySettings();
}

}  // namespace kit
