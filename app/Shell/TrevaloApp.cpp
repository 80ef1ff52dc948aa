/*
 * Builds the application's models, wires them into one environment, opens the window on it and
 * starts the store once that window has been shown. Construction and the calls into the store and
 * the crash reporter go through the virtual methods of Assembly, so a derived assembly can replace
 * or observe a single step. The models hold references to the store, and the environment holds
 * plain pointers to the models, which makes the order of construction and destruction matter. The
 * first Show event leads to contentFirstShown, which reports the consent, begins to follow its
 * changes and queues the start of the store.
 */
#include "Shell/TrevaloApp.h"

#include "CrashReporting/CrashReportBackend.h"
#include "Glimmet/Customise/SlotColorPanel.h"
#include "L10n.h"
#include "Launch/OnboardingHooks.h"
#include "Shell/MainView.h"
#include "kit/Feedback/HTTPFeedbackSender.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

using namespace std::chrono_literals;

void TrevaloApp::Assembly::installDelegate() { QApplication::setQuitOnLastWindowClosed(true); }

std::unique_ptr<kit::NodeStore> TrevaloApp::Assembly::makeStore(kit::ReconnectPolicy policy)
{
    return std::make_unique<kit::NodeStore>(policy);
}

kit::OnboardingSystem TrevaloApp::Assembly::makeOnboardingHooks() { return Main::onboardingHooks(); }

std::shared_ptr<kit::AdministratorApproval> TrevaloApp::Assembly::makeApproval(const QString& prompt)
{
    // The choice of Polkit is made here alone; the rest of the class knows just the
    // AdministratorApproval interface.
    return std::make_shared<kit::PolkitApproval>(prompt);
}

std::shared_ptr<kit::FeedbackSending> TrevaloApp::Assembly::makeFeedbackSender()
{
    return std::make_shared<kit::HTTPFeedbackSender>();
}

std::unique_ptr<kit::ArrangementEditor>
TrevaloApp::Assembly::makeEditor(kit::NodeStore& store, std::chrono::milliseconds settleTimeout)
{
    return std::make_unique<kit::ArrangementEditor>(store, settleTimeout);
}

std::unique_ptr<kit::CrossingPreviewPublisher>
TrevaloApp::Assembly::makeCrossingPreview(kit::NodeStore& store, std::chrono::milliseconds throttle,
                                          std::chrono::milliseconds renewal)
{
    return std::make_unique<kit::CrossingPreviewPublisher>(store, throttle, renewal);
}

std::unique_ptr<kit::OnboardingModel>
TrevaloApp::Assembly::makeOnboarding(kit::NodeStore& store, kit::OnboardingSystem system,
                                     std::chrono::milliseconds startupGrace)
{
    return std::make_unique<kit::OnboardingModel>(store, std::move(system), startupGrace);
}

std::unique_ptr<kit::SessionLock>
TrevaloApp::Assembly::makeLock(kit::NodeStore& store, std::shared_ptr<kit::AdministratorApproval> approval)
{
    // The lock gets its own share of the approval; the application keeps another in approval_.
    return std::make_unique<kit::SessionLock>(store, std::move(approval));
}

// Separate from makeCrashReporter, so that an assembly can swap the backend and keep the real
// reporter.
std::unique_ptr<kit::CrashReportingBackend> TrevaloApp::Assembly::makeCrashBackend()
{
    return std::make_unique<CrashReportBackend>();
}

std::unique_ptr<kit::CrashReporter>
TrevaloApp::Assembly::makeCrashReporter(std::unique_ptr<kit::CrashReportingBackend> backend, bool isRelease)
{
    return std::make_unique<kit::CrashReporter>(std::move(backend), isRelease);
}

std::unique_ptr<QWidget> TrevaloApp::Assembly::makeWindow(const AppEnvironment& environment)
{
    // The environment must be filled in before this call, since the window is built from it.
    return std::make_unique<MainView>(environment);
}

void TrevaloApp::Assembly::startStore(kit::NodeStore& store) { store.start(); }

void TrevaloApp::Assembly::updateCrashReporter(kit::CrashReporter& reporter,
                                               std::optional<kit::CrashReportingConsent> consent,
                                               bool connected)
{
    reporter.update(consent, connected);
}

void TrevaloApp::Assembly::handleJoinURL(kit::NodeStore& store, const QUrl& url) { store.handleJoinURL(url); }

TrevaloApp::TrevaloApp(std::unique_ptr<Assembly> assembly, QObject* parent)
    : QObject(parent), assembly_(assembly ? std::move(assembly) : std::make_unique<Assembly>())
{
    assembly_->installDelegate();
    // Comes before the editor, preview, onboarding and lock, which are handed a reference to it.
    store_ = assembly_->makeStore(kit::ReconnectPolicy::standard());
    kit::OnboardingSystem system = assembly_->makeOnboardingHooks();
    approval_ = assembly_->makeApproval(L10n::text(u"lock.prompt"));
    feedbackSender_ = assembly_->makeFeedbackSender();
    editor_ = assembly_->makeEditor(*store_, 1s);
    // Throttle first, then renewal: both are milliseconds, so swapping them would still compile.
    crossingPreview_ = assembly_->makeCrossingPreview(*store_, 50ms, 500ms);
    onboarding_ = assembly_->makeOnboarding(*store_, system, 10s);
    lock_ = assembly_->makeLock(*store_, approval_);
    crashReporter_ = assembly_->makeCrashReporter(assembly_->makeCrashBackend(), true);
    feedback_ = std::make_unique<kit::FeedbackForm>(
        QCoreApplication::applicationVersion(), feedbackSender_,
        [store = store_.get()] { return kit::FeedbackDiagnostics::collect(*store); });

    environment_.store = store_.get();
    environment_.editor = editor_.get();
    environment_.crossingPreview = crossingPreview_.get();
    environment_.onboarding = onboarding_.get();
    environment_.lock = lock_.get();
    environment_.feedback = feedback_.get();

    window_ = assembly_->makeWindow(environment_);
    window_->setObjectName(QStringLiteral("main"));
    window_->setWindowTitle(L10n::text(u"app.name"));
    window_->resize(911, 660);
    // Has to be installed before show(), which delivers the first Show event while it runs.
    // contentFirstShown is therefore called from within this constructor, and what it uses, such
    // as the store and the crash reporter, must be in place by now.
    window_->installEventFilter(this);
    window_->show();
}

TrevaloApp::~TrevaloApp()
{
    if (window_)
        window_->removeEventFilter(this);
    // The colour dialog's bridge goes after the window (whose popover may still close it) and
    // before the QApplication.
    window_.reset();
    SlotColorPanel::destroyShared();
}

bool TrevaloApp::eventFilter(QObject* watched, QEvent* event)
{
    // A window gets a Show event again when it is hidden and shown once more; shown_ limits the
    // start-up work to the first. The event itself is passed on, so the window handles it as
    // usual.
    if (watched == window_.get() && event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        window_->removeEventFilter(this);
        contentFirstShown();
    }
    return QObject::eventFilter(watched, event);
}

void TrevaloApp::contentFirstShown()
{
    // Kept as the value last reported, against which consentChanged compares.
    reportedConsent_ = store_->crashReportingConsent();
    assembly_->updateCrashReporter(*crashReporter_, reportedConsent_,
                                   store_->link() == kit::NodeLink::connected);
    connect(store_.get(), &kit::NodeStore::crashReportingConsentChanged, this, &TrevaloApp::consentChanged);
    // Waits for the event loop, so the store starts after the Show event has been dealt with and
    // the constructor has returned. With this as context, the call is dropped if the application
    // object goes first.
    QTimer::singleShot(0, this, [this] { assembly_->startStore(*store_); });
}

void TrevaloApp::consentChanged()
{
    const std::optional<kit::CrashReportingConsent> consent = store_->crashReportingConsent();
    // The signal may come without a new value; the reporter is told just when the consent differs
    // from what it last heard.
    if (consent == reportedConsent_)
        return;
    reportedConsent_ = consent;
    assembly_->updateCrashReporter(*crashReporter_, consent, store_->link() == kit::NodeLink::connected);
}

void TrevaloApp::openURL(const QUrl& url) { assembly_->handleJoinURL(*store_, url); }

void TrevaloApp::activateWindow()
{
    if (!window_)
        return;
    // raise() changes the stacking order but does not restore a minimised window.
    if (window_->isMinimized())
        window_->showNormal();
    window_->raise();
    window_->activateWindow();
}
