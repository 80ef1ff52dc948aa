#pragma once

#include "kit/Platform/ApplicationsMover.h"
#include "kit/Link/Errors.h"
#include "kit/Onboarding/OnboardingChecklist.h"
#include "kit/Onboarding/OnboardingSystem.h"

#include <QObject>
#include <QProperty>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace kit {

class NodeStore;

// Decides when the onboarding flow shows, where each of its steps stands and whether the
// unreachable banner is up; carries out the flow's actions. Main thread only.
//
// The flow is presented while any of these holds:
//  - the application must be moved into ~/Applications first;
//  - the node is connected but its configurator is not ready yet;
//  - the node cannot be reached and the service unit is not registered: at once when a
//    connection attempt has failed, without waiting for the start-up grace (which only covers
//    a registered service that is not reachable yet);
//  - a session of the flow is open and one of its steps is not done.
// A session opens with any of the first three, when the node first connects reporting a step
// not done (no crash-reporting consent stored, input access not granted), and when the unit is
// seen to disappear (registered before, not now: an uninstall). It ends with Continue, or once
// every step is done and nothing else holds; after that only the other rules and a
// disappearing unit bring the flow back in this run.
//
// Steps: the service is done while the store is connected (the machine or the legacy socket),
// starting while its unit is registered, or an install runs, until the store connects; an install
// that is not connected within the start-up grace fails and offers Install again. A systemd
// user unit needs no approval, so `needsApproval` is never reported. Input access is the node's
// report (pending while not connected; a node that reports nothing needs none). The crash-data
// step is done when a consent is stored and the user has not chosen in this session; otherwise
// it opens (choosing) once every other step is done, and stays open after each choice until
// Continue.
//
// install(), moveToApplications() and continueToTabs() ignore a call while one of the same
// runs, so the page needs no busy flag; each of them and each crash-data choice clears the last
// failure when it starts.
class OnboardingModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        bool crashDataChoice READ crashDataChoice WRITE setCrashDataChoice NOTIFY crashDataChoiceChanged)

public:
    OnboardingModel(NodeStore& store, OnboardingSystem system, std::chrono::milliseconds startupGrace,
                    QObject* parent = nullptr);
    ~OnboardingModel() override;

    const OnboardingSystem& system() const;

    bool presented() const { return presented_.value(); }
    QBindable<bool> bindablePresented() { return &presented_; }
    // Only after the start-up grace, while the node cannot be reached, and never while the flow
    // shows the service step (its row says what is missing).
    bool showsUnreachableBanner() const { return showsUnreachableBanner_.value(); }
    QBindable<bool> bindableShowsUnreachableBanner() { return &showsUnreachableBanner_; }

    OnboardingChecklist checklist() const { return checklist_.value(); }
    QBindable<OnboardingChecklist> bindableChecklist() { return &checklist_; }
    // The last failure of an onboarding action; none once a new action starts.
    std::optional<OnboardingFailure> failure() const { return failure_.value(); }
    QBindable<std::optional<OnboardingFailure>> bindableFailure() { return &failure_; }
    // Where the application runs from, read from the system's bundle location.
    AppLocation location() const { return location_.value(); }
    QBindable<AppLocation> bindableLocation() { return &location_; }

    // The crash-reporting consent the node holds (false while none is stored). Writing stores
    // the choice in the node; the value follows once the node reports it.
    bool crashDataChoice() const;
    void setCrashDataChoice(bool allowed);

    // Registers and starts the service.
    void install();
    // Copies the application into ~/Applications and relaunches it from there.
    void moveToApplications();
    // Ends the session once the checklist is ready, storing the crash-reporting choice shown
    // when none is stored yet; otherwise the flow stays. Never throws.
    QCoro::Task<void> continueToTabs();
    // Reads the location, the unit's state and the node's report again.
    void refresh();

    void update();          // asks for the unit's state again and re-evaluates the model
    void fixPermissions();  // asks for the missing permissions

Q_SIGNALS:
    void presentedChanged();
    void showsUnreachableBannerChanged();
    void checklistChanged();
    void failureChanged();
    void locationChanged();
    void crashDataChoiceChanged();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend struct Impl;

    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(OnboardingModel, bool, presented_, false,
                                         &OnboardingModel::presentedChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(OnboardingModel, bool, showsUnreachableBanner_, false,
                                         &OnboardingModel::showsUnreachableBannerChanged)
    Q_OBJECT_BINDABLE_PROPERTY(OnboardingModel, OnboardingChecklist, checklist_,
                               &OnboardingModel::checklistChanged)
    Q_OBJECT_BINDABLE_PROPERTY(OnboardingModel, std::optional<OnboardingFailure>, failure_,
                               &OnboardingModel::failureChanged)
    Q_OBJECT_BINDABLE_PROPERTY(OnboardingModel, AppLocation, location_, &OnboardingModel::locationChanged)
};

}  // namespace kit
