#pragma once

#include "AppEnvironment.h"

#include "kit/Platform/AdministratorApproval.h"
#include "kit/Arrangement/ArrangementEditor.h"
#include "kit/Platform/CrashReporter.h"
#include "kit/Arrangement/CrossingPreviewPublisher.h"
#include "kit/Feedback/FeedbackForm.h"
#include "kit/Link/NodeStore.h"
#include "kit/Onboarding/OnboardingModel.h"
#include "kit/Onboarding/OnboardingSystem.h"
#include "kit/Link/ReconnectPolicy.h"
#include "kit/Link/SessionLock.h"
#include "kit/Link/StoreValues.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

// The application object: builds the application-wide models once, opens the one window,
// starts the store when the window is first shown and keeps the crash reporter told of the
// user's consent. Lives for the whole process; main thread only.
class TrevaloApp : public QObject {
    Q_OBJECT

public:
    // How the application builds its parts and calls into them. The default is the real
    // application; a test derives from it to watch what is built and called, and when.
    class Assembly {
    public:
        virtual ~Assembly() = default;

        virtual void installDelegate();  // closing the last window quits
        virtual std::unique_ptr<kit::NodeStore> makeStore(kit::ReconnectPolicy policy);
        virtual kit::OnboardingSystem makeOnboardingHooks();
        virtual std::shared_ptr<kit::AdministratorApproval> makeApproval(const QString& prompt);
        virtual std::shared_ptr<kit::FeedbackSending> makeFeedbackSender();
        virtual std::unique_ptr<kit::ArrangementEditor> makeEditor(kit::NodeStore& store,
                                                                   std::chrono::milliseconds settleTimeout);
        virtual std::unique_ptr<kit::CrossingPreviewPublisher>
        makeCrossingPreview(kit::NodeStore& store, std::chrono::milliseconds throttle,
                            std::chrono::milliseconds renewal);
        virtual std::unique_ptr<kit::OnboardingModel> makeOnboarding(kit::NodeStore& store,
                                                                     kit::OnboardingSystem system,
                                                                     std::chrono::milliseconds startupGrace);
        virtual std::unique_ptr<kit::SessionLock>
        makeLock(kit::NodeStore& store, std::shared_ptr<kit::AdministratorApproval> approval);
        virtual std::unique_ptr<kit::CrashReportingBackend> makeCrashBackend();
        virtual std::unique_ptr<kit::CrashReporter>
        makeCrashReporter(std::unique_ptr<kit::CrashReportingBackend> backend, bool isRelease);
        virtual std::unique_ptr<QWidget> makeWindow(const AppEnvironment& environment);

        virtual void startStore(kit::NodeStore& store);
        virtual void updateCrashReporter(kit::CrashReporter& reporter,
                                         std::optional<kit::CrashReportingConsent> consent, bool connected);
        virtual void handleJoinURL(kit::NodeStore& store, const QUrl& url);
    };

    explicit TrevaloApp(std::unique_ptr<Assembly> assembly = std::make_unique<Assembly>(),
                        QObject* parent = nullptr);
    ~TrevaloApp() override;

    kit::NodeStore& store() { return *store_; }
    kit::OnboardingModel& onboarding() { return *onboarding_; }
    kit::SessionLock& lock() { return *lock_; }
    kit::CrashReporter& crashReporter() { return *crashReporter_; }
    const AppEnvironment& environment() const { return environment_; }
    QWidget* window() const { return window_.get(); }

public Q_SLOTS:
    // A join link opened with the application, handed on unchanged.
    void openURL(const QUrl& url);
    // A later launch came by: bring the window forward.
    void activateWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void contentFirstShown();
    void consentChanged();

    // Declared in build order; destroyed in reverse, the window first.
    std::unique_ptr<Assembly> assembly_;
    std::unique_ptr<kit::NodeStore> store_;
    std::shared_ptr<kit::AdministratorApproval> approval_;
    std::shared_ptr<kit::FeedbackSending> feedbackSender_;
    std::unique_ptr<kit::ArrangementEditor> editor_;
    std::unique_ptr<kit::CrossingPreviewPublisher> crossingPreview_;
    std::unique_ptr<kit::OnboardingModel> onboarding_;
    std::unique_ptr<kit::SessionLock> lock_;
    std::unique_ptr<kit::CrashReporter> crashReporter_;
    std::unique_ptr<kit::FeedbackForm> feedback_;
    AppEnvironment environment_;
    std::unique_ptr<QWidget> window_;

    bool shown_ = false;
    std::optional<kit::CrashReportingConsent> reportedConsent_;
};
