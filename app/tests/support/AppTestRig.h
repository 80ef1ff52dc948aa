#pragma once

#include "AppEnvironment.h"
#include "NodeSimProcess.h"
#include "ScenarioBuilder.h"
#include "ScopedEnvironment.h"
#include "kit/Platform/AdministratorApproval.h"
#include "kit/Arrangement/ArrangementEditor.h"
#include "kit/Arrangement/CrossingPreviewPublisher.h"
#include "kit/Platform/ApplicationsMover.h"
#include "kit/Link/Errors.h"
#include "kit/Feedback/FeedbackForm.h"
#include "kit/Link/NodeStore.h"
#include "kit/Onboarding/OnboardingModel.h"
#include "kit/Platform/ServiceRegistration.h"
#include "kit/Link/SessionLock.h"

#include <QByteArray>
#include <QJsonObject>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// Shared fixtures of the app's widget tests: the real application-wide models, either idle
// (the tests set the store's values themselves) or connected to a simulated node.
namespace apptest {

// Approves every request and counts them.
class CountingApproval : public kit::AdministratorApproval {
public:
    kit::ApprovalOutcome requestApproval() override
    {
        ++asked;
        return {kit::ApprovalOutcome::Kind::approved, {}};
    }
    std::atomic<int> asked{0};
};

// Holds every approval until the test lets it go (gate.release()); then approves, or denies
// while `approve` is false.
class GatedApproval : public CountingApproval {
public:
    kit::ApprovalOutcome requestApproval() override
    {
        ++asked;
        gate.acquire();
        return {approve ? kit::ApprovalOutcome::Kind::approved : kit::ApprovalOutcome::Kind::denied, {}};
    }
    QSemaphore gate;
    std::atomic<bool> approve{true};
};

// A running background service; counts how often its state is asked for (each onboarding
// re-evaluation asks).
class CountingService : public kit::ServiceRegistration {
public:
    void registerService() override { ++registered; }
    void unregisterService() override {}
    kit::ServiceState status() override
    {
        ++asked;
        return kit::ServiceState::running;
    }
    void openLoginItems() override { ++loginItemsOpened; }
    std::atomic<int> asked{0};
    std::atomic<int> registered{0};
    std::atomic<int> loginItemsOpened{0};
};

class NoMove : public kit::ApplicationsMover {
public:
    QString move(const QString& path) override { return path; }
};

// A transport that never reaches anyone: every send fails as having no endpoint.
class NoFeedbackTransport : public kit::FeedbackSending {
public:
    QCoro::Task<std::optional<kit::FeedbackSendFailure>> send(kit::FeedbackMessage) override
    {
        co_return kit::FeedbackSendFailure::endpointMissing;
    }
};

class AppRig {
public:
    // Idle models: the store points at a socket that nobody serves.
    explicit AppRig(std::chrono::milliseconds onboardingGrace = std::chrono::seconds(60));
    ~AppRig();

    AppRig(const AppRig&) = delete;
    AppRig& operator=(const AppRig&) = delete;

    // Serves a scenario with the simulated node, builds fresh models against it and waits
    // until the store is connected.
    bool serve(const QByteArray& scenarioJson);
    bool serveFile(const QString& scenarioPath);
    QByteArray simErrors() const;

    QTemporaryDir dir;
    std::unique_ptr<NodeSimProcess> sim;
    std::unique_ptr<kit::NodeStore> store;
    std::shared_ptr<CountingApproval> approval = std::make_shared<CountingApproval>();
    std::unique_ptr<kit::SessionLock> lock;
    std::shared_ptr<CountingService> service = std::make_shared<CountingService>();
    std::unique_ptr<kit::OnboardingModel> onboarding;
    std::unique_ptr<kit::ArrangementEditor> editor;
    std::unique_ptr<kit::CrossingPreviewPublisher> crossingPreview;
    std::shared_ptr<kit::FeedbackSending> feedbackSender = std::make_shared<NoFeedbackTransport>();
    std::unique_ptr<kit::FeedbackForm> feedback;
    AppEnvironment env;
    int accessibilityOpened = 0;
    bool helpOpens = true;  // what opening the help page answers

private:
    void pointStoreAt(const QString& socketPath);
    void makeModels();
    void dropModels();

    std::chrono::milliseconds grace_;
    std::unique_ptr<ScopedEnvironment> socket_;
};

// Visible within its window (what a person would see, the window itself aside).
bool shownInWindow(const QWidget* widget);

template <typename T>
T* namedChild(const QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace apptest
